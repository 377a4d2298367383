// Forked children in process groups of their own: set-up in the child, waiting and reaping in the parent.
#include "run/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include <zuvunittesting/TestContext.h>

namespace zuvunittesting {
namespace internal {

namespace {

// Sent to the child when the process that forked it ends; the child then ends its process group.
const int kParentGone = SIGRTMAX;

void EndOwnGroup(int /*signal*/) {
    ::kill(0, SIGKILL);
}

double Now() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Appends what the pipe holds now; false once every writer has closed it.
bool Drain(int descriptor, std::string& bytes) {
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        if (got > 0) {
            bytes.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0) {
            return false;
        } else if (errno != EINTR) {
            return true;  // EAGAIN: nothing more for now
        }
    }
}

// Whether the child has ended; its zombie stays, so that its pid (and the number of its process group)
// is not given to another process before the group is killed.
bool Ended(pid_t child) {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child;
}

}  // namespace

pid_t ForkWithPipe(TestContext* context, int (&ends)[2], const char* what) {
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        throw std::system_error(errno, std::generic_category(), std::string(what) + ": pipe");
    }
    if (context != nullptr) {
        context->TraceOut().flush();
    }
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        ::close(ends[0]);
        ::close(ends[1]);
        throw std::system_error(error, std::generic_category(), std::string(what) + ": fork");
    }
    return child;
}

void LeadOwnGroup(pid_t parent) noexcept {
    ::setpgid(0, 0);
    struct sigaction action {};
    action.sa_handler = &EndOwnGroup;
    sigemptyset(&action.sa_mask);
    ::sigaction(kParentGone, &action, nullptr);
    ::prctl(PR_SET_PDEATHSIG, kParentGone);
    if (::getppid() != parent) {
        // The parent ended before the request above took effect.
        EndOwnGroup(kParentGone);
    }
}

void RestoreCrashSignals() noexcept {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGINT}) {
        ::sigaction(signal, &action, nullptr);
    }
}

bool WaitForChild(pid_t child, int descriptor, std::string& bytes, unsigned timeoutSeconds) {
    const double deadline = timeoutSeconds == 0 ? 0 : Now() + timeoutSeconds;
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) | O_NONBLOCK);
    // Readable once the child has ended; without it (an old kernel) the child is looked at every 10 ms.
    // (The system call itself: glibc 2.36's <sys/pidfd.h> does not declare its wrapper for C++.)
    const int ending = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    bool pipeOpen = true;
    for (;;) {
        if (Ended(child)) {
            if (pipeOpen) {
                Drain(descriptor, bytes);
            }
            if (ending >= 0) {
                ::close(ending);
            }
            return true;
        }
        int wait = ending >= 0 ? -1 : 10;
        if (deadline != 0) {
            const double left = deadline - Now();
            if (left <= 0) {
                if (ending >= 0) {
                    ::close(ending);
                }
                return false;
            }
            const int leftMilliseconds = static_cast<int>(left * 1000) + 1;
            wait = wait < 0 || leftMilliseconds < wait ? leftMilliseconds : wait;
        }
        pollfd ready[2] = {{ending, POLLIN, 0}, {pipeOpen ? descriptor : -1, POLLIN, 0}};
        if (::poll(ready, 2, wait) > 0 && pipeOpen && ready[1].revents != 0) {
            pipeOpen = Drain(descriptor, bytes);
        }
    }
}

int EndChild(pid_t child, bool finished) noexcept {
    if (!finished) {
        ::kill(-child, SIGKILL);
        ::kill(child, SIGKILL);
    }
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    // What the child left running in its group ends with it.
    ::kill(-child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

bool WriteAll(int descriptor, const char* data, std::size_t size) noexcept {
    while (size != 0) {
        const ssize_t written = ::write(descriptor, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

std::string SignalText(int signal) {
    const char* name = ::sigabbrev_np(signal);
    const char* description = ::sigdescr_np(signal);
    return std::string(name != nullptr ? std::string("SIG") + name : "signal " + std::to_string(signal)) +
           (description != nullptr ? std::string(" (") + description + ")" : std::string());
}

}  // namespace internal
}  // namespace zuvunittesting
