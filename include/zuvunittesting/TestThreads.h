// Threads that a test body starts: whose test their checks belong to, carried over to the thread.
#ifndef ZUVUNITTESTING_TESTTHREADS_H
#define ZUVUNITTESTING_TESTTHREADS_H

#include <cstdint>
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

}  // namespace zuvunittesting

#endif
