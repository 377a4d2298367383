// The line end of every line the library writes.
#ifndef ZUVUNITTESTING_LINEEND_H
#define ZUVUNITTESTING_LINEEND_H

#include <zuvcore/UTF16Stream.h>

#include <zuvunittesting/Export.h>

namespace zuvunittesting {

// Writes CR LF as one string, then flushes the stream: out << LineEnd.
ZUVUNITTESTING_API zuvcore::UTF16OutputStream& LineEnd(zuvcore::UTF16OutputStream& out);

}  // namespace zuvunittesting

#endif
