// Whole reads and writes of a descriptor, with async-signal-safe calls only.
#include "OutputFiles.h"

#include <unistd.h>

#include <cerrno>

namespace zuvconsole {

bool WriteAll(int descriptor, const char* bytes, std::size_t count) noexcept {
    while (count != 0) {
        const ssize_t result = ::write(descriptor, bytes, count);
        if (result < 0 && errno == EINTR) {
            continue;
        }
        if (result <= 0) {
            // Also a descriptor that takes nothing: retrying it would spin forever.
            return false;
        }
        bytes += result;
        count -= static_cast<std::size_t>(result);
    }
    return true;
}

bool PwriteAll(int descriptor, const char* bytes, std::size_t count, off_t at) noexcept {
    while (count != 0) {
        const ssize_t result = ::pwrite(descriptor, bytes, count, at);
        if (result < 0 && errno == EINTR) {
            continue;
        }
        if (result <= 0) {
            return false;
        }
        bytes += result;
        at += result;
        count -= static_cast<std::size_t>(result);
    }
    return true;
}

bool PreadAll(int descriptor, char* bytes, std::size_t count, off_t at) noexcept {
    while (count != 0) {
        const ssize_t result = ::pread(descriptor, bytes, count, at);
        if (result < 0 && errno == EINTR) {
            continue;
        }
        if (result <= 0) {
            return false;
        }
        bytes += result;
        at += result;
        count -= static_cast<std::size_t>(result);
    }
    return true;
}

}  // namespace zuvconsole
