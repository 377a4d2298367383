// Tests of TestDriver under threads: threads that ask for the driver at once share one driver.
#include <zuvunittesting/TestDriver.h>

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace zuvunittesting
