// The line end of every line the library writes.
#ifndef ZUVUNITTESTING_LINEEND_H
#define ZUVUNITTESTING_LINEEND_H

#include <zuvunittesting/Export.h>

namespace zuvcore {
// Declared, not defined: a writer of lines has its stream, and with it the stream's header.
class UTF16OutputStream;
}  // namespace zuvcore

namespace zuvunittesting {

// Writes CR LF as one string, then flushes the stream: out << LineEnd.
ZUVUNITTESTING_API zuvcore::UTF16OutputStream& LineEnd(zuvcore::UTF16OutputStream& out);

}  // namespace zuvunittesting

#endif
