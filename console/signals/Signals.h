// zuvconsole's signals: a fatal signal in a test body names the test before the process ends, and
// Ctrl-C during a run stops it after the current test.
#ifndef ZUVCONSOLE_SIGNALS_SIGNALS_H
#define ZUVCONSOLE_SIGNALS_SIGNALS_H

#include <zuvunittesting/TestListener.h>

namespace zuvconsole {

// While it exists (one per process):
// - A fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) writes to standard error, with
//   async-signal-safe calls only, "zuvconsole: fatal signal SIGSEGV in root.Suite.Test after R
//   test(s) run, F failed" (or "outside a test"), after creating the file that TEST_PREMATURE_EXIT_FILE
//   names when it is set (skipped, without blocking, when that is a FIFO or a symbolic link); then the
//   process ends with that signal, so the status shows it.
// - Each run creates the premature-exit file at its start and removes it at its end, and exit()
//   during a run is reported (PrematureExit.h).
// - SIGINT during a run asks the run to stop after the test that is running (the run ends with "Test
//   sequence terminated!" and its summary); a second one during the same run ends the process with
//   SIGINT. Outside runs SIGINT keeps its former handling.
class SignalGuard : private zuvunittesting::TestListener {
public:
    SignalGuard();
    SignalGuard(const SignalGuard&) = delete;
    SignalGuard& operator=(const SignalGuard&) = delete;
    // Restores the former handlers.
    ~SignalGuard() override;

    // Whether SIGINT stopped a run since the guard was made.
    static bool Interrupted();
    // The full path of the test whose body runs now (UTF-8, cut at 4095 bytes), or null.
    static const char* RunningTestPath() noexcept;

private:
    void OnRunStart(const zuvunittesting::RunStartEvent& event) override;
    void OnTestStart(const zuvcore::UTF16String& testPath) override;
    void OnTestEnd(const zuvunittesting::TestResult& result) override;
    void OnRunEnd(const zuvunittesting::RunEndEvent& event) override;
};

}  // namespace zuvconsole

#endif
