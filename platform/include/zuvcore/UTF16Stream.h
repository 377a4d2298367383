// Output streams of UTF-16 code units: the abstract stream, in-memory streams and the console stream.
#ifndef ZUVCORE_UTF16STREAM_H
#define ZUVCORE_UTF16STREAM_H

#include <cstddef>
#include <memory>
#include <string>

#include "zuvcore/Export.h"
#include "zuvcore/UTF16String.h"

namespace zuvcore {

// An output stream of UTF-16 code units.
//
// Formatted insertions (strings, characters, narrow text, integers) honour width(), fill() and the
// adjustment, and reset the width to zero afterwards, as standard streams do. Narrow text is widened
// byte by byte: each byte becomes the code unit of the same value (0x00 to 0xFF); no UTF-8 decoding
// takes place. Integers are written in plain decimal.
//
// A failure of the destination to take text (a write error on a file, say) sets badbit, and while the
// stream is not good() insertions write nothing; no insertion throws for an I/O error. Running out of
// memory while text is stored is not an I/O error: std::bad_alloc leaves the insertion.
//
// The class is abstract: derived streams say where the text goes by overriding DoWrite and DoFlush.
class ZUVCORE_API UTF16OutputStream {
public:
    using Manipulator = UTF16OutputStream& (*)(UTF16OutputStream&);

    // Stream state bits, as in std::ios_base.
    enum StateBits : unsigned { kGoodBit = 0, kBadBit = 1, kFailBit = 2 };

    // Where padding goes when a formatted insertion is shorter than width().
    enum class Adjustment : unsigned char { kRight, kLeft };

    UTF16OutputStream(const UTF16OutputStream&) = delete;
    UTF16OutputStream& operator=(const UTF16OutputStream&) = delete;

    // Destroys the stream. Derived streams that buffer flush in their own destructor.
    virtual ~UTF16OutputStream();

    // Unformatted output: writes count code units as they are, without padding.
    UTF16OutputStream& write(const UTF16Char* units, std::size_t count);
    // Unformatted output of one code unit.
    UTF16OutputStream& put(UTF16Char unit);
    // Hands everything written so far on to the destination (a file descriptor, for instance).
    UTF16OutputStream& flush();

    std::size_t width() const { return width_; }
    // Sets the minimum field width of the next formatted insertion; returns the previous width.
    std::size_t width(std::size_t newWidth);
    UTF16Char fill() const { return fill_; }
    // Sets the padding code unit; returns the previous one.
    UTF16Char fill(UTF16Char newFill);
    Adjustment adjustment() const { return adjustment_; }
    void adjustment(Adjustment newAdjustment) { adjustment_ = newAdjustment; }

    unsigned rdstate() const { return state_; }
    bool good() const { return state_ == kGoodBit; }
    bool bad() const { return (state_ & kBadBit) != 0; }
    bool fail() const { return (state_ & (kBadBit | kFailBit)) != 0; }
    void clear(unsigned state = kGoodBit) { state_ = static_cast<unsigned char>(state); }
    void setstate(unsigned bits) { state_ = static_cast<unsigned char>(state_ | bits); }
    explicit operator bool() const { return !fail(); }
    bool operator!() const { return fail(); }

    UTF16OutputStream& operator<<(const UTF16String& text);
    // Null-terminated UTF-16 text. A null pointer sets badbit, as standard streams do.
    UTF16OutputStream& operator<<(const UTF16Char* text);
    UTF16OutputStream& operator<<(UTF16Char unit);
    // Null-terminated narrow text, widened byte by byte. A null pointer sets badbit.
    UTF16OutputStream& operator<<(const char* text);
    UTF16OutputStream& operator<<(const std::string& text);
    UTF16OutputStream& operator<<(char byte);
    UTF16OutputStream& operator<<(bool value);
    UTF16OutputStream& operator<<(short value);
    UTF16OutputStream& operator<<(unsigned short value);
    UTF16OutputStream& operator<<(int value);
    UTF16OutputStream& operator<<(unsigned int value);
    UTF16OutputStream& operator<<(long value);
    UTF16OutputStream& operator<<(unsigned long value);
    UTF16OutputStream& operator<<(long long value);
    UTF16OutputStream& operator<<(unsigned long long value);
    UTF16OutputStream& operator<<(Manipulator manipulator) { return manipulator(*this); }

protected:
    UTF16OutputStream() = default;

    // Takes count code units for the destination. Returns false when they could not be taken, which
    // sets badbit. May throw std::bad_alloc.
    virtual bool DoWrite(const UTF16Char* units, std::size_t count) = 0;
    // Pushes what DoWrite took on to the destination. Returns false on failure, which sets badbit.
    // The default does nothing and succeeds.
    virtual bool DoFlush();

private:
    UTF16OutputStream& InsertUnits(const UTF16Char* units, std::size_t count);
    UTF16OutputStream& InsertBytes(const char* bytes, std::size_t count);
    // A formatted insertion of count code units that storeText() stores: takes the field width and
    // pads the text to it on the side that the adjustment asks for.
    template <class StoreText>
    UTF16OutputStream& InsertField(std::size_t count, StoreText storeText);
    UTF16OutputStream& InsertUnsigned(unsigned long long magnitude, bool negative);
    template <class Signed>
    UTF16OutputStream& InsertSigned(Signed value);
    void WritePadding(std::size_t count);
    void Store(const UTF16Char* units, std::size_t count);
    // Stores count bytes, each widened to one code unit.
    void StoreWidened(const char* bytes, std::size_t count);

    // Packed into one word after the width: records keep a stream each, many thousands per run.
    std::size_t width_ = 0;
    UTF16Char fill_ = u' ';
    Adjustment adjustment_ = Adjustment::kRight;
    unsigned char state_ = kGoodBit;
};

// Manipulators: flush the stream; pad after (left) or before (right) the text of later insertions.
ZUVCORE_API UTF16OutputStream& flush(UTF16OutputStream& stream);
ZUVCORE_API UTF16OutputStream& left(UTF16OutputStream& stream);
ZUVCORE_API UTF16OutputStream& right(UTF16OutputStream& stream);

// An output stream that keeps its text in memory; str() gives all text written, in order.
class ZUVCORE_API oUTF16StringStream : public UTF16OutputStream {
public:
    oUTF16StringStream();
    ~oUTF16StringStream() override;

    // A copy of all text written so far.
    UTF16String str() const { return text_; }
    // Replaces the stored text.
    void str(const UTF16String& text) { text_ = text; }
    // The stored text itself, without a copy; valid until the next write or str(text).
    const UTF16String& view() const noexcept { return text_; }
    // Makes room for at least units code units in all, so that a writer that knows its size ahead
    // grows the text once.
    void reserve(std::size_t units) { text_.reserve(units); }

protected:
    bool DoWrite(const UTF16Char* units, std::size_t count) override;

private:
    UTF16String text_;
};

// An in-memory stream that can also be read back, from the first code unit written on.
class ZUVCORE_API UTF16StringStream : public oUTF16StringStream {
public:
    // Value that get() returns once everything written has been read.
    static constexpr int kEndOfText = -1;

    UTF16StringStream();
    ~UTF16StringStream() override;

    // Reads the next code unit, or returns kEndOfText.
    int get();
    // Reads everything not read yet.
    UTF16String ReadAll();

private:
    std::size_t readPosition_ = 0;
};

// A stream that writes its text as UTF-8 to a file descriptor, which it does not own.
//
// Text is kept in a buffer until flush(), which hands it to the descriptor with one write call (more
// only when the descriptor takes part of it). A very large unflushed text is written
// out early. Unpaired surrogates become U+FFFD. A write error sets badbit. The destructor flushes.
class ZUVCORE_API UTF16ConsoleStream : public UTF16OutputStream {
public:
    explicit UTF16ConsoleStream(int fileDescriptor);
    ~UTF16ConsoleStream() override;

    int GetFileDescriptor() const { return fileDescriptor_; }

protected:
    bool DoWrite(const UTF16Char* units, std::size_t count) override;
    bool DoFlush() override;

private:
    // Appends the UTF-8 form of the units to the buffer, holding back a trailing high surrogate whose
    // low half may still come.
    void Convert(const UTF16Char* units, std::size_t count);
    // The general conversion, for text that is not ASCII.
    void ConvertUnicode(const UTF16Char* units, std::size_t count);
    // Makes room for more bytes after the buffered ones.
    void Reserve(std::size_t more);
    // Hands the buffered bytes to the descriptor and empties the buffer; false on a write error.
    bool WriteOut();

    int fileDescriptor_;
    // A high surrogate that ended the last write, or 0.
    UTF16Char heldSurrogate_ = 0;
    // Text converted to UTF-8 as it comes, so that a flush is a single write of ready bytes. A plain
    // buffer, since a string would fill every byte before it is written.
    std::unique_ptr<char[]> buffer_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace zuvcore

#endif
