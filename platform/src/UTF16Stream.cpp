// UTF-16 output streams: formatting of the abstract stream, the in-memory streams and the console stream.
#include "zuvcore/UTF16Stream.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "zuvcore/TextConversion.h"

namespace zuvcore {

namespace {

// Size of the stack buffers that padding and widened text pass through, so that a long field costs a
// few DoWrite calls rather than one per code unit.
constexpr std::size_t kChunkUnits = 128;

// Unflushed console text beyond this many bytes is written out before the next flush.
constexpr std::size_t kEarlyWriteBytes = 64 * 1024;

// The console buffer's first size: a few lines, grown by doubling when a flush holds more.
constexpr std::size_t kInitialBufferBytes = 1024;

// Enough for the 20 digits of 2^64 - 1 and a sign.
constexpr std::size_t kIntegerUnits = 21;

bool IsHighSurrogate(UTF16Char unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(UTF16Char unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

UTF16OutputStream::~UTF16OutputStream() = default;

// The default for streams that hold nothing back; a buffering stream overrides it.
bool UTF16OutputStream::DoFlush() {
    return true;
}

// Inserted text, padding and raw writes all reach DoWrite through here. Once the state is not
// good, units are dropped without a call, and a DoWrite that returns false sets the bad bit, which
// stops whatever follows.
void UTF16OutputStream::Store(const UTF16Char* units, std::size_t count) {
    if (count != 0 && good() && !DoWrite(units, count)) {
        setstate(kBadBit);
    }
}

// Only the part of the buffer that will be used is filled. A count of 300 goes out as 128, 128 and
// 44 units; a failed Store ends the loop early through good().
void UTF16OutputStream::WritePadding(std::size_t count) {
    UTF16Char padding[kChunkUnits];
    const std::size_t filled = count < kChunkUnits ? count : kChunkUnits;
    std::char_traits<UTF16Char>::assign(padding, filled, fill_);
    while (count != 0 && good()) {
        const std::size_t part = count < filled ? count : filled;
        Store(padding, part);
        count -= part;
    }
}

// Raw output: it neither applies nor clears width_, so a pending width still waits for the next
// inserted field.
UTF16OutputStream& UTF16OutputStream::write(const UTF16Char* units, std::size_t count) {
    Store(units, count);
    return *this;
}

UTF16OutputStream& UTF16OutputStream::put(UTF16Char unit) {
    Store(&unit, 1);
    return *this;
}

UTF16OutputStream& UTF16OutputStream::flush() {
    if (good() && !DoFlush()) {
        setstate(kBadBit);
    }
    return *this;
}

std::size_t UTF16OutputStream::width(std::size_t newWidth) {
    const std::size_t previous = width_;
    width_ = newWidth;
    return previous;
}

UTF16Char UTF16OutputStream::fill(UTF16Char newFill) {
    const UTF16Char previous = fill_;
    fill_ = newFill;
    return previous;
}

// Each inserted value is one field: padding on one side, with storeText called to write the
// content in between. Width is counted in UTF-16 code units, so a surrogate pair takes two; width
// 8 with 5 units leaves 3 of padding, and content wider than the width is not cut.
template <class StoreText>
UTF16OutputStream& UTF16OutputStream::InsertField(std::size_t count, StoreText storeText) {
    const std::size_t padding = width_ > count ? width_ - count : 0;
    // The width serves one field only and is used up even when the stream has already failed.
    width_ = 0;
    if (!good()) {
        return *this;
    }
    if (padding != 0 && adjustment_ == Adjustment::kRight) {
        WritePadding(padding);
    }
    storeText();
    if (padding != 0 && adjustment_ == Adjustment::kLeft) {
        WritePadding(padding);
    }
    return *this;
}

void UTF16OutputStream::StoreWidened(const char* bytes, std::size_t count) {
    UTF16Char widened[kChunkUnits];
    while (count != 0 && good()) {
        const std::size_t part = count < kChunkUnits ? count : kChunkUnits;
        for (std::size_t i = 0; i != part; ++i) {
            // Going through unsigned char keeps byte 0xE9 as 0x00E9; a signed char would extend to
            // 0xFFE9. Bytes are widened one by one and not decoded, so a two-byte UTF-8 sequence
            // becomes two units.
            widened[i] = static_cast<unsigned char>(bytes[i]);
        }
        Store(widened, part);
        bytes += part;
        count -= part;
    }
}

UTF16OutputStream& UTF16OutputStream::InsertUnits(const UTF16Char* units, std::size_t count) {
    return InsertField(count, [this, units, count] { Store(units, count); });
}

UTF16OutputStream& UTF16OutputStream::InsertBytes(const char* bytes, std::size_t count) {
    return InsertField(count, [this, bytes, count] { StoreWidened(bytes, count); });
}

// Digits are produced from the lowest up, so they are stored backwards from the end of the buffer.
// The sign belongs to the field, so right-adjusted padding lands before it: -42 at width 6 with
// fill '0' gives "000-42".
UTF16OutputStream& UTF16OutputStream::InsertUnsigned(unsigned long long magnitude, bool negative) {
    UTF16Char digits[kIntegerUnits];
    UTF16Char* const end = digits + kIntegerUnits;
    UTF16Char* first = end;
    // The body runs at least once, so that 0 yields one digit and not an empty field.
    do {
        *--first = static_cast<UTF16Char>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative) {
        *--first = u'-';
    }
    return InsertUnits(first, static_cast<std::size_t>(end - first));
}

template <class Signed>
UTF16OutputStream& UTF16OutputStream::InsertSigned(Signed value) {
    // Negating in unsigned arithmetic keeps the most negative value representable.
    const auto bits = static_cast<unsigned long long>(static_cast<long long>(value));
    // For -5, bits is 2^64 - 5 and 0 - bits wraps round to 5, the magnitude to print.
    return value < 0 ? InsertUnsigned(0ULL - bits, true) : InsertUnsigned(bits, false);
}

UTF16OutputStream& UTF16OutputStream::operator<<(const UTF16String& text) {
    return InsertUnits(text.data(), text.size());
}

UTF16OutputStream& UTF16OutputStream::operator<<(const UTF16Char* text) {
    if (text == nullptr) {
        // As standard streams do for a null character pointer.
        width_ = 0;
        setstate(kBadBit);
        return *this;
    }
    return InsertUnits(text, std::char_traits<UTF16Char>::length(text));
}

UTF16OutputStream& UTF16OutputStream::operator<<(UTF16Char unit) {
    return InsertUnits(&unit, 1);
}

UTF16OutputStream& UTF16OutputStream::operator<<(const char* text) {
    if (text == nullptr) {
        // This path does not reach InsertField, so the pending width has to be cleared here.
        width_ = 0;
        setstate(kBadBit);
        return *this;
    }
    return InsertBytes(text, std::strlen(text));
}

UTF16OutputStream& UTF16OutputStream::operator<<(const std::string& text) {
    return InsertBytes(text.data(), text.size());
}

UTF16OutputStream& UTF16OutputStream::operator<<(char byte) {
    return InsertBytes(&byte, 1);
}

UTF16OutputStream& UTF16OutputStream::operator<<(bool value) {
    const UTF16Char digit = value ? u'1' : u'0';
    return InsertUnits(&digit, 1);
}

UTF16OutputStream& UTF16OutputStream::operator<<(short value) {
    return InsertSigned(value);
}

UTF16OutputStream& UTF16OutputStream::operator<<(unsigned short value) {
    return InsertUnsigned(value, false);
}

UTF16OutputStream& UTF16OutputStream::operator<<(int value) {
    return InsertSigned(value);
}

UTF16OutputStream& UTF16OutputStream::operator<<(unsigned int value) {
    return InsertUnsigned(value, false);
}

UTF16OutputStream& UTF16OutputStream::operator<<(long value) {
    return InsertSigned(value);
}

UTF16OutputStream& UTF16OutputStream::operator<<(unsigned long value) {
    return InsertUnsigned(value, false);
}

UTF16OutputStream& UTF16OutputStream::operator<<(long long value) {
    return InsertSigned(value);
}

UTF16OutputStream& UTF16OutputStream::operator<<(unsigned long long value) {
    return InsertUnsigned(value, false);
}

UTF16OutputStream& flush(UTF16OutputStream& stream) {
    return stream.flush();
}

// Unlike the width, the adjustment stays in force for later fields, since InsertField does not
// reset it.
UTF16OutputStream& left(UTF16OutputStream& stream) {
    stream.adjustment(UTF16OutputStream::Adjustment::kLeft);
    return stream;
}

UTF16OutputStream& right(UTF16OutputStream& stream) {
    stream.adjustment(UTF16OutputStream::Adjustment::kRight);
    return stream;
}

oUTF16StringStream::oUTF16StringStream() = default;

oUTF16StringStream::~oUTF16StringStream() = default;

bool oUTF16StringStream::DoWrite(const UTF16Char* units, std::size_t count) {
    text_.append(units, count);
    return true;
}

UTF16StringStream::UTF16StringStream() = default;

UTF16StringStream::~UTF16StringStream() = default;

// Reading moves readPosition_ and leaves the text in place. A unit is returned as its value, 0 to
// 65535, widened to int.
int UTF16StringStream::get() {
    const UTF16String& text = view();
    if (readPosition_ >= text.size()) {
        // str(text) may have left the position beyond a shorter text.
        readPosition_ = text.size();
        return kEndOfText;
    }
    return text[readPosition_++];
}

UTF16String UTF16StringStream::ReadAll() {
    const UTF16String& text = view();
    if (readPosition_ >= text.size()) {
        // The position is pulled back to the end here too, so that units appended later are read
        // from their first one.
        readPosition_ = text.size();
        return UTF16String();
    }
    UTF16String rest = text.substr(readPosition_);
    readPosition_ = text.size();
    return rest;
}

UTF16ConsoleStream::UTF16ConsoleStream(int fileDescriptor) : fileDescriptor_(fileDescriptor) {}

// The flush has to happen here: by the time the base destructor runs, DoFlush no longer dispatches
// to this class. Converting a held surrogate may allocate and so throw, and an exception leaving a
// destructor would end the process. The descriptor is not closed.
UTF16ConsoleStream::~UTF16ConsoleStream() {
    try {
        flush();
    } catch (...) {  // NOLINT(bugprone-empty-catch): a destructor has nobody to report to.
    }
}

bool UTF16ConsoleStream::DoWrite(const UTF16Char* units, std::size_t count) {
    Convert(units, count);
    // Checked after the conversion, so the buffer may pass the limit by the size of one write;
    // exactly 65536 bytes still wait.
    if (size_ > kEarlyWriteBytes) {
        return WriteOut();
    }
    return true;
}

bool UTF16ConsoleStream::DoFlush() {
    if (heldSurrogate_ != 0) {
        // No low half can follow any more: the lone high surrogate is written as U+FFFD.
        const UTF16Char unit = heldSurrogate_;
        // Cleared before the conversion, so that an exception there cannot make a later flush emit
        // the same surrogate again.
        heldSurrogate_ = 0;
        ConvertUnicode(&unit, 1);
    }
    return WriteOut();
}

// Joins surrogate pairs that two writes split. With D83D ending one write and DE00 starting the
// next, the first is held and the two are then converted together to F0 9F 98 80; converted apart,
// each would become U+FFFD. Zero in heldSurrogate_ means that none is held, which is unambiguous
// because 0 is no surrogate.
void UTF16ConsoleStream::Convert(const UTF16Char* units, std::size_t count) {
    if (heldSurrogate_ != 0) {
        const UTF16Char pair[2] = {heldSurrogate_, count != 0 ? units[0] : UTF16Char(0)};
        const bool paired = count != 0 && IsLowSurrogate(units[0]);
        heldSurrogate_ = 0;
        // Without a low half the held unit is converted alone to U+FFFD, and units[0] stays in
        // place to be handled as ordinary text below.
        ConvertUnicode(pair, paired ? 2 : 1);
        if (paired) {
            ++units;
            --count;
        }
    }
    // Count may have dropped to 0 when the pair used up the only unit, so it is tested before
    // units[count - 1] is read.
    if (count != 0 && IsHighSurrogate(units[count - 1])) {
        heldSurrogate_ = units[count - 1];
        --count;
    }
    if (count == 0) {
        return;
    }
    // NarrowAsciiPrefix checks no capacity and may store one byte for each unit, so that much room
    // must exist first.
    if (capacity_ - size_ < count) {
        Reserve(count);
    }
    const std::size_t ascii = utility::NarrowAsciiPrefix(units, count, buffer_.get() + size_);
    size_ += ascii;
    // For "ab" followed by U+00E9, two bytes are already in place and only the last unit takes the
    // slower path, adding C3 A9.
    if (ascii != count) {
        ConvertUnicode(units + ascii, count - ascii);
    }
}

void UTF16ConsoleStream::ConvertUnicode(const UTF16Char* units, std::size_t count) {
    UTF8String converted;
    // The result is ignored on purpose: ill-formed text is written with U+FFFD in its place and
    // does not fail the stream.
    utility::AppendUTF16to8(units, count, converted);
    if (capacity_ - size_ < converted.size()) {
        Reserve(converted.size());
    }
    std::memcpy(buffer_.get() + size_, converted.data(), converted.size());
    size_ += converted.size();
}

void UTF16ConsoleStream::Reserve(std::size_t more) {
    // Keeps size_ + more from wrapping round, which would allocate too little for the copies that
    // follow.
    if (more > static_cast<std::size_t>(-1) / 2 - size_) {
        throw std::length_error("zuvcore::UTF16ConsoleStream: text too long");
    }
    // Doubling keeps the number of copies low for many small writes; a large request gets its
    // exact size. From capacity 1024 with 1000 bytes used, 100 more gives 2048, while 5000 more
    // gives 6000.
    std::size_t capacity = capacity_ < kInitialBufferBytes ? kInitialBufferBytes : 2 * capacity_;
    if (capacity < size_ + more) {
        capacity = size_ + more;
    }
    // Not value-initialised: every byte is written before it is read.
    std::unique_ptr<char[]> grown(new char[capacity]);
    // Before the first allocation there are no bytes to keep, and memcpy must not be given a null
    // source.
    if (size_ != 0) {
        std::memcpy(grown.get(), buffer_.get(), size_);
    }
    buffer_ = std::move(grown);
    capacity_ = capacity;
}

bool UTF16ConsoleStream::WriteOut() {
    const char* next = buffer_.get();
    std::size_t remaining = size_;
    bool written = true;
    while (remaining != 0) {
        const ssize_t result = ::write(fileDescriptor_, next, remaining);
        if (result < 0) {
            // A signal interrupted the call before any byte was taken, so the same range is tried
            // again.
            if (errno == EINTR) {
                continue;
            }
            written = false;
            break;
        }
        if (result == 0) {
            // A descriptor that takes nothing would make this loop spin forever.
            written = false;
            break;
        }
        // write may take only a part: of 1000 bytes with 600 taken, the next round offers the last
        // 400.
        next += result;
        remaining -= static_cast<std::size_t>(result);
    }
    // The buffer is emptied on failure too, so unsent bytes are dropped and not retried; the false
    // result makes the caller set the bad bit. The capacity is kept for reuse.
    size_ = 0;
    return written;
}

}  // namespace zuvcore
