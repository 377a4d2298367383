// The file path that a console command's argument names, with the bytes that the user typed.
#include "zuvcore/ArgumentPath.h"

#include <stdexcept>

#include "zuvcore/Console.h"

namespace zuvcore {
namespace console {

std::string ArgumentPath(const UTF16String& text, const char* command) {
    const UTF8String bytes = ArgumentBytes(text);
    if (bytes.find('\0') != UTF8String::npos) {
        throw std::invalid_argument(std::string(command) + ": the path holds a NUL byte, which no file name can hold");
    }
    return std::string(bytes.data(), bytes.size());
}

}  // namespace console
}  // namespace zuvcore
