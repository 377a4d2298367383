// Test bodies in forked children: a crash or a hang fails only its own test.
#ifndef ZUVUNITTESTING_SRC_RUN_ISOLATION_H
#define ZUVUNITTESTING_SRC_RUN_ISOLATION_H

#include <zuvunittesting/TestContext.h>
#include <zuvunittesting/TestTree.h>

namespace zuvunittesting {
namespace internal {

// Whether bodies run in forked children (TestDriver::SetIsolation).
bool IsolationOn() noexcept;
// The limit in seconds on an isolated body (TestDriver::SetIsolation), 0 for none.
unsigned IsolationTimeout() noexcept;

// Runs the body of testCase in a child forked from this process as it is, and ends here as the body
// ended there: returns, or throws what it threw (TestFailure, TestError, the skip, another exception);
// the failures of its non-fatal checks join this process's running test, its trace text reaches the
// stream it wrote to, and a Stop on the context stops this run. A child that dies by a signal or
// outlives the timeout (then killed) throws a TestFailure naming the signal or the timeout. The child
// leads a process group of its own: its end is awaited, not the end of the pipe that processes the body
// started may share, and the group is killed at the timeout, once the child has ended (what the body
// left running goes with its test) and when this process ends (the child hears of it from the kernel).
void RunIsolated(TestCaseBase& testCase, TestContext& context);

}  // namespace internal
}  // namespace zuvunittesting

#endif
