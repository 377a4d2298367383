// Tests of TestDriver under threads: threads that ask for the driver at once share one driver; a
// watchdog on another thread stops a run.
#include <zuvunittesting/TestDriver.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace zuvunittesting {
namespace {

// Holds every thread back until all have arrived, then lets them go together.
class StartLine {
public:
    explicit StartLine(std::size_t threads) : waiting_(threads) {}

    void ArriveAndWait() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (--waiting_ == 0) {
            released_.notify_all();
            return;
        }
        released_.wait(lock, [this] { return waiting_ == 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    std::size_t waiting_;
};

// Runs call on each of the given number of threads, all released at once, and joins them.
template <class Call>
void RunTogether(std::size_t threads, Call call) {
    StartLine start(threads);
    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < threads; ++i) {
        workers.emplace_back([&start, &call, i] {
            start.ArriveAndWait();
            call(i);
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
}

class TestDriverConcurrencyTest : public ::testing::TestWithParam<std::size_t> {
protected:
    void TearDown() override { TestDriver::Terminate(); }
};

// The program's first round also brings the driver lock into being, with the threads racing for it.
TEST_P(TestDriverConcurrencyTest, ThreadsCallingInstanceFirstTogetherGetOneDriver) {
    const std::size_t threads = GetParam();
    for (int round = 0; round < 50; ++round) {
        TestDriver::Terminate();
        std::vector<TestDriver*> drivers(threads, nullptr);
        RunTogether(threads, [&drivers](std::size_t i) { drivers[i] = TestDriver::Instance(); });

        TestDriver* const survivor = TestDriver::Instance();
        for (std::size_t i = 0; i < threads; ++i) {
            ASSERT_EQ(drivers[i], survivor) << "round " << round << ", thread " << i;
        }
    }
}

TEST_P(TestDriverConcurrencyTest, ThreadsTerminatingTogetherLeaveNoDriverAndNoDeadlock) {
    const std::size_t threads = GetParam();
    for (int round = 0; round < 50; ++round) {
        TestDriver::Instance();
        RunTogether(threads, [](std::size_t) { TestDriver::Terminate(); });
        TestDriver* fresh = TestDriver::Instance();
        ASSERT_NE(fresh, nullptr);
        EXPECT_TRUE(fresh->GetRootSuite().GetChildren().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Threads, TestDriverConcurrencyTest, ::testing::Values(std::size_t{2}, std::size_t{8}));

// A host's watchdog: a listener only for the right to stop runs, from a thread of its own.
class Watchdog : public TestListener {
public:
    static void Stop() { StopRun(); }
};

// How the watchdog stops the run.
enum class StopBy { kListener, kContext };

// Set by the first test once it runs, and by the watchdog's thread once it has stopped the run.
std::promise<void>* gRunning = nullptr;
std::promise<void>* gStopped = nullptr;

void WaitsForTheWatchdog() {
    gRunning->set_value();
    if (gStopped->get_future().wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "the watchdog never stopped the run";
    }
}

void Passes() {}

class WatchdogTest : public ::testing::TestWithParam<StopBy> {
protected:
    void SetUp() override {
        TestDriver* driver = TestDriver::Instance();
        driver->Context().SetTraceOut(stream);
        driver->GetRootSuite().AddTest(new TestFunction(zuvtest::U("First"), &WaitsForTheWatchdog));
        driver->GetRootSuite().AddTest(new TestFunction(zuvtest::U("Second"), &Passes));
    }
    void TearDown() override { TestDriver::Terminate(); }

    zuvtest::RecordingStream stream;
};

TEST_P(WatchdogTest, AStopFromAnotherThreadEndsTheRunAfterTheRunningTest) {
    std::promise<void> running;
    std::promise<void> stopped;
    gRunning = &running;
    gStopped = &stopped;
    std::thread watchdog([&running, &stopped] {
        // Only once the run is under way: its first test is waiting.
        running.get_future().wait();
        if (GetParam() == StopBy::kListener) {
            Watchdog::Stop();
        } else {
            TestDriver::Instance()->Context().Stop();
        }
        stopped.set_value();
    });
    TestDriver::Instance()->Run(UTF16String());
    watchdog.join();
    EXPECT_EQ(zuvtest::MaskTimings(zuvtest::Utf8(stream.view())),
              "Running tests:\r\n--------------\r\nRunning: First\r\nTest: root.First\r\n"
              "Elapsed Time: <duration> clock ticks.   (<ms> ms)\r\n\r\nTest sequence terminated!\r\n\r\n"
              "Total Test Time: <duration> clock ticks.   (<ms> ms)\r\n\r\nTest Summary:\r\n"
              "    1 test(s) were run.\r\n    0 test(s) failed.\r\n");
}

INSTANTIATE_TEST_SUITE_P(Ways, WatchdogTest, ::testing::Values(StopBy::kListener, StopBy::kContext),
                         [](const ::testing::TestParamInfo<StopBy>& param) {
                             return param.param == StopBy::kListener ? "StopRun" : "ContextStop";
                         });

// A watchdog that keeps stopping while runs begin and end: each stop lands on a run or on none, and
// once it is quiet the next run runs whole.
TEST(WatchdogRaces, StopsThatMeetTheEndOfARunNeverStopTheNextOne) {
    TestDriver* driver = TestDriver::Instance();
    zuvtest::RecordingStream stream;
    driver->Context().SetTraceOut(stream);
    driver->GetRootSuite().AddTest(new TestFunction(zuvtest::U("A"), &Passes));
    driver->GetRootSuite().AddTest(new TestFunction(zuvtest::U("B"), &Passes));
    std::atomic<bool> quiet{false};
    std::thread watchdog([&quiet] {
        while (!quiet.load()) {
            Watchdog::Stop();
        }
    });
    for (int run = 0; run < 200; ++run) {
        driver->Run(UTF16String());
    }
    quiet.store(true);
    watchdog.join();
    stream.str(u"");
    driver->Run(UTF16String());
    EXPECT_EQ(zuvtest::MaskTimings(zuvtest::Utf8(stream.view())),
              "Running tests:\r\n--------------\r\nRunning: A\r\nTest: root.A\r\n"
              "Elapsed Time: <duration> clock ticks.   (<ms> ms)\r\n\r\nRunning: B\r\nTest: root.B\r\n"
              "Elapsed Time: <duration> clock ticks.   (<ms> ms)\r\n\r\n\r\n"
              "Total Test Time: <duration> clock ticks.   (<ms> ms)\r\n\r\nTest Summary:\r\n"
              "    2 test(s) were run.\r\n    0 test(s) failed.\r\n");
    TestDriver::Terminate();
}

}  // namespace
}  // namespace zuvunittesting
