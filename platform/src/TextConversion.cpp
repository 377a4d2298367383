// Conversions between ASCII, UTF-8 and UTF-16 text, strict in what they accept.
#include "zuvcore/TextConversion.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zuvcore {
namespace utility {

namespace {

constexpr UTF16Char kReplacementCharacter = 0xFFFD;

// Bytes in a block that the ASCII fast paths test at once.
constexpr std::size_t kBlockBytes = sizeof(std::uint64_t);
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

bool IsAsciiBlock(const unsigned char* bytes) {
    std::uint64_t block;
    std::memcpy(&block, bytes, kBlockBytes);
    return (block & kHighBits) == 0;
}

constexpr std::size_t kUnitsPerBlock = sizeof(std::uint64_t) / sizeof(UTF16Char);
#if defined(__SSE2__)
constexpr std::size_t kUnitsPerVector = sizeof(__m128i) / sizeof(UTF16Char);
#endif
constexpr std::uint64_t kNonAsciiUnitBits = 0xFF80FF80FF80FF80ULL;

bool IsAsciiUnitBlock(const UTF16Char* units) {
    std::uint64_t block;
    std::memcpy(&block, units, sizeof block);
    return (block & kNonAsciiUnitBits) == 0;
}

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Decodes one sequence that starts with a non-ASCII byte at bytes[0]. On success stores the code
// point and returns the sequence length. On failure returns the negated length of the maximal
// ill-formed subpart (at least 1), which the caller replaces with one U+FFFD.
int DecodeSequence(const unsigned char* bytes, std::size_t available, char32_t& codePoint) {
    const unsigned char lead = bytes[0];
    int length;
    // The range that the second byte must fall in; it is narrower than 80..BF after the leads whose
    // sequences could otherwise be overlong (E0, F0), surrogates (ED) or above U+10FFFF (F4).
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    char32_t value;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0) {
            secondLow = 0xA0;
        } else if (lead == 0xED) {
            secondHigh = 0x9F;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0) {
            secondLow = 0x90;
        } else if (lead == 0xF4) {
            secondHigh = 0x8F;
        }
    } else {
        // A continuation byte without a lead, or a byte that never occurs in UTF-8 (C0, C1, F5..FF).
        return -1;
    }

    if (available < 2 || bytes[1] < secondLow || bytes[1] > secondHigh) {
        return -1;
    }
    value = (value << 6) | (bytes[1] & 0x3F);
    for (int i = 2; i < length; ++i) {
        if (static_cast<std::size_t>(i) >= available || !IsContinuation(bytes[i])) {
            return -i;
        }
        value = (value << 6) | (bytes[i] & 0x3F);
    }
    codePoint = value;
    return length;
}

void Widen(const unsigned char* bytes, std::size_t count, UTF16Char* out) {
    for (std::size_t i = 0; i != count; ++i) {
        out[i] = bytes[i];
    }
}

}  // namespace

std::size_t NarrowAsciiPrefix(const UTF16Char* units, std::size_t length, char* out) {
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen units a step while the text is long enough, then eight, then one by one: a console line
    // is mostly ASCII (bench/run.sh: instructions per test).
    const __m128i highBits = _mm_set1_epi16(static_cast<short>(0xFF80));
    for (; i + 2 * kUnitsPerVector <= length; i += 2 * kUnitsPerVector) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i + kUnitsPerVector));
        const __m128i high = _mm_and_si128(_mm_or_si128(first, second), highBits);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF) {
            break;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(first, second));
    }
    for (; i + kUnitsPerVector <= length; i += kUnitsPerVector) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        const __m128i high = _mm_and_si128(block, highBits);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF) {
            break;
        }
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(block, block));
    }
#endif
    for (; i < length && units[i] < 0x80; ++i) {
        out[i] = static_cast<char>(units[i]);
    }
    return i;
}

UTF16String AsciiToUTF16(const char* text, std::size_t length) {
    // Built from the byte range: one allocation of the exact size, each byte widened as it is
    // copied, without first filling the string with zeros.
    const auto* const bytes = reinterpret_cast<const unsigned char*>(text);
    return UTF16String(bytes, bytes + length);
}

UTF16String UTF8to16(const UTF8String& text, UnicodeErrorCode* error) {
    return UTF8to16(text.data(), text.size(), error);
}

UTF16String UTF8to16(const char* text, std::size_t length, UnicodeErrorCode* error) {
    const auto* const bytes = reinterpret_cast<const unsigned char*>(text);
    std::size_t ascii = 0;
    while (length - ascii >= kBlockBytes && IsAsciiBlock(bytes + ascii)) {
        ascii += kBlockBytes;
    }
    while (ascii != length && bytes[ascii] < 0x80) {
        ++ascii;
    }
    if (ascii == length) {
        // ASCII text, the usual name or path: one allocation of its size, each byte widened as it is
        // copied, instead of a string of the largest size filled with zeros and cut down after
        // (bench/run.sh: instructions per registered case).
        if (error != nullptr) {
            *error = kUnicodeNoError;
        }
        return UTF16String(bytes, bytes + length);
    }
    UTF16String result;
    bool malformed = false;
    if (length != 0) {
        // Every byte yields at most one code unit: a four-byte sequence yields two.
        result.resize(length);
        const auto* in = reinterpret_cast<const unsigned char*>(text);
        const unsigned char* const end = in + length;
        UTF16Char* const first = &result[0];
        UTF16Char* out = first;
        while (in != end) {
            if (*in < 0x80) {
                // Find the whole ASCII run first, so that widening it is one loop the compiler vectorizes.
                const unsigned char* run = in;
                while (static_cast<std::size_t>(end - run) >= kBlockBytes && IsAsciiBlock(run)) {
                    run += kBlockBytes;
                }
                while (run != end && *run < 0x80) {
                    ++run;
                }
                const auto count = static_cast<std::size_t>(run - in);
                Widen(in, count, out);
                in = run;
                out += count;
                continue;
            }
            char32_t codePoint = 0;
            const int consumed = DecodeSequence(in, static_cast<std::size_t>(end - in), codePoint);
            if (consumed < 0) {
                *out++ = kReplacementCharacter;
                in += -consumed;
                malformed = true;
            } else if (codePoint < 0x10000) {
                *out++ = static_cast<UTF16Char>(codePoint);
                in += consumed;
            } else {
                codePoint -= 0x10000;
                *out++ = static_cast<UTF16Char>(0xD800 + (codePoint >> 10));
                *out++ = static_cast<UTF16Char>(0xDC00 + (codePoint & 0x3FF));
                in += consumed;
            }
        }
        result.resize(static_cast<std::size_t>(out - first));
    }
    if (error != nullptr) {
        *error = malformed ? kUnicodeMalformedInput : kUnicodeNoError;
    }
    return result;
}

bool AppendUTF16to8(const UTF16Char* text, std::size_t length, UTF8String& out) {
    if (length == 0) {
        return true;
    }
    const std::size_t start = out.size();
    // Every code unit yields at most three bytes: a pair of two yields four.
    if (length > (out.max_size() - start) / 3) {
        throw std::length_error("zuvcore::utility::AppendUTF16to8: text too long");
    }
    // Room for one byte per unit first: nearly all text is ASCII, which then needs neither the
    // worst-case room nor the final shrink.
    out.resize(start + length);
    const std::size_t ascii = NarrowAsciiPrefix(text, length, &out[0] + start);
    if (ascii == length) {
        return true;
    }
    out.resize(start + ascii + 3 * (length - ascii));
    auto* const first = reinterpret_cast<unsigned char*>(&out[0]);
    unsigned char* next = first + start + ascii;
    const UTF16Char* in = text + ascii;
    const UTF16Char* const end = text + length;
    bool wellFormed = true;
    while (in != end) {
#if defined(__SSE2__)
        // Eight ASCII units at a time narrowed in one step: console text is mostly ASCII.
        while (static_cast<std::size_t>(end - in) >= kUnitsPerVector) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
            const __m128i high = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80)));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF) {
                break;
            }
            _mm_storel_epi64(reinterpret_cast<__m128i*>(next), _mm_packus_epi16(units, units));
            in += kUnitsPerVector;
            next += kUnitsPerVector;
        }
#endif
        while (static_cast<std::size_t>(end - in) >= kUnitsPerBlock && IsAsciiUnitBlock(in)) {
            for (std::size_t i = 0; i != kUnitsPerBlock; ++i) {
                next[i] = static_cast<unsigned char>(in[i]);
            }
            in += kUnitsPerBlock;
            next += kUnitsPerBlock;
        }
        if (in == end) {
            break;
        }
        const char32_t unit = *in++;
        if (unit < 0x80) {
            *next++ = static_cast<unsigned char>(unit);
        } else if (unit < 0x800) {
            *next++ = static_cast<unsigned char>(0xC0 | (unit >> 6));
            *next++ = static_cast<unsigned char>(0x80 | (unit & 0x3F));
        } else if (unit < 0xD800 || unit > 0xDFFF) {
            *next++ = static_cast<unsigned char>(0xE0 | (unit >> 12));
            *next++ = static_cast<unsigned char>(0x80 | ((unit >> 6) & 0x3F));
            *next++ = static_cast<unsigned char>(0x80 | (unit & 0x3F));
        } else if (unit <= 0xDBFF && in != end && *in >= 0xDC00 && *in <= 0xDFFF) {
            const char32_t codePoint = 0x10000 + ((unit - 0xD800) << 10) + (*in++ - 0xDC00);
            *next++ = static_cast<unsigned char>(0xF0 | (codePoint >> 18));
            *next++ = static_cast<unsigned char>(0x80 | ((codePoint >> 12) & 0x3F));
            *next++ = static_cast<unsigned char>(0x80 | ((codePoint >> 6) & 0x3F));
            *next++ = static_cast<unsigned char>(0x80 | (codePoint & 0x3F));
        } else {
            // An unpaired high or low surrogate: U+FFFD.
            *next++ = 0xEF;
            *next++ = 0xBF;
            *next++ = 0xBD;
            wellFormed = false;
        }
    }
    out.resize(static_cast<std::size_t>(next - first));
    return wellFormed;
}

UTF8String UTF16to8(const UTF16Char* text, std::size_t length, UnicodeErrorCode* error) {
    UTF8String result;
    const bool wellFormed = AppendUTF16to8(text, length, result);
    if (error != nullptr) {
        *error = wellFormed ? kUnicodeNoError : kUnicodeMalformedInput;
    }
    return result;
}

UTF8String UTF16to8(const UTF16String& text, UnicodeErrorCode* error) {
    return UTF16to8(text.data(), text.size(), error);
}

}  // namespace utility
}  // namespace zuvcore
