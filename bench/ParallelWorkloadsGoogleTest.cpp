// The workloads of ParallelWorkloads.cpp as a GoogleTest program, for the parallel-run benchmark's
// GoogleTest columns (bench/parallel_bench.py --gtest): the same tests with the same times, registered
// at start-up, the suites named as GoogleTest names them (Equal, UnevenQuick0, UnevenSlow1, ...,
// Trivial). Link with GoogleTest and gtest_main.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace {

// Takes its time by spinning (busy) or sleeping, as the module's tests do.
void TakeTime(long microseconds, bool busy) {
    if (microseconds == 0) {
        return;
    }
    if (!busy) {
        const timespec pause{microseconds / 1000000, (microseconds % 1000000) * 1000};
        ::nanosleep(&pause, nullptr);
        return;
    }
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    for (timespec now = start;; ::clock_gettime(CLOCK_MONOTONIC, &now)) {
        if ((now.tv_sec - start.tv_sec) * 1000000 + (now.tv_nsec - start.tv_nsec) / 1000 >= microseconds) {
            return;
        }
    }
}

class Timed : public ::testing::Test {
public:
    Timed(long microseconds, bool busy) : microseconds_(microseconds), busy_(busy) {}
    void TestBody() override { TakeTime(microseconds_, busy_); }

private:
    long microseconds_;
    bool busy_;
};

std::string Name(const char* format, int number) {
    char text[32];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

void Add(const std::string& suite, const std::string& name, long microseconds, bool busy) {
    ::testing::RegisterTest(suite.c_str(), name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                            [microseconds, busy]() -> ::testing::Test* { return new Timed(microseconds, busy); });
}

const bool kRegistered = [] {
    for (int i = 0; i < 800; ++i) {
        Add("Equal", Name("T%03d", i), 5000, i % 2 == 0);
    }
    int made = 0;
    for (int block = 0; block < 8; ++block) {
        for (int i = 0; i < 95; ++i, ++made) {
            Add("UnevenQuick" + std::to_string(block), Name("T%03d", i), 800 + (i * 37) % 500, i % 2 == 0);
        }
        if (block == 1 || block == 4 || block == 6) {
            for (int i = 0; i < 7 && made < 800; ++i, ++made) {
                Add("UnevenSlow" + std::to_string(block), Name("T%d", i), 100000 + (i * 61) % 200 * 1000, i % 2 == 0);
            }
        }
    }
    for (; made < 800; ++made) {
        Add("UnevenRest", Name("Rest%03d", made), 1000, true);
    }
    const char* asked = std::getenv("ZUV_TRIVIAL_TESTS");
    const long count = asked != nullptr ? std::min(std::max(std::atol(asked), 0L), 10000000L) : 100000L;
    for (int i = 0; i < count; ++i) {
        Add("Trivial", Name("T%07d", i), 0, false);
    }
    return true;
}();

}  // namespace
