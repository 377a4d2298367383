// The library's own use of the failure reports: the line of an exception that escaped a test body.
#ifndef ZUVUNITTESTING_SRC_CHECKREPORT_H
#define ZUVUNITTESTING_SRC_CHECKREPORT_H

#include <string>

#include <zuvcore/UTF16String.h>

namespace zuvunittesting {
namespace check {

// The failure line for the exception being handled: its type (demangled) and what() for a standard
// exception, the place given (a test's definition) and the running test's name. Call it only from
// inside a handler.
zuvcore::UTF16String EscapedExceptionLine(const char* file, long line);

// What the exception in flight is: its type and what() for a standard exception ("a TestFailure",
// "an exception of an unknown type"). Call it only from inside a handler.
std::string DescribeCurrentException();

}  // namespace check
}  // namespace zuvunittesting

#endif
