// Whole reads and writes of a descriptor, with async-signal-safe calls only, and its write rule.
#include "output/OutputFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "output/OutputGathering.h"

namespace zuvconsole {

namespace {

// Repeats transfer(bytes, count, at) over what is left until all count bytes have gone, past
// EINTR; false on an error, and on a transfer that moves nothing, which retrying would make spin.
template <class Byte, class Transfer>
bool TransferAll(Byte* bytes, std::size_t count, off_t at, Transfer transfer) noexcept {
    while (count != 0) {
        const ssize_t result = transfer(bytes, count, at);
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

}  // namespace

bool WriteAll(int descriptor, const char* bytes, std::size_t count) noexcept {
    return TransferAll(bytes, count, 0, [descriptor](const char* from, std::size_t size, off_t /*at*/) {
        return ::write(descriptor, from, size);
    });
}

bool PwriteAll(int descriptor, const char* bytes, std::size_t count, off_t at) noexcept {
    return TransferAll(bytes, count, at, [descriptor](const char* from, std::size_t size, off_t offset) {
        return ::pwrite(descriptor, from, size, offset);
    });
}

bool PreadAll(int descriptor, char* bytes, std::size_t count, off_t at) noexcept {
    return TransferAll(bytes, count, at, [descriptor](char* into, std::size_t size, off_t offset) {
        return ::pread(descriptor, into, size, offset);
    });
}

WriteRule ChooseWriteRule(int descriptor, bool lineWrites) {
    struct stat status {};
    if (lineWrites || ::isatty(descriptor) != 0 || ::fstat(descriptor, &status) != 0) {
        return WriteRule::kEveryFlush;
    }
    if (S_ISREG(status.st_mode)) {
        const int flags = ::fcntl(descriptor, F_GETFL);
        if (flags < 0 || (flags & O_APPEND) != 0 || ::lseek(descriptor, 0, SEEK_CUR) < 0) {
            return WriteRule::kEveryFlush;
        }
        return WriteRule::kFile;
    }
    struct stat null {};
    if (S_ISCHR(status.st_mode) && ::stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) &&
        null.st_rdev == status.st_rdev) {
        return WriteRule::kFully;
    }
    return WriteRule::kBeforeOthers;
}

}  // namespace zuvconsole
