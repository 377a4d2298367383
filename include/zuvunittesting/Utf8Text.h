// UTF-8 text for the run's trace stream: context.TraceOut() << Utf8("Größe") << LineEnd.
#ifndef ZUVUNITTESTING_UTF8TEXT_H
#define ZUVUNITTESTING_UTF8TEXT_H

#include <cstddef>
#include <string_view>

#include <zuvunittesting/Export.h>

namespace zuvcore {
// Declared, not defined: a writer of lines has its stream, and with it the stream's header.
class UTF16OutputStream;
}  // namespace zuvcore

namespace zuvunittesting {

// A view of UTF-8 text that a UTF-16 stream receives decoded (narrow text inserted directly is
// widened byte by byte). The text must outlive the insertion.
struct Utf8 {
    explicit Utf8(std::string_view utf8) noexcept : text(utf8) {}
    std::string_view text;
};

// Inserts the decoded text, honouring the stream's width and fill like any text insertion.
ZUVUNITTESTING_API zuvcore::UTF16OutputStream& operator<<(zuvcore::UTF16OutputStream& out, Utf8 text);

}  // namespace zuvunittesting

#endif
