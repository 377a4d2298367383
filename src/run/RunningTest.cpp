// RunningTest: the running test's identity and its collected failures, shared by all threads.
#include "run/RunningTest.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include <zuvcore/TextConversion.h>
#include <zuvunittesting/TestThreads.h>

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
    // Counts the bodies begun, so that a thread can tell its own test from a later one; written
    // before testPath, so a reader that sees a path sees its generation.
    std::atomic<std::uint64_t> generation{0};
    // The thread of the latest Begin; never reset, so that it keeps its old contract between tests.
    std::atomic<std::thread::id> runner{};
    std::atomic<int> adders{0};
    std::atomic<bool> hasFailures{false};
    // The generation of the latest test that a fatal check failed.
    std::atomic<std::uint64_t> fatalGeneration{0};
    std::atomic<std::size_t> strays{0};
    std::mutex lock;
    std::vector<UTF16String> failures;
};

State state;
// Begin stores the runner's id once per test: a plain store, no lock.
static_assert(std::atomic<std::thread::id>::is_always_lock_free, "a thread id is stored without a lock");

// The test that a thread other than the runner's belongs to: the one running when it first failed.
struct ThreadOwner {
    std::uint64_t generation = 0;
    UTF16String displayName;
};

}  // namespace

thread_local ThreadOwner owner;

namespace {

// Counts a reader of the running test for the length of its use of it.
class Announced {
public:
    Announced() noexcept { state.adders.fetch_add(1); }
    Announced(const Announced&) = delete;
    Announced& operator=(const Announced&) = delete;
    ~Announced() { state.adders.fetch_sub(1); }
};

UTF16String DisplayNameOf(const UTF16String& path) {
    const std::size_t separator = path.find(u'.');
    return separator == UTF16String::npos ? path : path.substr(separator + 1);
}

}  // namespace

void RunningTest::Begin(const UTF16String& testPath, TestContext& context) noexcept {
    if (state.hasFailures.load(std::memory_order_acquire)) {
        // Failures of an earlier test that nobody took; they are not this test's.
        std::lock_guard<std::mutex> guard(state.lock);
        state.failures.clear();
        state.hasFailures.store(false, std::memory_order_release);
    }
    state.context.store(&context, std::memory_order_release);
    state.runner.store(std::this_thread::get_id(), std::memory_order_relaxed);
    // Only the runner's thread writes the generation: no read-modify-write needed.
    state.generation.store(state.generation.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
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

void RunningTest::MarkFatal(std::uint64_t generation) noexcept {
    const Announced announced;
    if (state.testPath.load() != nullptr && state.generation.load(std::memory_order_relaxed) == generation) {
        state.fatalGeneration.store(generation);
    }
}

bool RunningTest::HasFatalFailure() noexcept {
    const Announced announced;
    const std::uint64_t generation = state.generation.load(std::memory_order_relaxed);
    return state.testPath.load() != nullptr && state.fatalGeneration.load() == generation;
}

bool RunningTest::HasAnyFailure() noexcept {
    const Announced announced;
    return state.testPath.load() != nullptr && (state.hasFailures.load(std::memory_order_acquire) || HasFatalFailure());
}

bool RunningTest::DisplayName(UTF16String& name) {
    const Announced announced;
    const UTF16String* path = state.testPath.load();
    if (path == nullptr) {
        return false;
    }
    name = DisplayNameOf(*path);
    return true;
}

TestContext* RunningTest::Context() noexcept {
    return state.context.load(std::memory_order_acquire);
}

TestContext* RunningTest::ContextOnRunner() noexcept {
    // The runner's own thread stored both, so it reads them as it left them.
    TestContext* context = state.context.load(std::memory_order_acquire);
    const bool onRunner = state.runner.load(std::memory_order_relaxed) == std::this_thread::get_id();
    return onRunner ? context : nullptr;
}

Attribution RunningTest::Attribute(bool binds) {
    Attribution attribution;
    // Held while the path is read, so that the test cannot end (and the next begin) meanwhile.
    const Announced announced;
    const UTF16String* path = state.testPath.load();
    const bool onRunner = state.runner.load(std::memory_order_relaxed) == std::this_thread::get_id();
    const std::uint64_t generation = state.generation.load(std::memory_order_relaxed);
    if (path != nullptr && onRunner) {
        attribution.charge = Charge::kRunnerThread;
        attribution.displayName = DisplayNameOf(*path);
        attribution.generation = generation;
        return attribution;
    }
    if (generation == 0 || (path == nullptr && onRunner)) {
        return attribution;
    }
    if (path != nullptr && owner.generation == 0 && binds) {
        // Its first failure: a thread that the running test's body started, as far as can be known.
        owner.displayName = DisplayNameOf(*path);
        owner.generation = generation;
    }
    attribution.displayName = owner.displayName;
    attribution.generation = owner.generation;
    attribution.charge = path != nullptr && owner.generation == generation ? Charge::kOtherThread : Charge::kStray;
    return attribution;
}

bool RunningTest::Add(UTF16String& line, std::uint64_t generation) {
    const Announced announced;
    if (state.testPath.load() == nullptr || state.generation.load(std::memory_order_relaxed) != generation) {
        return false;
    }
    std::lock_guard<std::mutex> guard(state.lock);
    state.failures.push_back(std::move(line));
    state.hasFailures.store(true, std::memory_order_release);
    return true;
}

bool RunningTest::Add(UTF16String& line) {
    return Add(line, state.generation.load(std::memory_order_relaxed));
}

void RunningTest::ReportStray(const UTF16String& line) noexcept {
    ReportStray("zuvunittesting: stray failure from a thread whose test is not running: ", line);
}

void RunningTest::ReportStray(const char* prefix, const UTF16String& line) noexcept {
    state.strays.fetch_add(1);
    try {
        const zuvcore::UTF8String bytes = zuvcore::utility::UTF16to8(line, nullptr);
        std::string text = prefix;
        text.append(bytes.data(), bytes.size());
        text += '\n';
        // One write under the stream's lock, so that lines of several threads stay whole.
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
    } catch (...) {  // NOLINT(bugprone-empty-catch): counted; a line that does not fit in memory is lost.
    }
}

std::size_t RunningTest::TakeStrayCount() noexcept {
    return state.strays.exchange(0);
}

}  // namespace internal

TestOwner TestOwner::OfThisThread() {
    TestOwner found;
    const internal::Attribution attribution = internal::RunningTest::Attribute(false);
    // A thread whose test has ended hands that test on, so that the threads it starts are strays too.
    if (attribution.charge != internal::Charge::kOutsideRun && attribution.generation != 0) {
        found.generation_ = attribution.generation;
        found.displayName_ = attribution.displayName;
    }
    return found;
}

OwnedBy::OwnedBy(const TestOwner& owner) {
    before_.generation_ = internal::owner.generation;
    before_.displayName_ = std::move(internal::owner.displayName);
    internal::owner.generation = owner.generation_;
    internal::owner.displayName = owner.displayName_;
}

OwnedBy::~OwnedBy() {
    internal::owner.generation = before_.generation_;
    internal::owner.displayName = std::move(before_.displayName_);
}

}  // namespace zuvunittesting
