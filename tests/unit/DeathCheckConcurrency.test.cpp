// Death checks in a process whose other threads allocate, lock and write all the while: every child
// runs its statement and ends as it should, and nothing of the other threads hangs or races.
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <zuvunittesting/Check.h>
#include <zuvunittesting/DeathTests.h>

#include "TestSupport.h"

namespace {

// Runs thirty death checks while four threads hold one shared mutex, grow strings and write to one
// stream. The statement under test locks, allocates and writes in the child before it aborts, so a
// child that inherited a lock held by another thread would hang or end differently. What a check
// throws is kept as text and compared once per round, and the threads are stopped after the last
// round.
[[noreturn]] void AllocateWriteAndAbort(int round) {
    std::mutex own;
    const std::lock_guard<std::mutex> lock(own);
    const std::string text = "round " + std::to_string(round) + ": " + std::string(1000, 'x');
    std::fprintf(stderr, "%s\n", text.c_str());
    std::abort();
}

TEST(DeathCheckConcurrency, ChecksWhileOtherThreadsAllocateLockAndWrite) {
    std::atomic<bool> stop{false};
    std::mutex shared;
    std::FILE* sink = std::fopen("/dev/null", "w");
    ASSERT_NE(sink, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            std::vector<std::string> kept;
            while (!stop.load()) {
                const std::lock_guard<std::mutex> lock(shared);
                kept.emplace_back(100, 'y');
                std::fprintf(sink, "%zu\n", kept.size());
                // Clearing at 1001 strings bounds the memory and makes the threads free as well as
                // allocate.
                if (kept.size() > 1000) {
                    kept.clear();
                }
            }
        });
    }
    for (int round = 0; round < 30; ++round) {
        std::string failure = "no failure";
        try {
            ZUV_CHECK_EXIT(AllocateWriteAndAbort(round), zuvunittesting::KilledBy(SIGABRT),
                           "^round " + std::to_string(round) + ": x+\n$");
        } catch (const zuvunittesting::TestFailure& thrown) {
            failure = zuvtest::Utf8(zuvcore::UTF16String(thrown.GetMessage()));
        }
        // An ASSERT would return while the threads are still joinable, and destroying those calls
        // std::terminate.
        EXPECT_EQ(failure, "no failure") << "round " << round;
    }
    stop = true;
    // The threads use stop, shared and sink by reference, so they are joined before the stream is
    // closed.
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::fclose(sink);
}

}  // namespace
