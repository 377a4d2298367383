// The guard around a TestThread's function: a fatal check ends it, an escaped exception is a failure.
#include "checks/TestThreadBody.h"

#include <cxxabi.h>

#include <string>

#include <zuvunittesting/CheckCore.h>
#include <zuvunittesting/TestFailure.h>
#include <zuvunittesting/TestThreads.h>

#include "checks/CheckReport.h"
#include "run/RunningTest.h"

namespace zuvunittesting {
namespace check {

namespace {

thread_local bool inTestThread = false;

// Marks the thread as a TestThread's for the length of its function.
class InThreadBody {
public:
    InThreadBody() noexcept : was_(inTestThread) { inTestThread = true; }
    InThreadBody(const InThreadBody&) = delete;
    InThreadBody& operator=(const InThreadBody&) = delete;
    ~InThreadBody() { inTestThread = was_; }

private:
    bool was_;
};

}  // namespace

bool InTestThread() noexcept {
    return inTestThread;
}

void RunThreadBody(void (*body)(void*), void* state) {
    const InThreadBody marks;
    try {
        body(state);
    } catch (const internal::CheckEndSignal&) {  // NOLINT(bugprone-empty-catch): recorded by its check.
    } catch (abi::__forced_unwind&) {
        // pthread_exit or a cancellation: the thread must go on ending.
        throw;
    } catch (...) {
        const Outcome outcome(std::string("exception escaped a TestThread: ") + DescribeCurrentException());
        const Message noMessage;
        try {
            RecordFailure(outcome, Site{"", 0, "TestThread"}, noMessage);
        } catch (const TestFailure&) {  // NOLINT(bugprone-empty-catch): no run to record it for.
        }
    }
}

}  // namespace check
}  // namespace zuvunittesting
