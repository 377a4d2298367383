// The workloads of the parallel-run benchmark: equal tests, a long tail, and many trivial tests.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <zuvcore/TextConversion.h>
#include <zuvunittesting/TestRegistry.h>
#include <zuvunittesting/TestTree.h>

namespace {

// A test that takes its time by spinning (busy) or sleeping.
class Timed : public zuvunittesting::TestCaseBase {
public:
    Timed(const zuvcore::UTF16String& name, long microseconds, bool busy)
        : TestCaseBase(name), microseconds_(microseconds), busy_(busy) {}
    void RunTest(zuvunittesting::TestContext& /*context*/) override {
        if (microseconds_ == 0) {
            return;
        }
        if (!busy_) {
            const timespec pause{microseconds_ / 1000000, (microseconds_ % 1000000) * 1000};
            ::nanosleep(&pause, nullptr);
            return;
        }
        timespec start{};
        ::clock_gettime(CLOCK_MONOTONIC, &start);
        for (timespec now = start;; ::clock_gettime(CLOCK_MONOTONIC, &now)) {
            if ((now.tv_sec - start.tv_sec) * 1000000 + (now.tv_nsec - start.tv_nsec) / 1000 >= microseconds_) {
                return;
            }
        }
    }

private:
    long microseconds_;
    bool busy_;
};

zuvcore::UTF16String Name(const char* format, int number) {
    char text[32];
    const int length = std::snprintf(text, sizeof text, format, number);
    return zuvcore::utility::AsciiToUTF16(text, static_cast<std::size_t>(length));
}

// 800 tests of 5 ms, every other one busy.
zuvunittesting::Test* MakeEqual() {
    auto* suite = new zuvunittesting::TestSuite(std::string("Equal"));
    for (int i = 0; i < 800; ++i) {
        suite->AddTest(new Timed(Name("T%03d", i), 5000, i % 2 == 0));
    }
    return suite;
}

// 800 tests of about 8 s in all: most of about 1 ms, and three suites of slow tests (100 to 300 ms)
// together, as a slow suite sits in a real module.
zuvunittesting::Test* MakeUneven() {
    auto* root = new zuvunittesting::TestSuite(std::string("Uneven"));
    int made = 0;
    for (int block = 0; block < 8; ++block) {
        auto* suite = new zuvunittesting::TestSuite("Quick" + std::to_string(block));
        for (int i = 0; i < 95; ++i, ++made) {
            suite->AddTest(new Timed(Name("T%03d", i), 800 + (i * 37) % 500, i % 2 == 0));
        }
        root->AddTest(suite);
        if (block == 1 || block == 4 || block == 6) {
            auto* slow = new zuvunittesting::TestSuite("Slow" + std::to_string(block));
            for (int i = 0; i < 7 && made < 800; ++i, ++made) {
                slow->AddTest(new Timed(Name("T%d", i), 100000 + (i * 61) % 200 * 1000, i % 2 == 0));
            }
            root->AddTest(slow);
        }
    }
    while (made < 800) {
        root->AddTest(new Timed(Name("Rest%03d", made), 1000, true));
        ++made;
    }
    return root;
}

// 100,000 trivial passing tests, or as many as ZUV_TRIVIAL_TESTS says (up to 10,000,000).
zuvunittesting::Test* MakeTrivial() {
    auto* suite = new zuvunittesting::TestSuite(std::string("Trivial"));
    const char* asked = std::getenv("ZUV_TRIVIAL_TESTS");
    const long count = asked != nullptr ? std::min(std::max(std::atol(asked), 0L), 10000000L) : 100000L;
    for (int i = 0; i < count; ++i) {
        suite->AddTest(new Timed(Name("T%07d", i), 0, false));
    }
    return suite;
}

struct Registrations {
    Registrations() {
        zuvunittesting::TestRegistry::RegisterTest(zuvcore::utility::AsciiToUTF16("Equal", 5), &MakeEqual);
        zuvunittesting::TestRegistry::RegisterTest(zuvcore::utility::AsciiToUTF16("Uneven", 6), &MakeUneven);
        zuvunittesting::TestRegistry::RegisterTest(zuvcore::utility::AsciiToUTF16("Trivial", 7), &MakeTrivial);
    }
    ~Registrations() {
        zuvunittesting::TestRegistry::UnregisterTest(zuvcore::utility::AsciiToUTF16("Equal", 5), &MakeEqual);
        zuvunittesting::TestRegistry::UnregisterTest(zuvcore::utility::AsciiToUTF16("Uneven", 6), &MakeUneven);
        zuvunittesting::TestRegistry::UnregisterTest(zuvcore::utility::AsciiToUTF16("Trivial", 7), &MakeTrivial);
    }
} registrations;

}  // namespace
