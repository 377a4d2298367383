// The test that is running: its path and context, and the failures its non-fatal checks collect.
#ifndef ZUVUNITTESTING_SRC_RUN_RUNNINGTEST_H
#define ZUVUNITTESTING_SRC_RUN_RUNNINGTEST_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include <zuvunittesting/TestContext.h>

namespace zuvunittesting {
namespace internal {

// Ends a test without failing it (ZUV_SKIP); caught by the runner. Not a std::exception, so that
// the helpers' handler for escaped standard exceptions lets it pass.
struct SkipSignal {
    // Why the test skipped itself, as the body gave it.
    UTF16String reason;
};

// Ends a listener's call or a TestThread's function after a fatal check whose failure is recorded
// already; caught by the listeners' dispatch and by TestThread. Not a std::exception either.
struct CheckEndSignal {};

// Whom a failed check on the calling thread belongs to.
enum class Charge {
    // The running test, on the thread that runs its body: collected, and a fatal check throws.
    kRunnerThread,
    // The running test, from another thread that its body started: collected, never thrown.
    kOtherThread,
    // A thread whose test has ended (or one that no test is known to own, failing between tests):
    // a stray failure, reported on standard error and counted, never thrown.
    kStray,
    // No test has run in the process, or the thread that runs tests fails between them: thrown, as
    // checks called outside any run have always been.
    kOutsideRun,
};

struct Attribution {
    Charge charge = Charge::kOutsideRun;
    // The test the failure is shown under: its display name, or empty when no test is known.
    UTF16String displayName;
    // The run of one test body that the failure belongs to; for Add.
    std::uint64_t generation = 0;
};

// The runner announces each test here for the length of its body; checks on any thread then add
// their failures. Begin and Close cost a few atomic operations, so a test that fails no check pays
// no lock.
class RunningTest {
public:
    // From now on failures belong to the test of this full path, run with this context; both must
    // live until Close. Failures left over from an earlier test are dropped.
    static void Begin(const UTF16String& testPath, TestContext& context) noexcept;
    // No test is running any more: checks that fail from now on find no test, and every failure
    // added before has landed when Close returns. Closing twice is harmless.
    static void Close() noexcept;
    // Whether a failure was added since Begin.
    static bool HasFailures() noexcept;
    // Takes the failures added since Begin, in the order they were added.
    static std::vector<UTF16String> TakeFailures();

    // Marks the test of generation as failed by a fatal check, when it is the running one.
    static void MarkFatal(std::uint64_t generation) noexcept;
    // Whether the running test has a failure so far (collected, or a fatal one); false when none runs.
    static bool HasAnyFailure() noexcept;
    // Whether the running test has had a fatal failure so far; false when none runs.
    static bool HasFatalFailure() noexcept;

    // The running test's display name (its full path without the root component), or false when no
    // test is running.
    static bool DisplayName(UTF16String& name);
    // The running test's context, or null.
    static TestContext* Context() noexcept;
    // The running test's context when the calling thread is the one that runs its body, else null.
    static TestContext* ContextOnRunner() noexcept;

    // Whom a failure on the calling thread belongs to. A thread other than the runner's belongs to
    // the owner it was given (OwnedBy), or else to the test that was running when it first failed a
    // check (binds), for the rest of its life.
    static Attribution Attribute(bool binds = true);
    // Takes the failure line over for the test of generation; false, leaving line alone, when that
    // test is not running (any more).
    static bool Add(UTF16String& line, std::uint64_t generation);
    // The same for whichever test is running; for the runner's own thread.
    static bool Add(UTF16String& line);
    // Writes "zuvunittesting: stray failure ...: <line>" to standard error and counts it.
    static void ReportStray(const UTF16String& line) noexcept;
    // Writes prefix and the line to standard error and counts it as a stray failure: a failure that
    // belongs to no test (a tear-down's, after the tests it served).
    static void ReportStray(const char* prefix, const UTF16String& line) noexcept;
    // The stray failures reported since the last call.
    static std::size_t TakeStrayCount() noexcept;
};

}  // namespace internal
}  // namespace zuvunittesting

#endif
