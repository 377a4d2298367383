// Whole reads and writes of a descriptor, with async-signal-safe calls only, and its write rule.
#include "OutputFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "OutputGathering.h"

namespace zuvconsole {

// A count of zero succeeds without a call. After false, part of the bytes may already have been
// written.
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
        // pwrite neither uses nor moves the descriptor's own offset, so the position is advanced
        // by hand.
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
        // The end of the file before count bytes is a failure: 100 bytes asked at offset 50 of a
        // 120-byte file give 70, then 0, then false.
        if (result <= 0) {
            return false;
        }
        bytes += result;
        at += result;
        count -= static_cast<std::size_t>(result);
    }
    return true;
}

WriteRule ChooseWriteRule(int descriptor, bool lineWrites) {
    struct stat status {};
    // The rule that flushes every time is also the fallback when the descriptor cannot be
    // examined.
    if (lineWrites || ::isatty(descriptor) != 0 || ::fstat(descriptor, &status) != 0) {
        return WriteRule::kEveryFlush;
    }
    if (S_ISREG(status.st_mode)) {
        // A regular file qualifies for kFile only if it can seek and is not in append mode, where
        // Linux's pwrite ignores the offset and writes at the end.
        const int flags = ::fcntl(descriptor, F_GETFL);
        if (flags < 0 || (flags & O_APPEND) != 0 || ::lseek(descriptor, 0, SEEK_CUR) < 0) {
            return WriteRule::kEveryFlush;
        }
        return WriteRule::kFile;
    }
    // The null device is recognised by its device number, so it does not matter how the descriptor
    // was opened.
    struct stat null {};
    if (S_ISCHR(status.st_mode) && ::stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) &&
        null.st_rdev == status.st_rdev) {
        return WriteRule::kFully;
    }
    // What remains is, for example, pipes, sockets and character devices that are neither a
    // terminal nor /dev/null.
    return WriteRule::kBeforeOthers;
}

}  // namespace zuvconsole
