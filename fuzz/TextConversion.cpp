// Fuzz target: UTF-8 and UTF-16 conversions against a strict reference decoder and encoder.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <zuvcore/TextConversion.h>

#include "FuzzCheck.h"

namespace {

using zuvcore::UTF16Char;
using zuvcore::UTF16String;
using zuvcore::UTF8String;
using zuvcore::utility::UnicodeErrorCode;

// The one repair both references make: ReferenceDecode writes it for an ill-formed UTF-8 subpart,
// ReferenceEncode for an unpaired surrogate. It is an ordinary code point with a three-byte UTF-8
// form, so repaired text is itself well formed and converts onward without an error.
constexpr char16_t kReplacement = 0xFFFD;
// Not a value the conversions use, so that an error code left unwritten shows.
const auto kUnset = static_cast<UnicodeErrorCode>(77);

// The flag is kept apart from the units because they cannot tell: well-formed input may itself
// hold U+FFFD, as the bytes EF BF BD.
struct Decoded {
    std::u16string units;
    bool malformed = false;
};

// Expects a code point of at most 0x10FFFF that is no surrogate; ReferenceDecode's byte ranges
// ensure both. U+1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, give D83D and its lower
// ten, 0x200, give DE00.
void AppendCodePoint(std::u16string& out, char32_t codePoint) {
    if (codePoint < 0x10000) {
        out.push_back(static_cast<char16_t>(codePoint));
    } else {
        out.push_back(static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF)));
    }
}

// Decodes by the table of well-formed UTF-8 byte sequences: the lead fixes the length and the range of
// the second byte, later bytes are 80..BF. Where a sequence breaks off, the bytes taken so far (at
// least one) are its maximal ill-formed subpart and become one U+FFFD.
Decoded ReferenceDecode(const std::uint8_t* bytes, std::size_t size) {
    Decoded result;
    std::size_t i = 0;
    while (i < size) {
        const std::uint8_t lead = bytes[i];
        if (lead < 0x80) {
            result.units.push_back(lead);
            ++i;
            continue;
        }
        // Stays 0 for a byte that can start no sequence: 80..C1 and F5..FF. Such a byte is
        // replaced on its own.
        std::size_t length = 0;
        std::uint8_t secondLow = 0x80;
        std::uint8_t secondHigh = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead == 0xE0) {
            length = 3;
            // A second byte below A0 would encode a value under 0x800, which has a shorter form.
            secondLow = 0xA0;
        } else if (lead == 0xED) {
            length = 3;
            // ED A0 and up would encode D800..DFFF, the surrogates. This case has to come before
            // the E1..EF range, which also contains ED.
            secondHigh = 0x9F;
        } else if (lead >= 0xE1 && lead <= 0xEF) {
            length = 3;
        } else if (lead == 0xF0) {
            length = 4;
            // Below 90 the value would be under 0x10000 and fit in three bytes.
            secondLow = 0x90;
        } else if (lead == 0xF4) {
            length = 4;
            // Above 8F the value would pass 0x10FFFF, the last code point.
            secondHigh = 0x8F;
        } else if (lead >= 0xF1 && lead <= 0xF3) {
            length = 4;
        }
        if (length == 0) {
            result.units.push_back(kReplacement);
            result.malformed = true;
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead: five, four or three for a length of two, three or
        // four. Each later byte adds six.
        char32_t codePoint = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
        std::size_t taken = 1;
        // Stops at the end of the input or at the first byte out of range, and leaves that byte
        // unconsumed. E2 82 41 takes two bytes, gives one U+FFFD and then decodes 41 as 'A'. E0 80
        // 80 fails at its second byte, so it gives three U+FFFD, one per byte.
        while (taken < length && i + taken < size) {
            const std::uint8_t next = bytes[i + taken];
            const std::uint8_t low = taken == 1 ? secondLow : 0x80;
            const std::uint8_t high = taken == 1 ? secondHigh : 0xBF;
            if (next < low || next > high) {
                break;
            }
            codePoint = (codePoint << 6) | (next & 0x3F);
            ++taken;
        }
        if (taken < length) {
            result.units.push_back(kReplacement);
            result.malformed = true;
        } else {
            AppendCodePoint(result.units, codePoint);
        }
        // taken is at least 1, so the loop advances even when the second byte is refused.
        i += taken;
    }
    return result;
}

// bytes is the expected UTF-8, and repaired is what decoding those bytes must give back. The two
// differ from a plain round trip only where a surrogate was unpaired.
struct Encoded {
    std::string bytes;
    std::u16string repaired;  // the units with each unpaired surrogate replaced by U+FFFD
    bool unpaired = false;
};

// Picks the shortest form for the value. U+20AC takes the three-byte branch: 0xE0 | 2, 0x80 | 2
// and 0x80 | 0x2C give E2 82 AC.
void AppendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

Encoded ReferenceEncode(const char16_t* units, std::size_t count) {
    Encoded result;
    for (std::size_t i = 0; i < count; ++i) {
        const char16_t unit = units[i];
        // A high surrogate pairs only with the unit right after it. In D800 D83D DE00 the first
        // unit is replaced alone, and the next two still form a pair.
        if (IsHighSurrogate(unit) && i + 1 < count && IsLowSurrogate(units[i + 1])) {
            // The reverse of AppendCodePoint: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            AppendUtf8(result.bytes, 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            result.repaired.push_back(unit);
            result.repaired.push_back(units[i + 1]);
            // Steps over the low half, which would otherwise be seen again as unpaired.
            ++i;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            AppendUtf8(result.bytes, kReplacement);
            result.repaired.push_back(kReplacement);
            result.unpaired = true;
        } else {
            AppendUtf8(result.bytes, unit);
            result.repaired.push_back(unit);
        }
    }
    return result;
}

// The four-iterator form of std::equal compares the lengths too, so a result that is only a prefix
// fails, and embedded zeros count like any other unit.
bool Same(const UTF16String& text, const std::u16string& expected) {
    return std::equal(text.begin(), text.end(), expected.begin(), expected.end());
}

bool Same(const UTF8String& text, const std::string& expected) {
    return std::equal(text.begin(), text.end(), expected.begin(), expected.end());
}

bool Same(const UTF8String& text, const char* bytes, std::size_t size) {
    return std::equal(text.begin(), text.end(), bytes, bytes + size);
}

UnicodeErrorCode ErrorFor(bool malformed) {
    return malformed ? zuvcore::utility::kUnicodeMalformedInput : zuvcore::utility::kUnicodeNoError;
}

// Checks the UTF-8 side: decoding against the reference, then the way back, then the plain ASCII
// widening. The input is copied to a block of exactly size bytes with no terminator, so a
// conversion that looked for one would read past the allocation.
void CheckUtf8Input(const std::uint8_t* data, std::size_t size) {
    const std::unique_ptr<char[]> bytes(new char[size]);
    std::copy(data, data + size, bytes.get());
    const Decoded expected = ReferenceDecode(data, size);

    UnicodeErrorCode error = kUnset;
    const UTF16String units = zuvcore::utility::UTF8to16(bytes.get(), size, &error);
    ZUVUNITTESTING_FUZZ_CHECK(Same(units, expected.units));
    ZUVUNITTESTING_FUZZ_CHECK(error == ErrorFor(expected.malformed));
    // The error pointer may be null, and the overload taking a string must agree with the one
    // taking a pointer and a size.
    ZUVUNITTESTING_FUZZ_CHECK(zuvcore::utility::UTF8to16(bytes.get(), size, nullptr) == units);
    error = kUnset;
    ZUVUNITTESTING_FUZZ_CHECK(zuvcore::utility::UTF8to16(UTF8String(bytes.get(), size), &error) == units);
    ZUVUNITTESTING_FUZZ_CHECK(error == ErrorFor(expected.malformed));
    // Holds in this direction only, since valid input may contain U+FFFD as well.
    if (expected.malformed) {
        ZUVUNITTESTING_FUZZ_CHECK(units.find(kReplacement) != UTF16String::npos);
    }

    // Decoding never yields an unpaired surrogate, so encoding its result always succeeds; valid input
    // comes back byte for byte, repaired input decodes to the same units again.
    error = kUnset;
    const UTF8String back = zuvcore::utility::UTF16to8(units, &error);
    ZUVUNITTESTING_FUZZ_CHECK(error == zuvcore::utility::kUnicodeNoError);
    if (!expected.malformed) {
        ZUVUNITTESTING_FUZZ_CHECK(Same(back, bytes.get(), size));
    } else {
        error = kUnset;
        ZUVUNITTESTING_FUZZ_CHECK(zuvcore::utility::UTF8to16(back, &error) == units);
        ZUVUNITTESTING_FUZZ_CHECK(error == zuvcore::utility::kUnicodeNoError);
    }

    // AsciiToUTF16 gets arbitrary bytes here, not just ASCII, and must give one unit per byte. The
    // comparison uses the unsigned data, so a byte E9 has to become 00E9 and not a sign-extended
    // FFE9.
    const UTF16String widened = zuvcore::utility::AsciiToUTF16(bytes.get(), size);
    ZUVUNITTESTING_FUZZ_CHECK(widened.size() == size);
    for (std::size_t i = 0; i < size; ++i) {
        ZUVUNITTESTING_FUZZ_CHECK(widened[i] == data[i]);
    }
}

void CheckUtf16Input(const std::uint8_t* data, std::size_t size) {
    // The bytes as little-endian code units; a last odd byte is left out.
    const std::size_t count = size / 2;
    const std::unique_ptr<UTF16Char[]> units(new UTF16Char[count]);
    for (std::size_t i = 0; i < count; ++i) {
        // The bytes 3D D8 become the unit D83D.
        units[i] = static_cast<UTF16Char>(data[2 * i] | (data[2 * i + 1] << 8));
    }
    const Encoded expected = ReferenceEncode(units.get(), count);

    UnicodeErrorCode error = kUnset;
    const UTF8String bytes = zuvcore::utility::UTF16to8(units.get(), count, &error);
    ZUVUNITTESTING_FUZZ_CHECK(Same(bytes, expected.bytes));
    ZUVUNITTESTING_FUZZ_CHECK(error == ErrorFor(expected.unpaired));
    ZUVUNITTESTING_FUZZ_CHECK(zuvcore::utility::UTF16to8(units.get(), count, nullptr) == bytes);
    error = kUnset;
    ZUVUNITTESTING_FUZZ_CHECK(zuvcore::utility::UTF16to8(UTF16String(units.get(), count), &error) == bytes);
    ZUVUNITTESTING_FUZZ_CHECK(error == ErrorFor(expected.unpaired));

    // Appending keeps what the string held before.
    UTF8String appended("x");
    // The return value reports unpaired surrogates, but the text is appended either way, with the
    // same replacements as in bytes.
    ZUVUNITTESTING_FUZZ_CHECK(zuvcore::utility::AppendUTF16to8(units.get(), count, appended) == !expected.unpaired);
    ZUVUNITTESTING_FUZZ_CHECK(appended.size() == bytes.size() + 1 && appended[0] == 'x' &&
                              appended.compare(1, UTF8String::npos, bytes) == 0);

    // The ASCII prefix is narrowed into a buffer of exactly one byte per unit, and not one unit further.
    const std::unique_ptr<char[]> narrow(new char[count]);
    const std::size_t narrowed = zuvcore::utility::NarrowAsciiPrefix(units.get(), count, narrow.get());
    // With no unit of 0x80 or above, find_if returns the end and the prefix is the whole count.
    const std::size_t asciiPrefix = static_cast<std::size_t>(
        std::find_if(units.get(), units.get() + count, [](UTF16Char unit) { return unit >= 0x80; }) - units.get());
    ZUVUNITTESTING_FUZZ_CHECK(narrowed == asciiPrefix);
    // Each ASCII unit encodes to one byte, so the expected UTF-8 starts with exactly this prefix
    // and is at least as long.
    ZUVUNITTESTING_FUZZ_CHECK(std::equal(narrow.get(), narrow.get() + narrowed, expected.bytes.begin()));

    // The round trip is compared with repaired, not with the original units: replacements are
    // valid UTF-8, so they decode without an error and stay U+FFFD.
    error = kUnset;
    ZUVUNITTESTING_FUZZ_CHECK(Same(zuvcore::utility::UTF8to16(bytes, &error), expected.repaired));
    ZUVUNITTESTING_FUZZ_CHECK(error == zuvcore::utility::kUnicodeNoError);
}

}  // namespace

// Gives the same bytes to both directions, once as UTF-8 and once as UTF-16 units, so one corpus
// serves both. An empty input goes through both checks with zero-length arrays.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckUtf8Input(data, size);
    CheckUtf16Input(data, size);
    return 0;
}
