// zuvconsole's premature-exit file and its report of exit() during a run.
#include "signals/PrematureExit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "output/OutputGathering.h"
#include "session/ConsoleSession.h"
#include "signals/Signals.h"

namespace zuvconsole {

namespace {

std::string gPath;
// Whether this run created the file (or found it, a regular file), so that its end removes it.
bool gCreated = false;
std::atomic<bool> gRunning{false};
pid_t gConsoleProcess = 0;

std::string Described() {
    return "the premature-exit file \"" + gPath + "\" (TEST_PREMATURE_EXIT_FILE)";
}

void Report(const std::string& message) {
    PushGatheredOutput();
    std::fprintf(stderr, "zuvconsole: %s\n", message.c_str());
    std::fflush(stderr);
}

// exit() and quick_exit() while a run is under way: the run's end never comes, so the process must not
// end as a success.
void OnExitDuringRun(const char* how, int status) {
    if (!gRunning.exchange(false) || ::getpid() != gConsoleProcess) {
        return;
    }
    // The process ends here: its report and the standard streams' buffers go to the output itself.
    EndGatheredCapture();
    const char* test = SignalGuard::RunningTestPath();
    Report(std::string(how) + (test != nullptr ? std::string(" in ") + test : " during the run, outside a test") +
           " ended the process before the run ended");
    if (status == 0) {
        std::fflush(nullptr);
        ::_exit(kExitTestsFailed);
    }
}

void OnExit(int status, void* /*unused*/) {
    OnExitDuringRun(("exit(" + std::to_string(status) + ")").c_str(), status);
}

void OnQuickExit() {
    OnExitDuringRun("quick_exit()", 0);
}

}  // namespace

void PreparePrematureExit() {
    static const bool installed = [] {
        gConsoleProcess = ::getpid();
        // Registered after the gathering stream's handler, so they run before it.
        ::on_exit(&OnExit, nullptr);
        std::at_quick_exit(&OnQuickExit);
        return true;
    }();
    static_cast<void>(installed);
    const char* path = std::getenv("TEST_PREMATURE_EXIT_FILE");
    if (path == nullptr || *path == '\0') {
        return;
    }
    gPath = path;
    struct stat facts {};
    if (::lstat(path, &facts) == 0) {
        if (!S_ISREG(facts.st_mode)) {
            throw std::runtime_error(Described() + " is not a regular file");
        }
    } else if (errno != ENOENT) {
        throw std::runtime_error("cannot use " + Described() + ": " + std::strerror(errno));
    }
}

void PrematureExitRunStarted() noexcept {
    gRunning.store(true);
    gCreated = false;
    if (gPath.empty()) {
        return;
    }
    // A FIFO would block an open without O_NONBLOCK until a reader came.
    const int descriptor = ::open(gPath.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0666);
    const int error = errno;
    struct stat facts {};
    const bool regular = descriptor >= 0 && ::fstat(descriptor, &facts) == 0 && S_ISREG(facts.st_mode);
    if (descriptor >= 0) {
        ::close(descriptor);
    }
    try {
        if (descriptor < 0 && (error == ELOOP || error == ENXIO)) {
            Report(Described() + " is not a regular file");
        } else if (descriptor < 0) {
            Report("cannot create " + Described() + ": " + std::strerror(error));
        } else if (!regular) {
            Report(Described() + " is not a regular file");
        }
    } catch (...) {  // NOLINT(bugprone-empty-catch): without memory for the message, the run goes on.
    }
    gCreated = regular;
}

void PrematureExitRunEnded() noexcept {
    gRunning.store(false);
    struct stat facts {};
    if (gCreated && ::lstat(gPath.c_str(), &facts) == 0 && S_ISREG(facts.st_mode)) {
        ::unlink(gPath.c_str());
    }
    gCreated = false;
}

}  // namespace zuvconsole
