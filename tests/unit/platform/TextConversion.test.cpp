// Tests of the conversions between ASCII, UTF-8 and UTF-16, malformed input included.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zuvcore/TextConversion.h"

namespace {

using zuvcore::UTF16Char;
using zuvcore::UTF16String;
using zuvcore::UTF8String;
using zuvcore::utility::kUnicodeMalformedInput;
using zuvcore::utility::kUnicodeNoError;
using zuvcore::utility::UnicodeErrorCode;

// A copy of the bytes in a heap block of exactly their size, so that AddressSanitizer reports any read
// past the end.
std::unique_ptr<char[]> ExactCopy(const std::string& bytes) {
    std::unique_ptr<char[]> copy(new char[bytes.size() == 0 ? 1 : bytes.size()]);
    std::memcpy(copy.get(), bytes.data(), bytes.size());
    return copy;
}

// Runs the decoder on an exactly sized heap copy, so a read beyond a truncated sequence lands
// outside the block. The copy lives until the call has returned its string, and error may be null.
UTF16String Decode(const std::string& bytes, UnicodeErrorCode* error) {
    const std::unique_ptr<char[]> exact = ExactCopy(bytes);
    return zuvcore::utility::UTF8to16(exact.get(), bytes.size(), error);
}

// The result is rebuilt from data() and size(), so encoded NULs take part in the comparison
// instead of ending it.
std::string Encode(const UTF16String& text, UnicodeErrorCode* error) {
    const UTF8String bytes = zuvcore::utility::UTF16to8(text, error);
    return std::string(bytes.data(), bytes.size());
}

TEST(AsciiToUTF16, OneUnitPerByteOfTheByteValue) {
    // The explicit length is needed because the literal contains a NUL; without it the string
    // would end after "a".
    const std::string bytes("a\0\x7f\x80\xff", 5);
    const std::unique_ptr<char[]> exact = ExactCopy(bytes);
    // Bytes 0x80 and 0xFF show that widening is unsigned. Sign extension would turn them into
    // 0xFF80 and 0xFFFF.
    EXPECT_EQ(zuvcore::utility::AsciiToUTF16(exact.get(), bytes.size()), (UTF16String{u'a', 0x00, 0x7F, 0x80, 0xFF}));
    // The length decides where reading stops, not the terminator: 8 covers "test.run" and leaves "
    // plus" out.
    EXPECT_EQ(zuvcore::utility::AsciiToUTF16("test.run plus", 8), UTF16String(u"test.run"));
    EXPECT_TRUE(zuvcore::utility::AsciiToUTF16(nullptr, 0).empty());
}

// One input with its expected UTF-16. The name also becomes part of the GoogleTest name, so it
// must be unique within its suite and consist of letters and digits.
struct DecodeCase {
    const char* name;
    std::string bytes;
    UTF16String expected;
};

// GoogleTest prints a parameter through this operator, so a failure shows the case name instead of
// a dump of the struct.
std::ostream& operator<<(std::ostream& os, const DecodeCase& decode) {
    return os << decode.name;
}

// Both fixtures take the same case type but need separate bodies: well-formed input is checked in
// both directions, while malformed input can only be decoded, since replacement loses the original
// bytes.
class WellFormedUtf8Test : public testing::TestWithParam<DecodeCase> {};
class MalformedUtf8Test : public testing::TestWithParam<DecodeCase> {};

std::string CaseName(const testing::TestParamInfo<DecodeCase>& param) {
    return param.param.name;
}

TEST_P(WellFormedUtf8Test, DecodesAndReencodesExactly) {
    // Starts with the opposite of the expected result, so the check passes only if the decoder
    // itself stores success. The same is done again before encoding, because decoding has just set
    // the variable to success.
    UnicodeErrorCode error = kUnicodeMalformedInput;
    EXPECT_EQ(Decode(GetParam().bytes, &error), GetParam().expected);
    EXPECT_EQ(error, kUnicodeNoError);
    error = kUnicodeMalformedInput;
    EXPECT_EQ(Encode(GetParam().expected, &error), GetParam().bytes);
    EXPECT_EQ(error, kUnicodeNoError);
}

// Lowest and highest code points of each sequence length, and the neighbours of the surrogate
// range. For U+1F600 the offset from 0x10000 is 0xF600: its upper bits 0x3D give 0xD83D and its
// lower ten bits 0x200 give 0xDE00. The Nul case passes counts on both sides, as its literals
// would otherwise end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, WellFormedUtf8Test,
    testing::Values(DecodeCase{"Empty", "", UTF16String()}, DecodeCase{"Ascii", "Az\x7f", UTF16String(u"Az\x7f")},
                    DecodeCase{"Nul", std::string("a\0b", 3), UTF16String(u"a\0b", 3)},
                    DecodeCase{"TwoBytesLowest", "\xc2\x80", UTF16String{0x0080}},
                    DecodeCase{"TwoBytesHighest", "\xdf\xbf", UTF16String{0x07FF}},
                    DecodeCase{"ThreeBytesLowest", "\xe0\xa0\x80", UTF16String{0x0800}},
                    DecodeCase{"BelowSurrogates", "\xed\x9f\xbf", UTF16String{0xD7FF}},
                    DecodeCase{"AboveSurrogates", "\xee\x80\x80", UTF16String{0xE000}},
                    DecodeCase{"ThreeBytesHighest", "\xef\xbf\xbf", UTF16String{0xFFFF}},
                    DecodeCase{"FourBytesLowest", "\xf0\x90\x80\x80", UTF16String{0xD800, 0xDC00}},
                    DecodeCase{"Emoji", "\xf0\x9f\x98\x80", UTF16String{0xD83D, 0xDE00}},
                    DecodeCase{"FourBytesHighest", "\xf4\x8f\xbf\xbf", UTF16String{0xDBFF, 0xDFFF}},
                    DecodeCase{"Mixed", "Caf\xc3\xa9 \xe2\x82\xac\xf0\x9f\x98\x80!",
                               UTF16String{u'C', u'a', u'f', 0xE9, u' ', 0x20AC, 0xD83D, 0xDE00, u'!'}}),
    CaseName);

// Bytes that form the beginning of a well-formed sequence share one replacement; a byte that can
// neither start nor continue one gets its own. Decoding goes on after the error, so the text
// behind it must still appear.
TEST_P(MalformedUtf8Test, ReplacesEachMaximalSubpart) {
    UnicodeErrorCode error = kUnicodeNoError;
    EXPECT_EQ(Decode(GetParam().bytes, &error), GetParam().expected);
    EXPECT_EQ(error, kUnicodeMalformedInput);
}

constexpr UTF16Char R = 0xFFFD;

// The permitted second byte decides the count. E0 must be followed by A0 to BF, so E0 A0 cut short
// is one subpart and gives one R, whereas in E0 80 80 no two bytes belong together and each gives
// an R. Likewise ED stops at 9F, which rejects surrogates, and F4 stops at 8F, which rejects
// values above U+10FFFF. An interrupting byte is not swallowed: C2 41 gives R and then A. The
// split literal keeps the letter b from being read as another digit of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedUtf8Test,
    testing::Values(DecodeCase{"StrayContinuation", "\x80", UTF16String{R}},
                    DecodeCase{"StrayContinuations",
                               "a\x80\xbf"
                               "b",
                               UTF16String{u'a', R, R, u'b'}},
                    DecodeCase{"LeadC0", "\xc0\x80", UTF16String{R, R}},
                    DecodeCase{"LeadC1", "\xc1\xbf", UTF16String{R, R}},
                    DecodeCase{"TwoBytesTruncatedAtEnd", "a\xc2", UTF16String{u'a', R}},
                    DecodeCase{"TwoBytesInterrupted", "\xc2\x41", UTF16String{R, u'A'}},
                    DecodeCase{"ThreeBytesOverlong", "\xe0\x80\x80", UTF16String{R, R, R}},
                    DecodeCase{"ThreeBytesOverlongHighest", "\xe0\x9f\xbf", UTF16String{R, R, R}},
                    DecodeCase{"ThreeBytesTruncatedAtEnd", "\xe0\xa0", UTF16String{R}},
                    DecodeCase{"ThreeBytesInterrupted", "\xe1\x80\x41", UTF16String{R, u'A'}},
                    DecodeCase{"ThreeBytesInterruptedByLead", "\xe1\x80\xc3\xa9", UTF16String{R, 0xE9}},
                    DecodeCase{"SurrogateLowest", "\xed\xa0\x80", UTF16String{R, R, R}},
                    DecodeCase{"SurrogateHighest", "\xed\xbf\xbf", UTF16String{R, R, R}},
                    DecodeCase{"EncodedSurrogatePair", "\xed\xa0\xbd\xed\xb8\x80", UTF16String{R, R, R, R, R, R}},
                    DecodeCase{"FourBytesOverlong", "\xf0\x80\x80\x80", UTF16String{R, R, R, R}},
                    DecodeCase{"FourBytesOverlongTruncated", "\xf0\x80\x80", UTF16String{R, R, R}},
                    DecodeCase{"FourBytesTruncatedAfterTwo", "\xf0\x90", UTF16String{R}},
                    DecodeCase{"FourBytesTruncatedAfterThree", "\xf0\x90\x80", UTF16String{R}},
                    DecodeCase{"FourBytesInterrupted", "\xf0\x90\x80\x41", UTF16String{R, u'A'}},
                    DecodeCase{"AboveMaximum", "\xf4\x90\x80\x80", UTF16String{R, R, R, R}},
                    DecodeCase{"LeadF5", "\xf5\x80\x80\x80", UTF16String{R, R, R, R}},
                    DecodeCase{"FiveByteForm", "\xf8\x88\x80\x80\x80", UTF16String{R, R, R, R, R}},
                    DecodeCase{"LeadsFEFF", "\xfe\xff", UTF16String{R, R}},
                    DecodeCase{"ValidThenStray", "\xc3\xa9\x80", UTF16String{0xE9, R}},
                    // The example of the Unicode standard for U+FFFD substitution of maximal subparts.
                    DecodeCase{"StandardExample", "\x61\xf1\x80\x80\xe1\x80\xc2\x62\x80\x63\x80\xbf\x64",
                               UTF16String{0x61, R, R, R, 0x62, R, 0x63, R, R, 0x64}}),
    CaseName);

TEST(UTF8to16, MultibyteSequencesAtEveryOffsetOfTheAsciiFastPath) {
    // Shifting the sequence through positions 0 to 19 puts it at every place within a block of 8
    // or 16 bytes, and also just behind such a block.
    for (std::size_t before = 0; before != 20; ++before) {
        for (const char* sequence : {"\xc3\xa9", "\xf0\x9f\x98\x80", "\x80"}) {
            // Nine ASCII bytes follow, so decoding also has to resume plain text after the
            // sequence, with more than eight bytes left.
            const std::string bytes = std::string(before, 'a') + sequence + std::string(9, 'b');
            const UTF16String decoded = Decode(bytes, nullptr);
            UTF16String expected(before, u'a');
            // Both sides are plain char, so the comparison holds whether char is signed or not.
            if (sequence[0] == '\xc3') {
                expected += UTF16Char(0xE9);
            } else if (sequence[0] == '\xf0') {
                expected += UTF16String{0xD83D, 0xDE00};
            } else {
                expected += R;
            }
            expected += UTF16String(9, u'b');
            EXPECT_EQ(decoded, expected) << "after " << before << " ASCII bytes";
        }
    }
}

TEST(UTF8to16, ReportsSuccessAfterEarlierFailureAndTakesUTF8String) {
    UnicodeErrorCode error = kUnicodeMalformedInput;
    const UTF8String bytes("\xe2\x82\xac", 3);
    EXPECT_EQ(zuvcore::utility::UTF8to16(bytes, &error), UTF16String{0x20AC});
    EXPECT_EQ(error, kUnicodeNoError);
    // The same variable now has to change from success to failure, so each call must set it in
    // both directions.
    EXPECT_EQ(zuvcore::utility::UTF8to16(UTF8String("\xff"), &error), UTF16String{R});
    EXPECT_EQ(error, kUnicodeMalformedInput);
}

// One UTF-16 input with the UTF-8 bytes expected for it; EF BF BD in the expectations is the
// encoding of U+FFFD.
struct EncodeCase {
    const char* name;
    UTF16String text;
    std::string expected;
};

std::ostream& operator<<(std::ostream& os, const EncodeCase& encode) {
    return os << encode.name;
}

class MalformedUtf16Test : public testing::TestWithParam<EncodeCase> {};

TEST_P(MalformedUtf16Test, ReplacesEachUnpairedSurrogate) {
    UnicodeErrorCode error = kUnicodeNoError;
    EXPECT_EQ(Encode(GetParam().text, &error), GetParam().expected);
    EXPECT_EQ(error, kUnicodeMalformedInput);
    // A high surrogate as the last unit tempts the encoder to look at the next one. In a block of
    // exactly the text's size AddressSanitizer reports that read, which the terminator of a string
    // would hide.
    const std::unique_ptr<UTF16Char[]> exact(new UTF16Char[GetParam().text.size()]);
    std::copy(GetParam().text.begin(), GetParam().text.end(), exact.get());
    // The overload with pointer and length must give the same bytes, here with no place to store
    // the error.
    const UTF8String bytes = zuvcore::utility::UTF16to8(exact.get(), GetParam().text.size(), nullptr);
    EXPECT_EQ(std::string(bytes.data(), bytes.size()), GetParam().expected);
}

// A high surrogate is paired only with the unit directly after it. In HighThenPair the first
// 0xD800 meets another high surrogate and is replaced, while the second joins 0xDC00 to give
// U+10000, F0 90 80 80.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedUtf16Test,
    testing::Values(EncodeCase{"LoneHigh", UTF16String{0xD800}, "\xef\xbf\xbd"},
                    EncodeCase{"LoneLow", UTF16String{0xDC00}, "\xef\xbf\xbd"},
                    EncodeCase{"HighAtEnd", UTF16String{u'a', 0xDBFF}, "a\xef\xbf\xbd"},
                    EncodeCase{"HighBeforeAscii", UTF16String{0xD83D, u'A'},
                               "\xef\xbf\xbd"
                               "A"},
                    EncodeCase{"Reversed", UTF16String{0xDE00, 0xD83D}, "\xef\xbf\xbd\xef\xbf\xbd"},
                    EncodeCase{"HighThenPair", UTF16String{0xD800, 0xD800, 0xDC00}, "\xef\xbf\xbd\xf0\x90\x80\x80"},
                    EncodeCase{"PairThenLow", UTF16String{0xDBFF, 0xDFFF, 0xDFFF}, "\xf4\x8f\xbf\xbf\xef\xbf\xbd"}),
    [](const testing::TestParamInfo<EncodeCase>& param) { return std::string(param.param.name); });

TEST(AppendUTF16to8, AppendsAndReportsUnpairedSurrogates) {
    UTF8String out("head:");
    EXPECT_TRUE(zuvcore::utility::AppendUTF16to8(u"\u00e9", 1, out));
    // A false result does not mean that nothing was appended: the lone surrogate becomes U+FFFD
    // and the x after it is still written.
    EXPECT_FALSE(zuvcore::utility::AppendUTF16to8(u"\xdc00x", 2, out));
    EXPECT_TRUE(zuvcore::utility::AppendUTF16to8(nullptr, 0, out));
    EXPECT_EQ(std::string(out.data(), out.size()), "head:\xc3\xa9\xef\xbf\xbdx");
}

TEST(RoundTrip, EveryScalarValueSurvivesBothWays) {
    UTF16String text;
    for (char32_t codePoint = 0; codePoint <= 0x10FFFF; ++codePoint) {
        // Surrogates are not scalar values; encoded alone they would be replaced and could not
        // survive the round trip.
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF) {
            continue;
        }
        if (codePoint < 0x10000) {
            text += static_cast<UTF16Char>(codePoint);
        } else {
            // The offset from 0x10000 has 20 bits, ten for each half. For U+10FFFF it is 0xFFFFF,
            // which gives 0xDBFF and 0xDFFF.
            text += static_cast<UTF16Char>(0xD800 + ((codePoint - 0x10000) >> 10));
            text += static_cast<UTF16Char>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
        }
    }
    UnicodeErrorCode error = kUnicodeMalformedInput;
    const UTF8String bytes = zuvcore::utility::UTF16to8(text, &error);
    EXPECT_EQ(error, kUnicodeNoError);
    // 128 one-byte, 1920 two-byte, 61440 three-byte and 1048576 four-byte sequences.
    EXPECT_EQ(bytes.size(), 128u + 1920u * 2 + 61440u * 3 + 1048576u * 4);
    error = kUnicodeMalformedInput;
    EXPECT_TRUE(zuvcore::utility::UTF8to16(bytes, &error) == text);
    EXPECT_EQ(error, kUnicodeNoError);
}

TEST(NarrowAsciiPrefix, StopsAtTheFirstUnitOutsideAsciiAtEveryOffset) {
    for (std::size_t length = 0; length <= 40; ++length) {
        // When stop equals length no odd unit is placed, and the whole text must be narrowed.
        for (std::size_t stop = 0; stop <= length; ++stop) {
            // These catch tests that look at only part of a unit: 0x0080 is the first value beyond
            // ASCII, 0x00FF still fits a byte, 0x0100 has a zero low byte, and 0xFF7F has a low
            // byte that is ASCII by itself.
            for (UTF16Char odd : {UTF16Char(0x0080), UTF16Char(0x00FF), UTF16Char(0x0100), UTF16Char(0xFF7F)}) {
                UTF16String text;
                for (std::size_t i = 0; i < length; ++i) {
                    // Fills with printable units from 0x21 to 0x7E. The step of 7 shares no factor
                    // with 94, so up to 40 units are all different and a swapped or repeated unit
                    // shows.
                    text.push_back(static_cast<UTF16Char>(i == stop ? odd : u'!' + (i * 7) % 94));
                }
                // Ends the text with 0x7F, the highest ASCII value, unless the odd unit belongs
                // there. The guard keeps length - 1 from wrapping around for empty text.
                if (length != 0) {
                    text[length - 1] = stop == length - 1 ? odd : u'\x7f';
                }
                std::string out(length, '#');
                const std::size_t narrowed = zuvcore::utility::NarrowAsciiPrefix(text.data(), length, &out[0]);
                const std::size_t expected = stop < length ? stop : length;
                ASSERT_EQ(narrowed, expected) << "length " << length << " stop " << stop;
                for (std::size_t i = 0; i < narrowed; ++i) {
                    ASSERT_EQ(static_cast<unsigned char>(out[i]), text[i]);
                }
            }
        }
    }
}

}  // namespace
