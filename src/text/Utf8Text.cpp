// Insertion of UTF-8 text into UTF-16 streams.
#include <zuvunittesting/Utf8Text.h>

#include <zuvcore/TextConversion.h>
#include <zuvcore/UTF16Stream.h>

namespace zuvunittesting {

zuvcore::UTF16OutputStream& operator<<(zuvcore::UTF16OutputStream& out, Utf8 text) {
    return out << zuvcore::utility::UTF8to16(text.text.data(), text.text.size(), nullptr);
}

}  // namespace zuvunittesting
