// RunningTest: the running test's identity and its collected failures, shared by all threads.
#include "run/RunningTest.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>

namespace zuvunittesting {
namespace internal {

namespace {

// The runner's thread publishes the running test; checks on any thread read it and add failures.
// Close and the adders meet like the two sides of Dekker's algorithm (all sequentially consistent):
// an adder announces itself, then reads the path; Close clears the path, then waits for announced
// adders. So every failure either lands before Close returns or sees that no test is running, and the
// runner's thread pays no lock for a test that fails no check.
struct State {
    std::atomic<const UTF16String*> testPath{nullptr};
    std::atomic<TestContext*> context{nullptr};
    std::atomic<int> adders{0};
    std::atomic<bool> hasFailures{false};
    std::mutex lock;
    std::vector<UTF16String> failures;
};

State state;

// Counts a reader of the running test for the length of its use of it.
class Announced {
public:
    Announced() noexcept { state.adders.fetch_add(1); }
    Announced(const Announced&) = delete;
    Announced& operator=(const Announced&) = delete;
    ~Announced() { state.adders.fetch_sub(1); }
};

}  // namespace

void RunningTest::Begin(const UTF16String& testPath, TestContext& context) noexcept {
    if (state.hasFailures.load(std::memory_order_acquire)) {
        // Failures of an earlier test that nobody took; they are not this test's.
        std::lock_guard<std::mutex> guard(state.lock);
        state.failures.clear();
        state.hasFailures.store(false, std::memory_order_release);
    }
    state.context.store(&context, std::memory_order_release);
    state.testPath.store(&testPath);
}

void RunningTest::Close() noexcept {
    if (state.testPath.exchange(nullptr) == nullptr) {
        return;
    }
    state.context.store(nullptr, std::memory_order_release);
    while (state.adders.load() != 0) {
        std::this_thread::yield();
    }
}

bool RunningTest::HasFailures() noexcept {
    return state.hasFailures.load(std::memory_order_acquire);
}

std::vector<UTF16String> RunningTest::TakeFailures() {
    std::lock_guard<std::mutex> guard(state.lock);
    std::vector<UTF16String> taken;
    taken.swap(state.failures);
    state.hasFailures.store(false, std::memory_order_release);
    return taken;
}

bool RunningTest::DisplayName(UTF16String& name) {
    const Announced announced;
    const UTF16String* path = state.testPath.load();
    if (path == nullptr) {
        return false;
    }
    const std::size_t separator = path->find(u'.');
    name = separator == UTF16String::npos ? *path : path->substr(separator + 1);
    return true;
}

TestContext* RunningTest::Context() noexcept {
    return state.context.load(std::memory_order_acquire);
}

bool RunningTest::Add(UTF16String& line) {
    const Announced announced;
    if (state.testPath.load() == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> guard(state.lock);
    state.failures.push_back(std::move(line));
    state.hasFailures.store(true, std::memory_order_release);
    return true;
}

}  // namespace internal
}  // namespace zuvunittesting
