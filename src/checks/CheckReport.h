// The library's own use of the failure reports: the line of an exception that escaped a test body,
// and the row that a row case's body runs with.
#ifndef ZUVUNITTESTING_SRC_CHECKS_CHECKREPORT_H
#define ZUVUNITTESTING_SRC_CHECKS_CHECKREPORT_H

#include <string>

#include <zuvcore/UTF16String.h>
#include <zuvunittesting/ValueAppend.h>

namespace zuvunittesting {
namespace check {

// The failure line for the exception being handled: its type (demangled) and what() for a standard
// exception, the place given (a test's definition) and the running test's name. Call it only from
// inside a handler.
zuvcore::UTF16String EscapedExceptionLine(const char* file, long line);

// The row of the row case that runs on this thread, for the length of this object: every failure
// line composed on the thread meanwhile shows it as "; row: <text>", its text written by write only
// when a line is composed. The row must outlive this object.
class RowScope {
public:
    RowScope(value::ObjectWriter write, const void* row) noexcept;
    RowScope(const RowScope&) = delete;
    RowScope& operator=(const RowScope&) = delete;
    ~RowScope();

    value::ObjectWriter write;
    const void* row;

private:
    const RowScope* outer_;
};

// What the exception in flight is: its type and what() for a standard exception ("a TestFailure",
// "an exception of an unknown type"). Call it only from inside a handler.
std::string DescribeCurrentException();

}  // namespace check
}  // namespace zuvunittesting

#endif
