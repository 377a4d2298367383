// Contract-violation support: address validity, the contract dialog, debugger detection and break.
#include "zuvcore/Debug.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace zuvcore {
namespace debug {

namespace {

ContractHooks installedHooks;

// -1 until first asked: the environment then decides, unless SetBreakOnContractViolation came first.
std::atomic<int> breakSetting{-1};

bool ShouldBreak() {
    int setting = breakSetting.load();
    if (setting < 0) {
        const char* variable = std::getenv("ZUVCORE_BREAK_ON_CONTRACT");
        const int fromEnvironment = variable != nullptr && std::strcmp(variable, "1") == 0 ? 1 : 0;
        breakSetting.compare_exchange_strong(setting, fromEnvironment);
        setting = breakSetting.load();
    }
    return setting == 1;
}

std::uintptr_t PageSize() {
    static const std::uintptr_t size = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

// The whole text of a file under /proc; false when it cannot be read.
bool ReadProcFile(const char* path, std::string& contents) {
    const int descriptor = ::open(path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    char buffer[4096];
    bool complete = true;
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            complete = false;
            break;
        }
        if (count == 0) {
            break;
        }
        contents.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(descriptor);
    return complete;
}

enum class Probe { kReadable, kUnreadable, kUnavailable };

// Reads one byte of every page of [first, last] through the kernel, which answers EFAULT for memory
// that is not readable instead of faulting as a direct read would.
Probe ProbeReadable(std::uintptr_t first, std::uintptr_t last) {
    constexpr std::size_t kPagesPerCall = 64;
    const std::uintptr_t pageSize = PageSize();
    char sink[kPagesPerCall];
    iovec remote[kPagesPerCall];
    std::uintptr_t address = first;
    bool lastPageQueued = false;
    while (!lastPageQueued) {
        std::size_t count = 0;
        while (count != kPagesPerCall && !lastPageQueued) {
            remote[count].iov_base = reinterpret_cast<void*>(address);
            remote[count].iov_len = 1;
            ++count;
            const std::uintptr_t nextPage = (address & ~(pageSize - 1)) + pageSize;
            // nextPage is 0 after the top page of the address space.
            lastPageQueued = nextPage == 0 || nextPage > last;
            address = nextPage;
        }
        iovec local{sink, count};
        const ssize_t copied = ::process_vm_readv(::getpid(), &local, 1, remote, count, 0);
        if (copied < 0) {
            return errno == EFAULT ? Probe::kUnreadable : Probe::kUnavailable;
        }
        if (static_cast<std::size_t>(copied) != count) {
            return Probe::kUnreadable;
        }
    }
    return Probe::kReadable;
}

// True when [first, last] lies in mappings of this process that are readable (and writable when asked).
bool IsMapped(std::uintptr_t first, std::uintptr_t last, bool writable) {
    std::string maps;
    if (!ReadProcFile("/proc/self/maps", maps)) {
        return false;
    }
    std::uintptr_t covered = first;
    const char* line = maps.c_str();
    while (*line != '\0') {
        // Each line starts "start-end perms ...", addresses in hexadecimal, end exclusive.
        char* cursor = nullptr;
        const std::uintptr_t start = std::strtoull(line, &cursor, 16);
        const std::uintptr_t end = *cursor == '-' ? std::strtoull(cursor + 1, &cursor, 16) : 0;
        const bool readable = cursor[0] == ' ' && cursor[1] == 'r';
        const bool canWrite = readable && cursor[2] == 'w';
        const char* newline = std::strchr(cursor, '\n');
        line = newline == nullptr ? cursor + std::strlen(cursor) : newline + 1;

        if (end <= covered) {
            continue;
        }
        if (start > covered || !readable || (writable && !canWrite)) {
            return false;
        }
        if (end - 1 >= last) {
            return true;
        }
        covered = end;
    }
    return false;
}

}  // namespace

bool IsValidAddressRange(const void* address, std::size_t size, bool writable) {
    if (installedHooks.isValidAddressRange != nullptr) {
        return installedHooks.isValidAddressRange(address, size, writable);
    }
    if (address == nullptr) {
        return false;
    }
    const auto first = reinterpret_cast<std::uintptr_t>(address);
    const std::uintptr_t extent = size == 0 ? 0 : size - 1;
    if (extent > UINTPTR_MAX - first) {
        return false;
    }
    const std::uintptr_t last = first + extent;
    const Probe probe = ProbeReadable(first, last);
    if (probe == Probe::kUnreadable) {
        return false;
    }
    // Only the mappings tell writable memory from read-only memory; they also answer when the kernel
    // refuses the probe (a seccomp filter, say).
    if (writable || probe == Probe::kUnavailable) {
        return IsMapped(first, last, writable);
    }
    return true;
}

bool BreakAfterContractDialog(const char* expression, const char* file, long line) {
    if (installedHooks.breakAfterContractDialog != nullptr) {
        return installedHooks.breakAfterContractDialog(expression, file, line);
    }
    char lineText[24];
    std::snprintf(lineText, sizeof lineText, "%ld", line);

    const char* parts[] = {
        "contract violation: ",
        expression != nullptr ? expression : "(unknown expression)",
        " (",
        file != nullptr ? file : "(unknown file)",
        ":",
        lineText,
        ")\n",
    };
    constexpr std::size_t kPartCount = sizeof parts / sizeof parts[0];
    iovec pieces[kPartCount];
    for (std::size_t i = 0; i != kPartCount; ++i) {
        pieces[i].iov_base = const_cast<char*>(parts[i]);
        pieces[i].iov_len = std::strlen(parts[i]);
    }
    // One call, so that the line is not interleaved with other threads' output.
    while (::writev(STDERR_FILENO, pieces, static_cast<int>(kPartCount)) < 0 && errno == EINTR) {
    }
    return ShouldBreak();
}

bool IsDebuggerAttached() {
    if (installedHooks.isDebuggerAttached != nullptr) {
        return installedHooks.isDebuggerAttached();
    }
    std::string status;
    if (!ReadProcFile("/proc/self/status", status)) {
        return false;
    }
    static const char kField[] = "\nTracerPid:";
    const std::string::size_type field = status.find(kField);
    if (field == std::string::npos) {
        return false;
    }
    return std::strtol(status.c_str() + field + sizeof kField - 1, nullptr, 10) != 0;
}

void DebugBreak() {
    if (installedHooks.debugBreak != nullptr) {
        installedHooks.debugBreak();
        return;
    }
    std::raise(SIGTRAP);
}

void SetBreakOnContractViolation(bool shouldBreak) {
    breakSetting.store(shouldBreak ? 1 : 0);
}

ContractHooks SetContractHooks(const ContractHooks& hooks) {
    const ContractHooks previous = installedHooks;
    installedHooks = hooks;
    return previous;
}

}  // namespace debug
}  // namespace zuvcore
