// The library's line end: CR LF written as one piece, then a flush.
#include <zuvunittesting/LineEnd.h>

#include <zuvcore/UTF16Stream.h>

namespace zuvunittesting {

zuvcore::UTF16OutputStream& LineEnd(zuvcore::UTF16OutputStream& out) {
    // Both units go in one piece, which keeps CR and LF together for streams that split text at write
    // boundaries. A field width still pending pads the line end, as it would any inserted string;
    // without one, the unformatted write is the same text for less.
    static constexpr zuvcore::UTF16Char kCrLf[3] = {u'\r', u'\n', 0};
    if (out.width() == 0) {
        out.write(kCrLf, 2);
    } else {
        out << kCrLf;
    }
    return out.flush();
}

}  // namespace zuvunittesting
