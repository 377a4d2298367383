// Conversions between ASCII, UTF-8 and UTF-16 text.
#ifndef ZUVCORE_TEXTCONVERSION_H
#define ZUVCORE_TEXTCONVERSION_H

#include <cstddef>

#include "zuvcore/Export.h"
#include "zuvcore/UTF16String.h"

namespace zuvcore {
namespace utility {

// Outcome of a conversion, reported through an optional pointer.
enum UnicodeErrorCode {
    kUnicodeNoError = 0,
    // The input held malformed sequences, each replaced by U+FFFD.
    kUnicodeMalformedInput = 1,
};

// One code unit per byte, of the byte's value (0x00 to 0xFF); exactly length bytes are read.
ZUVCORE_API UTF16String AsciiToUTF16(const char* text, std::size_t length);

// Decodes UTF-8. Each malformed sequence (a stray continuation byte, a truncated, overlong or surrogate
// sequence, a code point above U+10FFFF) becomes one U+FFFD per maximal ill-formed subpart, and
// *error (when error is not null) is set to kUnicodeMalformedInput, else to kUnicodeNoError. Never
// reads past the input.
ZUVCORE_API UTF16String UTF8to16(const UTF8String& text, UnicodeErrorCode* error);
ZUVCORE_API UTF16String UTF8to16(const char* text, std::size_t length, UnicodeErrorCode* error);

// Encodes UTF-16 as UTF-8. An unpaired surrogate becomes U+FFFD (EF BF BD) and sets *error as above.
ZUVCORE_API UTF8String UTF16to8(const UTF16String& text, UnicodeErrorCode* error);
ZUVCORE_API UTF8String UTF16to8(const UTF16Char* text, std::size_t length, UnicodeErrorCode* error);
// Appends the UTF-8 form of the code units to out; returns false when an unpaired surrogate was met.
ZUVCORE_API bool AppendUTF16to8(const UTF16Char* text, std::size_t length, UTF8String& out);
// Narrows the leading ASCII units of text (those below U+0080, which UTF-8 keeps as they are) to one
// byte each into out, which has room for length bytes. Returns how many it narrowed: length, or the
// position of the first unit that is not ASCII.
ZUVCORE_API std::size_t NarrowAsciiPrefix(const UTF16Char* text, std::size_t length, char* out);

}  // namespace utility
}  // namespace zuvcore

#endif
