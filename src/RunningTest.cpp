// RunningTest: the running test's identity and its collected failures, shared by all threads.
#include "RunningTest.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace zuvunittesting {
namespace internal {

namespace {

// Holds one process-wide state through which the thread running a test and threads reporting into
// it meet. Begin publishes the test, Add collects failure lines while a path is set, TakeFailures
// hands them over and End withdraws the test. The lock guards the failure list and keeps the path
// from being withdrawn while it is in use.
struct State {
    std::atomic<const UTF16String*> testPath{nullptr};
    std::atomic<TestContext*> context{nullptr};
    // Written under the lock; read without it on the runner's thread, which only needs to know
    // whether it must take the lock at all.
    std::atomic<bool> hasFailures{false};
    std::mutex lock;
    std::vector<UTF16String> failures;
};

State& GetState() {
    static State state;
    return state;
}

}  // namespace

void RunningTest::Begin(const UTF16String& testPath, TestContext& context) noexcept {
    State& state = GetState();
    // Leftover failures must not be charged to the new test; with none flagged, the lock is
    // skipped.
    if (state.hasFailures.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> guard(state.lock);
        state.failures.clear();
        state.hasFailures.store(false, std::memory_order_release);
    }
    state.context.store(&context, std::memory_order_release);
    state.testPath.store(&testPath, std::memory_order_release);
}

void RunningTest::End() noexcept {
    State& state = GetState();
    // Waits for an Add or DisplayName in progress, so neither still reads the caller's path string
    // once End has returned.
    std::lock_guard<std::mutex> guard(state.lock);
    state.testPath.store(nullptr, std::memory_order_release);
    state.context.store(nullptr, std::memory_order_release);
}

bool RunningTest::HasFailures() noexcept {
    return GetState().hasFailures.load(std::memory_order_acquire);
}

std::vector<UTF16String> RunningTest::TakeFailures() {
    State& state = GetState();
    std::lock_guard<std::mutex> guard(state.lock);
    std::vector<UTF16String> taken;
    taken.swap(state.failures);
    state.hasFailures.store(false, std::memory_order_release);
    return taken;
}

bool RunningTest::DisplayName(UTF16String& name) {
    State& state = GetState();
    std::lock_guard<std::mutex> guard(state.lock);
    const UTF16String* path = state.testPath.load(std::memory_order_acquire);
    if (path == nullptr) {
        return false;
    }
    // Drops the first path segment: "root.Math.Add" gives "Math.Add"; a path without a dot is
    // copied whole.
    const std::size_t separator = path->find(u'.');
    name = separator == UTF16String::npos ? *path : path->substr(separator + 1);
    return true;
}

TestContext* RunningTest::Context() noexcept {
    return GetState().context.load(std::memory_order_acquire);
}

bool RunningTest::Add(UTF16String& line) {
    State& state = GetState();
    std::lock_guard<std::mutex> guard(state.lock);
    // A null path means no test is running; the line is then refused and left unmoved for the
    // caller.
    if (state.testPath.load(std::memory_order_relaxed) == nullptr) {
        return false;
    }
    state.failures.push_back(std::move(line));
    state.hasFailures.store(true, std::memory_order_release);
    return true;
}

}  // namespace internal
}  // namespace zuvunittesting
