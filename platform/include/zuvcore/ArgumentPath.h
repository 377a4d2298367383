// The file path that a console command's argument names, with the bytes that the user typed.
#ifndef ZUVCORE_ARGUMENTPATH_H
#define ZUVCORE_ARGUMENTPATH_H

#include <string>

#include "zuvcore/Export.h"
#include "zuvcore/UTF16String.h"

namespace zuvcore {
namespace console {

// The path that text, the end of the argument of the command executing on this thread, names: its
// bytes as the console line held them (ArgumentBytes), so that a file name that is not UTF-8 is found
// and made as typed. Throws std::invalid_argument, its message led by command, when the path holds a
// NUL byte, which no file name can hold (a system call would stop at it and use another file).
ZUVCORE_API std::string ArgumentPath(const UTF16String& text, const char* command);

}  // namespace console
}  // namespace zuvcore

#endif
