// Tests of the UTF-16 streams: formatting, stream state, the in-memory streams and the console stream.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "zuvcore/UTF16Stream.h"

namespace {

using zuvcore::oUTF16StringStream;
using zuvcore::UTF16ConsoleStream;
using zuvcore::UTF16OutputStream;
using zuvcore::UTF16String;
using zuvcore::UTF16StringStream;
using zuvtest::U;
using zuvtest::Utf8;

// A stream that counts what reaches it and refuses text once its budget of DoWrite calls is spent.
class CountingStream : public oUTF16StringStream {
public:
    // Counts the refused calls too, since DoWrite increments it before looking at the budget.
    int writeCalls = 0;
    int flushCalls = 0;
    // The default refuses nothing in practice. With 1, the first call goes through and the second
    // fails.
    int acceptedWrites = INT_MAX;

protected:
    bool DoWrite(const zuvcore::UTF16Char* units, std::size_t count) override {
        ++writeCalls;
        if (writeCalls > acceptedWrites) {
            return false;
        }
        return oUTF16StringStream::DoWrite(units, count);
    }
    bool DoFlush() override {
        ++flushCalls;
        return true;
    }
};

// Stands for a destination that runs out of memory while text is being written.
class ThrowingStream : public UTF16OutputStream {
protected:
    bool DoWrite(const zuvcore::UTF16Char*, std::size_t) override { throw std::bad_alloc(); }
};

// Any function that takes and returns a stream reference can be inserted with <<, which then calls
// it; this one checks that for a function defined outside the library.
UTF16OutputStream& Bracket(UTF16OutputStream& out) {
    return out << "[m]";
}

// The insertion is a callable rather than a value, so that a case can set width and fill first or
// insert several times.
struct InsertionCase {
    const char* name;
    std::function<void(UTF16OutputStream&)> insert;
    std::string expected;
};

std::ostream& operator<<(std::ostream& os, const InsertionCase& insertion) {
    return os << insertion.name;
}

class InsertionTest : public testing::TestWithParam<InsertionCase> {};

TEST_P(InsertionTest, WritesExactText) {
    oUTF16StringStream out;
    GetParam().insert(out);
    EXPECT_EQ(Utf8(out.view()), GetParam().expected);
    EXPECT_TRUE(out.good());
    // A formatted insertion uses up the width, and every case that sets one ends with such an
    // insertion, so zero must be left.
    EXPECT_EQ(out.width(), 0u);
}

const InsertionCase kInsertions[] = {
    {"StringPlain", [](UTF16OutputStream& o) { o << U("abc"); }, "abc"},
    {"StringRightPadded",
     [](UTF16OutputStream& o) {
         o.width(6);
         o << zuvcore::right << U("abc");
     },
     "   abc"},
    {"StringLeftPaddedWithFill",
     [](UTF16OutputStream& o) {
         o.fill(u'*');
         o.width(6);
         o << zuvcore::left << U("abc");
     },
     "abc***"},
    {"WidthBelowLengthDoesNotTruncate",
     [](UTF16OutputStream& o) {
         o.width(2);
         o << U("abcdef");
     },
     "abcdef"},
    {"WidthAppliesToNextInsertionOnly",
     [](UTF16OutputStream& o) {
         // Only the 1 is padded to four units; the 2 follows bare because the width is already
         // spent.
         o.width(4);
         o << 1 << 2;
     },
     "   12"},
    {"UnitText", [](UTF16OutputStream& o) { o << u"h\u00e9llo \u20ac"; }, "h\u00e9llo \u20ac"},
    {"UnitTextPadded",
     [](UTF16OutputStream& o) {
         // Padding counts code units, not UTF-8 bytes: U+00E9 is one unit but two bytes, so three
         // spaces are added.
         o.width(4);
         o << u"\u00e9";
     },
     "   \u00e9"},
    {"SingleUnit",
     [](UTF16OutputStream& o) {
         o.width(3);
         o.fill(u'.');
         o << u'x';
     },
     "..x"},
    {"NarrowText",
     [](UTF16OutputStream& o) {
         o.width(4);
         o.fill(u'-');
         o << zuvcore::left << "ab";
     },
     "ab--"},
    {"NarrowStdStringKeepsEmbeddedNul", [](UTF16OutputStream& o) { o << std::string("a\0b", 3); },
     std::string("a\0b", 3)},
    {"NarrowStdStringPadded",
     [](UTF16OutputStream& o) {
         o.width(5);
         o << std::string("ab");
     },
     "   ab"},
    {"NarrowByte",
     [](UTF16OutputStream& o) {
         o.width(2);
         o << 'z';
     },
     " z"},
    {"Bool", [](UTF16OutputStream& o) { o << true << false; }, "10"},
    {"BoolPadded",
     [](UTF16OutputStream& o) {
         o.width(3);
         o << true;
     },
     "  1"},
    {"Zero", [](UTF16OutputStream& o) { o << 0 << 0u << 0LL; }, "000"},
    {"ShortExtremes",
     [](UTF16OutputStream& o) { o << static_cast<short>(SHRT_MIN) << ' ' << static_cast<unsigned short>(USHRT_MAX); },
     "-32768 65535"},
    {"IntExtremes", [](UTF16OutputStream& o) { o << INT_MIN << ' ' << INT_MAX << ' ' << UINT_MAX; },
     "-2147483648 2147483647 4294967295"},
    {"LongExtremes", [](UTF16OutputStream& o) { o << LONG_MIN << ' ' << LONG_MAX << ' ' << ULONG_MAX; },
     "-9223372036854775808 9223372036854775807 18446744073709551615"},
    {"LongLongExtremes", [](UTF16OutputStream& o) { o << LLONG_MIN << ' ' << LLONG_MAX << ' ' << ULLONG_MAX; },
     "-9223372036854775808 9223372036854775807 18446744073709551615"},
    {"NegativeRightPadded",
     [](UTF16OutputStream& o) {
         // The minus sign belongs to the field: -42 takes three units, leaving two for padding,
         // which go before the sign.
         o.width(5);
         o << -42;
     },
     "  -42"},
    {"NegativeLeftPadded",
     [](UTF16OutputStream& o) {
         o.width(5);
         o << zuvcore::left << -42L;
     },
     "-42  "},
    {"UnsignedPaddedWithFill",
     [](UTF16OutputStream& o) {
         // Seven digits exceed the width of 6, so nothing is padded, yet the width is consumed. It
         // has to be set again for 42, while the fill persists and supplies the four zeros.
         o.width(6);
         o.fill(u'0');
         o << 1234567ULL << ' ';
         o.width(6);
         o << 42u;
     },
     "1234567 000042"},
    {"PaddingLongerThanAnyBuffer",
     [](UTF16OutputStream& o) {
         o.width(1001);
         o.fill(u'#');
         o << 'x';
     },
     std::string(1000, '#') + "x"},
    {"NarrowTextLongerThanAnyBuffer", [](UTF16OutputStream& o) { o << std::string(1000, 'q') + "!"; },
     std::string(1000, 'q') + "!"},
    {"UnformattedOutputIgnoresAndKeepsWidth",
     [](UTF16OutputStream& o) {
         // write and put neither pad nor consume the width, so the 3 is still there for the d,
         // which gets two spaces.
         o.width(3);
         o.write(u"ab", 2).put(u'c');
         o << 'd';
     },
     "abc  d"},
    {"CustomManipulator", [](UTF16OutputStream& o) { o << Bracket << 'x'; }, "[m]x"},
};

INSTANTIATE_TEST_SUITE_P(Formatting, InsertionTest, testing::ValuesIn(kInsertions),
                         [](const testing::TestParamInfo<InsertionCase>& param) { return param.param.name; });

TEST(NarrowWidening, EachByteBecomesTheUnitOfItsValue) {
    oUTF16StringStream out;
    // Narrow text is widened byte by byte and not decoded as UTF-8: C3 A9 stays two units instead
    // of becoming U+00E9.
    out << "\x41\x7f\x80\xc3\xa9\xff" << '\x80' << '\xff' << std::string("\xfe", 1);
    const UTF16String expected{u'\x41', u'\x7f', u'\x80', u'\xc3', u'\xa9', u'\xff', u'\x80', u'\xff', u'\xfe'};
    EXPECT_EQ(out.view(), expected);
}

TEST(StreamSettings, SettersReturnThePreviousValueAndAdjustmentPersists) {
    oUTF16StringStream out;
    EXPECT_EQ(out.width(7), 0u);
    EXPECT_EQ(out.width(3), 7u);
    EXPECT_EQ(out.fill(u'x'), u' ');
    EXPECT_EQ(out.fill(u'y'), u'x');
    EXPECT_EQ(out.adjustment(), UTF16OutputStream::Adjustment::kRight);
    // Three fields of width 3 with fill y: "ayy" and "byy" are left-adjusted because the setting
    // outlasts an insertion, then "yyc" follows the switch to right. Only the width has to be set
    // anew.
    out << zuvcore::left << 'a';
    out.width(3);
    out << 'b' << zuvcore::right;
    out.width(3);
    out << 'c';
    EXPECT_EQ(Utf8(out.view()), "ayybyyyyc");
}

TEST(StreamFlush, FlushManipulatorReachesTheDestination) {
    zuvtest::RecordingStream out;
    // The text after the manipulator must be missing from the recorded snapshot, which shows that
    // the flush happens at its place in the chain.
    out << "one" << zuvcore::flush << "two";
    EXPECT_EQ(out.flushCount, 1);
    EXPECT_EQ(out.textAtLastFlush, "one");
    out.flush();
    EXPECT_EQ(out.flushCount, 2);
    EXPECT_EQ(out.textAtLastFlush, "onetwo");
}

TEST(StreamFlush, PaddedInsertionsNeedFewWrites) {
    // Padding and widening go through buffers, not one call per code unit.
    CountingStream out;
    out.width(500);
    out << std::string(300, 'n');
    EXPECT_EQ(out.view().size(), 500u);
    // The field has 200 fill units and 300 text units; one call per unit would make 500 calls.
    EXPECT_LE(out.writeCalls, 10);
}

TEST(StreamState, FailedWriteSetsBadbitAndStopsOutput) {
    CountingStream out;
    out.acceptedWrites = 1;
    out << "kept";
    out << "refused";
    EXPECT_TRUE(out.bad());
    EXPECT_TRUE(out.fail());
    EXPECT_FALSE(out.good());
    EXPECT_FALSE(static_cast<bool>(out));
    EXPECT_TRUE(!out);
    // Taken after the refused call, so any later increase means that a stream with badbit set
    // still reached its destination.
    const int callsAtFailure = out.writeCalls;

    out.width(10);
    out << "more" << 42 << u'x' << true;
    out.write(u"ab", 2).put(u'c');
    out.flush();
    EXPECT_EQ(out.writeCalls, callsAtFailure);
    EXPECT_EQ(out.flushCalls, 0);
    // The insertion was dropped, but it still cleared the width, so the old setting cannot pad the
    // first field after clear().
    EXPECT_EQ(out.width(), 0u);
    EXPECT_EQ(Utf8(out.view()), "kept");

    out.clear();
    // The budget must be raised as well as the state cleared, because writeCalls keeps its count
    // and is already beyond 1.
    out.acceptedWrites = INT_MAX;
    out << "!" << zuvcore::flush;
    EXPECT_TRUE(out.good());
    EXPECT_EQ(Utf8(out.view()), "kept!");
    EXPECT_EQ(out.flushCalls, 1);
}

TEST(StreamState, FailureInsidePaddingStopsTheRestOfTheField) {
    CountingStream out;
    out.acceptedWrites = 0;
    out.width(5);
    out << 'x';
    // Right adjustment puts four fill units before the x. Once they are refused, trying the rest
    // of the field would raise the count above one.
    EXPECT_EQ(out.writeCalls, 1);
    EXPECT_TRUE(out.bad());
}

TEST(StreamState, FailedFlushSetsBadbit) {
    class FailingFlush : public oUTF16StringStream {
    protected:
        bool DoFlush() override { return false; }
    } out;
    out << "x" << zuvcore::flush;
    EXPECT_TRUE(out.bad());
}

TEST(StreamState, NullTextPointersSetBadbit) {
    oUTF16StringStream narrow;
    // A null pointer must be turned into badbit without being read, and no text may appear.
    narrow << static_cast<const char*>(nullptr);
    EXPECT_TRUE(narrow.bad());
    oUTF16StringStream wide;
    wide << static_cast<const zuvcore::UTF16Char*>(nullptr);
    EXPECT_TRUE(wide.bad());
    EXPECT_TRUE(narrow.view().empty());
    EXPECT_TRUE(wide.view().empty());
}

TEST(StreamState, BadAllocLeavesTheInsertion) {
    ThrowingStream out;
    // One stream serves all four checks, so the exception must not leave badbit behind: a stream
    // in that state skips DoWrite, and the later insertions would not throw.
    EXPECT_THROW(out << U("text"), std::bad_alloc);
    EXPECT_THROW(out << 12345, std::bad_alloc);
    EXPECT_THROW(out << "narrow", std::bad_alloc);
    EXPECT_THROW(out.put(u'x'), std::bad_alloc);
}

TEST(StringStream, StrCopiesReplacesAndViewRefers) {
    oUTF16StringStream out;
    out << "abc";
    UTF16String copy = out.str();
    out << "d";
    EXPECT_EQ(Utf8(copy), "abc");
    EXPECT_EQ(Utf8(out.view()), "abcd");
    // Replacement discards the old text, and the next insertion goes behind the new one, giving
    // "xyz".
    out.str(U("xy"));
    out << 'z';
    EXPECT_EQ(Utf8(out.str()), "xyz");
    // Equal addresses show that view() refers to one lasting object and does not build a copy for
    // each call.
    EXPECT_EQ(&out.view(), &out.view());
}

TEST(StringStream, ReadsBackEverythingInOrder) {
    UTF16StringStream stream;
    // Reaching the end is not a lasting state: text inserted afterwards can be read by the next
    // call.
    EXPECT_EQ(stream.get(), UTF16StringStream::kEndOfText);
    stream << "ab" << u'\uffff' << 7;
    EXPECT_EQ(stream.get(), 'a');
    EXPECT_EQ(stream.get(), 'b');
    // The highest code unit must not be mistaken for the end.
    EXPECT_EQ(stream.get(), 0xFFFF);
    stream << "-tail";
    // Reading continues behind the three units already taken, and text inserted between reads is
    // included.
    EXPECT_EQ(Utf8(stream.ReadAll()), "7-tail");
    EXPECT_EQ(stream.get(), UTF16StringStream::kEndOfText);
    EXPECT_TRUE(stream.ReadAll().empty());
    stream << "more";
    EXPECT_EQ(Utf8(stream.ReadAll()), "more");
    // Reading only moves a position, so str() still holds everything. The literal is split because
    // the 7 would otherwise count as a digit of the hex escape.
    EXPECT_EQ(Utf8(stream.str()), std::string("ab\xef\xbf\xbf") + "7-tailmore");
}

TEST(StringStream, ReadingAfterShorterReplacementGivesEnd) {
    UTF16StringStream stream;
    stream << "abcdef";
    EXPECT_EQ(Utf8(stream.ReadAll()), "abcdef");
    stream.str(U("ab"));
    // The read position was 6 and the new text has two units, so the position now lies beyond the
    // end and must not be used as an index.
    EXPECT_EQ(stream.get(), UTF16StringStream::kEndOfText);
    stream << "c";
    // Only the c comes back: the position was brought to the end of "ab", so neither the
    // replacement is read nor the new text skipped.
    EXPECT_EQ(Utf8(stream.ReadAll()), "c");
}

// A pipe whose read end never blocks. In packet mode every write(2) arrives as its own packet (up to
// the pipe's atomic size), so each read returns the bytes of exactly one write.
class Pipe {
public:
    explicit Pipe(bool packets) {
        // Only the read end is non-blocking, so reading an empty pipe returns at once, while a
        // write to a full pipe still waits. Packet mode needs support from the kernel; ok()
        // reports a failure of either call.
        ok_ = ::pipe2(ends_, packets ? O_DIRECT : 0) == 0 && ::fcntl(ends_[0], F_SETFL, O_NONBLOCK) == 0;
    }
    ~Pipe() {
        CloseWriteEnd();
        if (ends_[0] >= 0) {
            ::close(ends_[0]);
        }
    }
    bool ok() const { return ok_; }
    int readEnd() const { return ends_[0]; }
    int writeEnd() const { return ends_[1]; }
    void CloseWriteEnd() {
        if (ends_[1] >= 0) {
            ::close(ends_[1]);
            // Marks the end as closed, so the destructor does not close the same number again
            // after it may have been reused.
            ends_[1] = -1;
        }
    }
    // The kernel may round the capacity up and returns the actual size, or -1 on failure, hence
    // the comparison with >=.
    bool Resize(int bytes) { return ::fcntl(ends_[1], F_SETPIPE_SZ, bytes) >= bytes; }

    // The bytes of each read until the pipe is empty.
    std::vector<std::string> ReadPackets() {
        std::vector<std::string> packets;
        // Linux packets hold at most 4096 bytes. A smaller buffer would lose data, because the
        // rest of a packet is discarded when a read takes only part of it.
        char buffer[4096];
        for (;;) {
            const ssize_t count = ::read(ends_[0], buffer, sizeof buffer);
            // Zero means that the write end is closed, and a negative count is what an empty
            // non-blocking pipe gives; both end the loop.
            if (count <= 0) {
                break;
            }
            packets.emplace_back(buffer, static_cast<std::size_t>(count));
        }
        return packets;
    }
    std::string ReadAll() {
        std::string all;
        for (const std::string& packet : ReadPackets()) {
            all += packet;
        }
        return all;
    }

private:
    // The value -1 lets the destructor skip descriptors that were never opened when pipe2 fails.
    int ends_[2] = {-1, -1};
    bool ok_ = false;
};

using Packets = std::vector<std::string>;

TEST(ConsoleStream, KeepsTextUntilFlushThenWritesItOnce) {
    Pipe pipe(true);
    ASSERT_TRUE(pipe.ok()) << "packet pipes are unavailable";
    // Declared after the pipe, so destroyed before it: the destructor of the stream flushes and
    // needs the descriptor to be still open.
    UTF16ConsoleStream out(pipe.writeEnd());
    EXPECT_EQ(out.GetFileDescriptor(), pipe.writeEnd());
    out << "Running: " << U("Caf\u00e9 \u20ac ") << 42;
    out.width(4);
    out << u"\u00fc";
    EXPECT_EQ(pipe.ReadPackets(), Packets{});

    out << zuvcore::flush;
    // One packet for five insertions shows that they were joined into a single write call. The
    // width of 4 gives three spaces before U+00FC.
    EXPECT_EQ(pipe.ReadPackets(), Packets{"Running: Caf\xc3\xa9 \xe2\x82\xac 42   \xc3\xbc"});
    out << "second\r\n";
    out.flush();
    EXPECT_EQ(pipe.ReadPackets(), Packets{"second\r\n"});
    EXPECT_TRUE(out.good());
}

TEST(ConsoleStream, SurrogatesBecomeUtf8OrReplacement) {
    Pipe pipe(false);
    ASSERT_TRUE(pipe.ok());
    UTF16ConsoleStream out(pipe.writeEnd());
    // U+1F600 as a pair, a lone low surrogate, then a high surrogate that the flush leaves unpaired.
    const zuvcore::UTF16Char units[] = {u'a', 0xD83D, 0xDE00, u'b', 0xDC00, u'c', 0xD83D};
    // The count is computed because the array has no terminator. The flush follows at once, so the
    // final high surrogate has no chance to find a partner.
    out.write(units, sizeof units / sizeof units[0]).flush();
    EXPECT_EQ(pipe.ReadAll(),
              "a\xf0\x9f\x98\x80"
              "b\xef\xbf\xbd"
              "c\xef\xbf\xbd");
    // The flush has settled the lone high surrogate: nothing of it is held back for later text.
    out << "d" << zuvcore::flush;
    EXPECT_EQ(pipe.ReadAll(), "d");
    EXPECT_TRUE(out.good());
}

TEST(ConsoleStream, EmptyFlushMakesNoWriteCall) {
    // Any write(2) on an invalid descriptor would fail and set badbit.
    UTF16ConsoleStream out(-1);
    out.flush();
    // Empty insertions leave nothing pending, so this flush must not reach the descriptor either.
    // The x below then proves that a real write does fail.
    out << "" << U("") << zuvcore::flush;
    EXPECT_TRUE(out.good());
    out << "x" << zuvcore::flush;
    EXPECT_TRUE(out.bad());
}

TEST(ConsoleStream, WriteErrorsSetBadbit) {
    Pipe pipe(false);
    ASSERT_TRUE(pipe.ok());
    // The read end does not take writes: EBADF.
    UTF16ConsoleStream readOnly(pipe.readEnd());
    readOnly << "text" << zuvcore::flush;
    EXPECT_TRUE(readOnly.bad());
    readOnly << "more";
    // Clears the state, so the destructor runs on a good stream whose descriptor still rejects
    // writes.
    readOnly.clear();

    UTF16ConsoleStream closed(-1);
    closed << "text";
    // Inserted text is only held at first, so the invalid descriptor goes unnoticed until the
    // flush.
    EXPECT_TRUE(closed.good());
    closed.flush();
    EXPECT_TRUE(closed.bad());
}

TEST(ConsoleStream, DestructorFlushes) {
    Pipe pipe(false);
    ASSERT_TRUE(pipe.ok());
    {
        // The inner scope destroys the stream before the pipe is read; without a flush in the
        // destructor the read would find nothing.
        UTF16ConsoleStream out(pipe.writeEnd());
        out << "bye\r\n";
    }
    EXPECT_EQ(pipe.ReadAll(), "bye\r\n");
}

TEST(ConsoleStream, LargeUnflushedTextIsWrittenEarlyWithoutSplittingAPair) {
    Pipe pipe(false);
    ASSERT_TRUE(pipe.ok());
    // Nothing reads while the stream writes, and the write end blocks. 100000 bytes exceed the
    // usual Linux capacity of 65536, so without the larger pipe the test would hang.
    ASSERT_TRUE(pipe.Resize(1 << 20)) << "cannot enlarge the pipe";
    UTF16ConsoleStream out(pipe.writeEnd());
    UTF16String text(100000, u'a');
    text += static_cast<zuvcore::UTF16Char>(0xD83D);
    out << text;
    // No flush was requested, yet all the letters have arrived. The trailing high surrogate is
    // missing because it is held back for a possible partner.
    EXPECT_EQ(pipe.ReadAll(), std::string(100000, 'a'));

    // The low half arrives in a separate insertion and must complete the held one to U+1F600, with
    // no replacement character.
    out << static_cast<zuvcore::UTF16Char>(0xDE00) << zuvcore::flush;
    EXPECT_EQ(pipe.ReadAll(), "\xf0\x9f\x98\x80");
    EXPECT_TRUE(out.good());
}

TEST(ConsoleStream, PairSplitAcrossInsertionsIsJoined) {
    Pipe pipe(false);
    ASSERT_TRUE(pipe.ok());
    UTF16ConsoleStream out(pipe.writeEnd());
    const zuvcore::UTF16Char high = 0xD83D;
    const zuvcore::UTF16Char low = 0xDE00;
    // Four ways for a held high surrogate to end: joined by a low one, replaced because x follows,
    // replaced because another high one follows that then finds its own partner, and replaced
    // because a flush comes.
    out << high << low << zuvcore::flush;
    out << high << u'x' << zuvcore::flush;
    out << high << high << low << zuvcore::flush;
    out << u'y' << high << zuvcore::flush;
    EXPECT_EQ(pipe.ReadAll(),
              "\xf0\x9f\x98\x80"
              "\xef\xbf\xbdx"
              "\xef\xbf\xbd\xf0\x9f\x98\x80"
              "y\xef\xbf\xbd");
    EXPECT_TRUE(out.good());
}

TEST(ConsoleStream, MixedTextBeyondTheFirstBufferIsWrittenWhole) {
    Pipe pipe(false);
    ASSERT_TRUE(pipe.ok());
    ASSERT_TRUE(pipe.Resize(1 << 20)) << "cannot enlarge the pipe";
    UTF16ConsoleStream out(pipe.writeEnd());
    std::string expected;
    // Each line takes 13 bytes plus the digits of its number, 49890 bytes in all. ASCII and
    // multibyte text alternate, so a lost or repeated piece anywhere changes the comparison.
    for (int i = 0; i < 3000; ++i) {
        out << U("line ") << i << u" \u00e9\u20ac" << "\r\n";
        expected += "line " + std::to_string(i) + " \xc3\xa9\xe2\x82\xac\r\n";
    }
    out.flush();
    EXPECT_EQ(pipe.ReadAll(), expected);
}

TEST(StringStream, ReserveKeepsTheText) {
    oUTF16StringStream out;
    out << "abc";
    out.reserve(500);
    EXPECT_EQ(Utf8(out.view()), "abc");
    // The capacity is asked through the view because a copy from str() need not keep the reserved
    // space.
    EXPECT_GE(out.view().capacity(), 500u);
    out << "d";
    EXPECT_EQ(Utf8(out.str()), "abcd");
}

}  // namespace
