// The golden transcripts' module of threads that outlive their test: one that fails once the run has
// ended, one that fails while a later test runs (a plain thread that failed in its own test before,
// and one given its test by ForThisTest), and a fatal check on a thread of the body. None may end
// the console, and no later test may be blamed.
// Failure messages carry line numbers of this file: after editing it, rewrite the expected files with
// ZUV_GOLDEN_UPDATE=1 ctest -L golden and review their diff.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <zuvunittesting/TestDriver.h>
#include <zuvunittesting/TestListener.h>
#include <zuvunittesting/TestThreads.h>
#include <zuvunittesting/Testing.h>

namespace {

using zuvunittesting::TestDriver;
using zuvunittesting::TestListener;

// The steps by which a leftover thread and the tests and runs after its own take turns.
class Steps {
public:
    void Reach(int step) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            reached_ = step;
        }
        changed_.notify_all();
    }
    // A generous bound, so that a fault shows as a failure rather than a hang.
    bool Await(int step) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return reached_ >= step; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int reached_ = 0;
};

Steps afterRun;
Steps laterTest;
std::thread leftover;

// Lets the leftover thread go once the run of its test is over, and waits for it to have failed, so
// that its failures come between the runs.
class RunEnds : public TestListener {
public:
    void OnRunEnd(const zuvunittesting::RunEndEvent&) override {
        if (armed) {
            armed = false;
            afterRun.Reach(1);
            afterRun.Await(2);
        }
    }
    bool armed = false;
};

RunEnds runEnds;

struct Install {
    Install() { TestDriver::AddListener(&runEnds); }
    ~Install() {
        TestDriver::RemoveListener(&runEnds);
        if (leftover.joinable()) {
            leftover.join();
        }
    }
};
const Install install;

}  // namespace

// Reaches the step when the thread ends, however it ends.
struct ReachesAtEnd {
    Steps& steps;
    int step;
    ~ReachesAtEnd() { steps.Reach(step); }
};

// Its thread fails a check and a fatal check after the run has ended.
ZUV_TEST(Threads, OutlivesItsRun) {
    runEnds.armed = true;
    leftover = std::thread([] {
        const ReachesAtEnd done{afterRun, 2};
        if (afterRun.Await(1)) {
            ZUV_CHECK_EQUAL(2 + 2, 5) << "after the run";
            ZUV_REQUIRE(false) << "ends only this thread";
            ZUV_FAIL_CHECK("never reached");
        }
    });
}

// A test of the next run, which the leftover thread's failures do not touch.
ZUV_TEST(Threads, NextRun) {
    leftover.join();
}

// Its thread fails once while it runs, and again while the next test runs.
ZUV_TEST(Charged, First) {
    leftover = std::thread([] {
        ZUV_CHECK(false) << "while its own test runs";
        laterTest.Reach(1);
        if (laterTest.Await(2)) {
            ZUV_CHECK(false) << "while a later test runs";
        }
        laterTest.Reach(3);
    });
    ZUV_REQUIRE(laterTest.Await(1));
}

// Not blamed for the thread of the test before.
ZUV_TEST(Charged, Second) {
    laterTest.Reach(2);
    ZUV_REQUIRE(laterTest.Await(3));
    leftover.join();
}

// Its thread, given its test, first fails while the next test runs.
ZUV_TEST(Charged, HandsItsTestOn) {
    leftover = std::thread(zuvunittesting::ForThisTest([] {
        if (laterTest.Await(4)) {
            ZUV_CHECK(false) << "given its test, first failing while a later test runs";
        }
        laterTest.Reach(5);
    }));
}

// Not blamed for that thread either.
ZUV_TEST(Charged, NotBlamed) {
    laterTest.Reach(4);
    ZUV_REQUIRE(laterTest.Await(5));
    leftover.join();
}

// A fatal check on a thread of the body: the test fails, the thread ends, the body goes on.
ZUV_TEST(Charged, RequireOnAThread) {
    bool reached = false;
    std::thread worker([&reached] {
        ZUV_REQUIRE_EQUAL(1, 2) << "on a thread";
        reached = true;
    });
    worker.join();
    ZUV_CHECK(!reached);
}
