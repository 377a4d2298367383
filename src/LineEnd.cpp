// The library's line end: CR LF written as one piece, then a flush.
#include "zuvunittesting/LineEnd.h"

namespace zuvunittesting {

zuvcore::UTF16OutputStream& LineEnd(zuvcore::UTF16OutputStream& out) {
    // One unformatted write keeps CR and LF together for streams that split text at write boundaries
    // and leaves any field width set by the caller to the next formatted insertion.
    static constexpr zuvcore::UTF16Char kCrLf[2] = {u'\r', u'\n'};
    out.write(kCrLf, 2);
    return out.flush();
}

}  // namespace zuvunittesting
