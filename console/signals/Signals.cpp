// zuvconsole's signal handlers. The handlers only read what the listener prepared in plain buffers and
// call write(2), open(2), sigaction(2) and raise(3), which are async-signal-safe, and have the gathered
// console output written (with async-signal-safe calls too) before the process ends.
#include "signals/Signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include <zuvcore/TextConversion.h>
#include <zuvunittesting/TestDriver.h>

#include "output/OutputGathering.h"
#include "signals/PrematureExit.h"

namespace zuvconsole {

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t kFatalCount = sizeof kFatalSignals / sizeof kFatalSignals[0];

// What the handlers may read: written by the run's thread between events, read only by a handler.
char gTestPath[4096];
volatile sig_atomic_t gInTest = 0;
volatile sig_atomic_t gTestsRun = 0;
volatile sig_atomic_t gTestsFailed = 0;
char gPrematureExitFile[4096];
volatile sig_atomic_t gHavePrematureExitFile = 0;

volatile sig_atomic_t gInRun = 0;
volatile sig_atomic_t gStopRequests = 0;
volatile sig_atomic_t gInterrupted = 0;

// The paths of the run's failed tests so far, one a line, for the report at SIGTERM; cut when full.
char gFailedPaths[16 * 1024];
std::size_t gFailedLength = 0;

struct sigaction gFormerFatal[kFatalCount];
struct sigaction gFormerInterrupt;
struct sigaction gFormerTerminate;
// A stack of its own, so that a stack overflow can still be reported.
char gAlternateStack[64 * 1024];

void WriteText(const char* text) {
    std::size_t length = std::strlen(text);
    while (length != 0) {
        const ssize_t written = ::write(STDERR_FILENO, text, length);
        if (written <= 0) {
            return;
        }
        text += written;
        length -= static_cast<std::size_t>(written);
    }
}

// Decimal text of a non-negative number, into a buffer of the caller.
const char* Decimal(long value, char (&buffer)[24]) {
    char* end = buffer + sizeof buffer - 1;
    *end = '\0';
    char* first = end;
    do {
        *--first = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 && first != buffer);
    return first;
}

const char* SignalName(int signal) {
    switch (signal) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGBUS:
            return "SIGBUS";
        case SIGFPE:
            return "SIGFPE";
        case SIGILL:
            return "SIGILL";
        case SIGABRT:
            return "SIGABRT";
        default:
            return "a fatal signal";
    }
}

void OnFatalSignal(int signal) {
    // What the console flushed before the crash stands before the report, as if written at once.
    PushGatheredFromSignal();
    if (gHavePrematureExitFile != 0) {
        // Never blocks (a FIFO put there since the start), never follows a symbolic link.
        const int descriptor =
            ::open(gPrematureExitFile, O_WRONLY | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            ::close(descriptor);
        }
    }
    char run[24];
    char failed[24];
    WriteText("zuvconsole: fatal signal ");
    WriteText(SignalName(signal));
    if (gInTest != 0) {
        WriteText(" in ");
        WriteText(gTestPath);
    } else {
        WriteText(" outside a test");
    }
    WriteText(" after ");
    WriteText(Decimal(gTestsRun, run));
    WriteText(" test(s) run, ");
    WriteText(Decimal(gTestsFailed, failed));
    WriteText(" failed\n");
    // End with the signal itself: its default action, now that the handler is gone (SA_RESETHAND).
    ::raise(signal);
}

// A distributed test runner sends SIGTERM at its time limit (Bazel's TEST_TIMEOUT) and reads the log
// afterwards: it names the test that hung and the summary so far.
void OnTerminate(int /*signal*/) {
    PushGatheredFromSignal();
    char run[24];
    char failed[24];
    WriteText("\nzuvconsole: SIGTERM (a time limit, or the test runner ended the test) ");
    if (gInTest != 0) {
        WriteText("in ");
        WriteText(gTestPath);
    } else {
        WriteText(gInRun != 0 ? "during the run, outside a test" : "outside a run");
    }
    if (gInRun != 0) {
        WriteText("\nzuvconsole: the run so far: ");
        WriteText(Decimal(gTestsRun, run));
        WriteText(" test(s) run, ");
        WriteText(Decimal(gTestsFailed, failed));
        WriteText(" failed");
        if (gFailedLength != 0) {
            WriteText(":\n");
            gFailedPaths[gFailedLength] = '\0';
            WriteText(gFailedPaths);
        } else {
            WriteText("\n");
        }
    } else {
        WriteText("\n");
    }
    // The premature-exit file stays: the run did not end.
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    ::sigaction(SIGTERM, &defaults, nullptr);
    ::raise(SIGTERM);
}

void OnInterrupt(int /*signal*/) {
    if (gInRun == 0 || gStopRequests != 0) {
        // Outside a run this handler is not installed; a second Ctrl-C in one run ends the process.
        PushGatheredFromSignal();
        struct sigaction defaults {};
        defaults.sa_handler = SIG_DFL;
        ::sigaction(SIGINT, &defaults, nullptr);
        ::raise(SIGINT);
        return;
    }
    gStopRequests = 1;
    gInterrupted = 1;
    static const char kMessage[] =
        "\nzuvconsole: interrupted: the run stops after the current test (Ctrl-C again ends it)\n";
    WriteText(kMessage);
}

}  // namespace

SignalGuard::SignalGuard() {
    const char* file = std::getenv("TEST_PREMATURE_EXIT_FILE");
    if (file != nullptr && *file != '\0' && std::strlen(file) < sizeof gPrematureExitFile) {
        std::strcpy(gPrematureExitFile, file);
        gHavePrematureExitFile = 1;
    }
    stack_t stack{};
    stack.ss_sp = gAlternateStack;
    stack.ss_size = sizeof gAlternateStack;
    ::sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_handler = &OnFatalSignal;
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kFatalCount; ++i) {
        ::sigaction(kFatalSignals[i], &action, &gFormerFatal[i]);
    }
    struct sigaction terminate {};
    terminate.sa_handler = &OnTerminate;
    sigemptyset(&terminate.sa_mask);
    ::sigaction(SIGTERM, &terminate, &gFormerTerminate);
    zuvunittesting::TestDriver::AddListener(this);
}

SignalGuard::~SignalGuard() {
    zuvunittesting::TestDriver::RemoveListener(this);
    if (gInRun != 0) {
        // A run that failed before its end (out of memory) never told its listeners.
        ::sigaction(SIGINT, &gFormerInterrupt, nullptr);
        gInRun = 0;
        PrematureExitRunEnded();
    }
    for (std::size_t i = 0; i < kFatalCount; ++i) {
        ::sigaction(kFatalSignals[i], &gFormerFatal[i], nullptr);
    }
    ::sigaction(SIGTERM, &gFormerTerminate, nullptr);
}

bool SignalGuard::Interrupted() {
    return gInterrupted != 0;
}

const char* SignalGuard::RunningTestPath() noexcept {
    return gInTest != 0 ? gTestPath : nullptr;
}

void SignalGuard::OnRunStart(const zuvunittesting::RunStartEvent& /*event*/) {
    gTestsRun = 0;
    gTestsFailed = 0;
    gFailedLength = 0;
    gStopRequests = 0;
    gInRun = 1;
    struct sigaction action {};
    action.sa_handler = &OnInterrupt;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &gFormerInterrupt);
    PrematureExitRunStarted();
}

void SignalGuard::OnTestStart(const zuvcore::UTF16String& testPath) {
    // Made ready now, in UTF-8, for a handler that may not allocate or convert. An ASCII path, the
    // usual one, is narrowed in place without a string (bench/run.sh: instructions per test).
    constexpr std::size_t kRoom = sizeof gTestPath - 1;
    const std::size_t units = testPath.size() < kRoom ? testPath.size() : kRoom;
    std::size_t length = zuvcore::utility::NarrowAsciiPrefix(testPath.data(), units, gTestPath);
    if (length != units) {
        const zuvcore::UTF8String bytes = zuvcore::utility::UTF16to8(testPath, nullptr);
        length = bytes.size() < kRoom ? bytes.size() : kRoom;
        std::memcpy(gTestPath, bytes.data(), length);
    }
    gTestPath[length] = '\0';
    gInTest = 1;
}

void SignalGuard::OnTestEnd(const zuvunittesting::TestResult& result) {
    gInTest = 0;
    ++gTestsRun;
    if (result.outcome != zuvunittesting::TestOutcome::kPassed &&
        result.outcome != zuvunittesting::TestOutcome::kSkipped) {
        ++gTestsFailed;
        // The test's path is ready in UTF-8 since its start; a failure costs one copy of it.
        const std::size_t length = std::strlen(gTestPath);
        if (gFailedLength + length + 6 < sizeof gFailedPaths) {
            std::memcpy(gFailedPaths + gFailedLength, "    ", 4);
            std::memcpy(gFailedPaths + gFailedLength + 4, gTestPath, length);
            gFailedPaths[gFailedLength + 4 + length] = '\n';
            gFailedLength += length + 5;
        }
    }
    if (gStopRequests != 0) {
        StopRun();
    }
}

void SignalGuard::OnRunEnd(const zuvunittesting::RunEndEvent& /*event*/) {
    ::sigaction(SIGINT, &gFormerInterrupt, nullptr);
    gInRun = 0;
    PrematureExitRunEnded();
}

}  // namespace zuvconsole
