// The test that is running: its path and context, and the failures its non-fatal checks collect.
#ifndef ZUVUNITTESTING_SRC_RUNNINGTEST_H
#define ZUVUNITTESTING_SRC_RUNNINGTEST_H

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

// The runner announces each test here for the length of its body; checks on any thread then add
// their failures. Begin and Close cost a few atomic operations, so a test that fails no check pays
// no lock.
class RunningTest {
public:
    // From now on failures belong to the test of this full path, run with this context; both must
    // live until Close. Failures left over from an earlier test are dropped.
    static void Begin(const UTF16String& testPath, TestContext& context) noexcept;
    // No test is running any more: checks that fail from now on find no test (and throw), and every
    // failure added before has landed when Close returns. Closing twice is harmless.
    static void Close() noexcept;
    // Whether a failure was added since Begin.
    static bool HasFailures() noexcept;
    // Takes the failures added since Begin, in the order they were added.
    static std::vector<UTF16String> TakeFailures();

    // The running test's display name (its full path without the root component), or false when no
    // test is running.
    static bool DisplayName(UTF16String& name);
    // The running test's context, or null.
    static TestContext* Context() noexcept;
    // Takes the failure line over for the running test; false, leaving line alone, when no test is
    // running.
    static bool Add(UTF16String& line);
};

}  // namespace internal
}  // namespace zuvunittesting

#endif
