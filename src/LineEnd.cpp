// The library's line end: CR LF written as one piece, then a flush.
#include "zuvunittesting/LineEnd.h"

namespace zuvunittesting {

zuvcore::UTF16OutputStream& LineEnd(zuvcore::UTF16OutputStream& out) {
    // One formatted insertion of both units keeps CR and LF together for streams that split text at
    // write boundaries, and uses up a field width still pending, as any inserted string does.
    static constexpr zuvcore::UTF16Char kCrLf[3] = {u'\r', u'\n', 0};
    out << kCrLf;
    return out.flush();
}

}  // namespace zuvunittesting
