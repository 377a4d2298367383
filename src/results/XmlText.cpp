// Escaping of UTF-8 text for XML 1.0 element content and attribute values.
#include "results/XmlText.h"

#include <cstddef>

namespace zuvunittesting {
namespace reports {
namespace internal {

namespace {

void AppendEscaped(std::string& out, const std::string& utf8, bool attribute) {
    out.reserve(out.size() + utf8.size());
    const std::size_t size = utf8.size();
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char byte = static_cast<unsigned char>(utf8[i]);
        switch (byte) {
            case '&':
                out += "&amp;";
                continue;
            case '<':
                out += "&lt;";
                continue;
            case '>':
                // Always, so that "]]>" never appears in character data.
                out += "&gt;";
                continue;
            case '\r':
                out += "&#13;";
                continue;
            case '"':
                out += attribute ? "&quot;" : "\"";
                continue;
            case '\t':
                out += attribute ? "&#9;" : "\t";
                continue;
            case '\n':
                out += attribute ? "&#10;" : "\n";
                continue;
            default:
                break;
        }
        if (byte < 0x20) {
            // U+2400 + byte: E2 90 80..9F.
            out += '\xE2';
            out += '\x90';
            out += static_cast<char>(0x80 + byte);
            continue;
        }
        // U+FFFE and U+FFFF (EF BF BE, EF BF BF) are the only other characters that XML 1.0 excludes
        // and well-formed UTF-8 can hold.
        if (byte == 0xEF && i + 2 < size && static_cast<unsigned char>(utf8[i + 1]) == 0xBF &&
            (static_cast<unsigned char>(utf8[i + 2]) & 0xFE) == 0xBE) {
            out += "\xEF\xBF\xBD";
            i += 2;
            continue;
        }
        out += static_cast<char>(byte);
    }
}

}  // namespace

void AppendXmlText(std::string& out, const std::string& utf8) {
    AppendEscaped(out, utf8, false);
}

void AppendXmlAttribute(std::string& out, const std::string& utf8) {
    AppendEscaped(out, utf8, true);
}

}  // namespace internal
}  // namespace reports
}  // namespace zuvunittesting
