// Threads that a test body starts: whose test their checks belong to, carried over to the thread.
#ifndef ZUVUNITTESTING_TESTTHREADS_H
#define ZUVUNITTESTING_TESTTHREADS_H

#include <cstdint>
#include <functional>
#include <thread>
#include <type_traits>
#include <utility>

#include <zuvcore/UTF16String.h>

#include <zuvunittesting/Export.h>

namespace zuvunittesting {

// The test that checks belong to, taken on one thread to be handed to another. A plain thread's
// checks belong to the test that was running when the thread first failed one; a thread that gets
// its owner from the body that starts it belongs to that body's test from its first check on, so
// that a failure after that test has ended is a stray failure (standard error), never a later
// test's.
class ZUVUNITTESTING_API TestOwner {
public:
    // None: checks go by the plain thread's rule.
    TestOwner() = default;
    // The test that the calling thread's checks belong to now: the running test on the thread that
    // runs it, the owner that a thread was given or found; none outside a run.
    static TestOwner OfThisThread();

    // Whether it names a test.
    explicit operator bool() const noexcept { return generation_ != 0; }

private:
    friend class OwnedBy;
    std::uint64_t generation_ = 0;
    zuvcore::UTF16String displayName_;
};

// For its life, checks on the calling thread belong to owner (none: the plain rule); then again to
// whom they belonged before.
class ZUVUNITTESTING_API OwnedBy {
public:
    explicit OwnedBy(const TestOwner& owner);
    OwnedBy(const OwnedBy&) = delete;
    OwnedBy& operator=(const OwnedBy&) = delete;
    ~OwnedBy();

private:
    TestOwner before_;
};

// The display name (Suite.Name, without the root) of the test whose body is running in this process,
// into name; false, leaving name alone, when none is. Also in a worker of a parallel run, where the
// run's listener events are told in the console's process instead.
ZUVUNITTESTING_API bool RunningTestName(zuvcore::UTF16String& name);

// function, wrapped so that wherever it runs its checks belong to the test running where ForThisTest
// was called: std::thread worker(zuvunittesting::ForThisTest([&] { ZUV_CHECK(Ready()); }));
// Also for a task handed to a thread that serves several tests (a pool): pool.Post(ForThisTest(task)).
template <class Function>
auto ForThisTest(Function function) {
    return [owner = TestOwner::OfThisThread(), function = std::move(function)](auto&&... arguments) mutable {
        const OwnedBy ownedBy(owner);
        return function(std::forward<decltype(arguments)>(arguments)...);
    };
}

namespace check {
// Runs body(state) as a TestThread's function: a fatal check ends it after recording its failure, and
// an exception that escapes it is recorded as a failure ("exception escaped a TestThread: ...").
ZUVUNITTESTING_API void RunThreadBody(void (*body)(void*), void* state);
}  // namespace check

// A std::thread for a test body's work: its checks belong to the test running where it was made (as
// with ForThisTest); a fatal check on it (ZUV_REQUIRE...) records its failure and ends only its
// function, by an exception that the thread catches (a catch (...) on the way that does not rethrow
// lets the function go on); any other exception that escapes the function is recorded as a failure of
// that test instead of ending the process. Unlike std::thread, destroying or assigning to a joinable
// TestThread joins it first.
class TestThread {
public:
    TestThread() noexcept = default;
    // Starts function(arguments...) on a new thread; function and arguments are copied or moved there.
    template <class Function, class... Arguments,
              class = std::enable_if_t<!std::is_same_v<std::decay_t<Function>, TestThread>>>
    explicit TestThread(Function&& function, Arguments&&... arguments)
        : thread_(&TestThread::Run<std::decay_t<Function>, std::decay_t<Arguments>...>, TestOwner::OfThisThread(),
                  std::forward<Function>(function), std::forward<Arguments>(arguments)...) {}
    TestThread(TestThread&&) noexcept = default;
    TestThread& operator=(TestThread&& other) noexcept {
        if (thread_.joinable()) {
            thread_.join();
        }
        thread_ = std::move(other.thread_);
        return *this;
    }
    ~TestThread() {
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    bool joinable() const noexcept { return thread_.joinable(); }
    std::thread::id get_id() const noexcept { return thread_.get_id(); }
    std::thread::native_handle_type native_handle() { return thread_.native_handle(); }
    // As std::thread's: throws std::system_error when the thread is not joinable.
    void join() { thread_.join(); }
    void detach() { thread_.detach(); }
    void swap(TestThread& other) noexcept { thread_.swap(other.thread_); }

private:
    template <class Function, class... Arguments>
    static void Run(TestOwner owner, Function function, Arguments... arguments) {
        const OwnedBy ownedBy(owner);
        auto body = [&function, &arguments...] { std::invoke(std::move(function), std::move(arguments)...); };
        check::RunThreadBody([](void* state) { (*static_cast<decltype(body)*>(state))(); }, &body);
    }

    std::thread thread_;
};

}  // namespace zuvunittesting

#endif
