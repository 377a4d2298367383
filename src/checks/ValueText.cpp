// The out-of-line writers of value texts: numbers, characters, quoted text, addresses and bytes.
#include <zuvunittesting/ValueText.h>

#include <charconv>
#include <cstdio>
#include <sstream>

#include <zuvcore/TextConversion.h>

namespace zuvunittesting {
namespace value {

namespace {

// One flag per thread, so a FullTexts on one thread does not change the texts written on another.
thread_local bool eliding = true;

// digits is a minimum width filled with zeros, not a limit: 10 with two digits gives 0A, and 0x123
// with two digits still gives 123. The buffer holds the 16 digits of a 64-bit value and the
// terminator.
void AppendHex(std::string& out, unsigned long value, int digits) {
    char text[20];
    std::snprintf(text, sizeof text, "%0*lX", digits, value);
    out += text;
}

// The escape of a character that is not written as it is, or null.
const char* SimpleEscape(char32_t code, char quote) {
    switch (code) {
        case U'\n':
            return "\\n";
        case U'\r':
            return "\\r";
        case U'\t':
            return "\\t";
        case U'\0':
            return "\\0";
        case U'\\':
            return "\\\\";
        default:
            break;
    }
    // Only the quote that encloses the text needs an escape: a double quote inside single quotes
    // is left to the caller to write as it is.
    if (code == static_cast<char32_t>(quote)) {
        return quote == '"' ? "\\\"" : "\\'";
    }
    return nullptr;
}

// The length of the valid UTF-8 sequence at text[0], or 0.
std::size_t Utf8Length(std::string_view text) {
    // text must not be empty, because the lead byte is read before any size test.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t code = 0;
    // The ranges leave out bytes that cannot start a valid sequence: 0x80 to 0xBF are continuation
    // bytes, 0xC0 and 0xC1 would only begin overlong forms, and 0xF5 upwards would exceed
    // U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused before the loop reads its missing
    // bytes.
    if (text.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
        // Each continuation byte adds its low six bits. For E2 82 AC the code goes from 0x02 to
        // 0x82 to 0x20AC.
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // Overlong forms, surrogates and values beyond U+10FFFF are not UTF-8.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    // E0 80 AF decodes to 0x2F, which is too small for three bytes, and ED A0 80 decodes to the
    // surrogate 0xD800. Both return 0.
    if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
        return 0;
    }
    return length;
}

template <class Number>
void AppendNumber(std::string& out, Number value) {
    char text[64];
    // to_chars writes no terminating null, so the end pointer sets the length. It ignores the
    // locale and gives a floating value the shortest digits that read back as the same value. The
    // longest integer here, -9223372036854775808, takes 20 characters.
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
    out.append(text, end.ptr);
}

}  // namespace

bool Eliding() noexcept {
    return eliding;
}

// The former value is kept instead of assuming true, so the end of a nested FullTexts does not
// switch eliding back on for the outer one. Objects must end in reverse order, on the thread that
// made them.
FullTexts::FullTexts() noexcept : wasEliding_(eliding) {
    eliding = false;
}

FullTexts::~FullTexts() {
    eliding = wasEliding_;
}

void AppendSigned(std::string& out, long long value) {
    AppendNumber(out, value);
}

void AppendUnsigned(std::string& out, unsigned long long value) {
    AppendNumber(out, value);
}

void AppendFloating(std::string& out, float value) {
    // Stays a float down to to_chars: 0.1f gives 0.1, whereas widened to double it would give
    // 0.10000000149011612.
    AppendNumber(out, value);
}

void AppendFloating(std::string& out, double value) {
    AppendNumber(out, value);
}

void AppendFloating(std::string& out, long double value) {
    AppendNumber(out, value);
}

void AppendCharacter(std::string& out, const char* prefix, char32_t code) {
    out += prefix;
    out += '\'';
    if (const char* escape = SimpleEscape(code, '\'')) {
        out += escape;
    } else if (code >= 0x20 && code < 0x7F) {
        out += static_cast<char>(code);
    } else if (code <= 0xFF && prefix[0] == '\0') {
        out += "\\x";
        AppendHex(out, code, 2);
    } else if (code <= 0xFFFF) {
        out += "\\u";
        AppendHex(out, code, 4);
    } else {
        out += "\\U";
        AppendHex(out, code, 8);
    }
    out += '\'';
}

// Readable UTF-8 stays readable and broken bytes stay visible: the bytes 61 FF 0A come out as
// "a\xFF\n".
void AppendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (const char* escape = SimpleEscape(byte, '"')) {
            out += escape;
            ++i;
        } else if (byte >= 0x20 && byte < 0x7F) {
            out += static_cast<char>(byte);
            ++i;
        } else if (const std::size_t length = byte >= 0x80 ? Utf8Length(text.substr(i)) : 0) {
            // The sequence is copied whole, and i must skip all of it, or its continuation bytes
            // would be taken for stray ones.
            out.append(text.data() + i, length);
            i += length;
        } else {
            // Control characters, 0x7F and bytes outside a valid sequence end up here. Only one
            // byte is consumed, so a valid character right after a broken byte is still
            // recognised.
            out += "\\x";
            AppendHex(out, byte, 2);
            ++i;
        }
    }
    out += '"';
}

void AppendQuoted(std::string& out, std::u16string_view text) {
    out += "u\"";
    for (char16_t unit : text) {
        if (const char* escape = SimpleEscape(unit, '"')) {
            out += escape;
        } else if (unit >= 0x20 && unit < 0x7F) {
            out += static_cast<char>(unit);
        } else {
            out += "\\u";
            AppendHex(out, unit, 4);
        }
    }
    out += '"';
}

void AppendQuoted(std::string& out, const char* text, std::size_t size) {
    AppendQuoted(out, std::string_view(text, size));
}

void AppendQuoted(std::string& out, const char16_t* text, std::size_t size) {
    AppendQuoted(out, std::u16string_view(text, size));
}

void AppendQuotedC(std::string& out, const char* text) {
    // A null pointer is written without quotes, which tells it apart from a string that contains
    // the word. It must be caught here, since building a view reads up to the terminator.
    if (text == nullptr) {
        out += "nullptr";
    } else {
        AppendQuoted(out, std::string_view(text));
    }
}

void AppendQuotedC(std::string& out, const char16_t* text) {
    if (text == nullptr) {
        out += "nullptr";
    } else {
        AppendQuoted(out, std::u16string_view(text));
    }
}

void AppendRaw(std::string& out, const char* text, std::size_t size) {
    out.append(text, size);
}

void AppendRaw(std::string& out, const char* text) {
    out += text;
}

void AppendElision(std::string& out, std::size_t skipped) {
    // The leading comma continues a list that already has an element: 5 skipped gives ", ...5
    // more...".
    out += ", ...";
    AppendUnsigned(out, skipped);
    out += " more...";
}

void AppendPointer(std::string& out, const void* pointer) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", pointer);
    out += text;
}

void AppendBytes(std::string& out, const void* object, std::size_t size) {
    const unsigned char* bytes = static_cast<const unsigned char*>(object);
    out += '<';
    AppendUnsigned(out, size);
    out += size == 1 ? " byte:" : " bytes:";
    for (std::size_t i = 0; i < size; ++i) {
        // Cuts only when at least two bytes would be hidden. This does not depend on Eliding().
        if (size > 2 * kShownAtEachEnd + 1 && i == kShownAtEachEnd) {
            out += " ...";
            // Stops one short of the tail because continue still runs ++i. If kShownAtEachEnd were
            // 3 and size 10, bytes 0 to 2 are written, i becomes 6, and the loop resumes with
            // bytes 7 to 9.
            i = size - kShownAtEachEnd - 1;
            continue;
        }
        out += ' ';
        AppendHex(out, bytes[i], 2);
    }
    out += '>';
}

void AppendStreamed(std::string& out, void (*write)(std::ostream&, const void*), const void* object) {
    // A new stream has default formatting, and out is touched only after write has returned, so an
    // exception from write leaves it unchanged.
    std::ostringstream stream;
    write(stream, object);
    out += stream.str();
}

void AppendUtf16(std::string& out, const char16_t* text, std::size_t size) {
    // Converts to UTF-8 without adding quotes or escapes, unlike AppendQuoted.
    const zuvcore::UTF8String bytes = zuvcore::utility::UTF16to8(text, size, nullptr);
    out.append(bytes.data(), bytes.size());
}

void AppendUtf16(std::string& out, std::u16string_view text) {
    AppendUtf16(out, text.data(), text.size());
}

}  // namespace value
}  // namespace zuvunittesting
