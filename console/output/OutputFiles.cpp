// Whole writes of a descriptor, the reports of lost output, and the write rule of a descriptor.
#include "output/OutputFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "output/OutputGathering.h"

namespace zuvconsole {

namespace {

std::atomic<int> gDiagnosticDescriptor{-1};

int DiagnosticDescriptor() noexcept {
    const int descriptor = gDiagnosticDescriptor.load();
    return descriptor >= 0 ? descriptor : STDERR_FILENO;
}

}  // namespace

void SetDiagnosticDescriptor(int descriptor) noexcept {
    gDiagnosticDescriptor.store(descriptor);
}

bool WriteAll(int descriptor, const char* bytes, std::size_t count) noexcept {
    while (count != 0) {
        const ssize_t result = ::write(descriptor, bytes, count);
        if (result < 0 && errno == EINTR) {
            continue;
        }
        // A write that takes nothing would make the retry spin.
        if (result <= 0) {
            return false;
        }
        bytes += result;
        count -= static_cast<std::size_t>(result);
    }
    return true;
}

void ReportOutputError(int error) noexcept {
    char line[256];
    const int length =
        std::snprintf(line, sizeof line, "zuvconsole: cannot write the output: %s\n", std::strerror(error));
    if (length > 0) {
        // A longer text of the error is cut at the end of the buffer.
        const std::size_t count = static_cast<std::size_t>(length);
        WriteAll(DiagnosticDescriptor(), line, count < sizeof line ? count : sizeof line - 1);
    }
}

void ReportOutputLost(std::size_t bytes) noexcept {
    char line[96];
    const int length = std::snprintf(line, sizeof line, "zuvconsole: %zu bytes of the output were lost\n", bytes);
    if (length > 0) {
        WriteAll(DiagnosticDescriptor(), line, static_cast<std::size_t>(length));
    }
}

WriteRule ChooseWriteRule(int descriptor, bool lineWrites) {
    struct stat status {};
    if (lineWrites || ::isatty(descriptor) != 0 || ::fstat(descriptor, &status) != 0) {
        return WriteRule::kEveryFlush;
    }
    struct stat null {};
    if (S_ISCHR(status.st_mode) && ::stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) &&
        null.st_rdev == status.st_rdev) {
        return WriteRule::kFully;
    }
    return WriteRule::kBeforeOthers;
}

}  // namespace zuvconsole
