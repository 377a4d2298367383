// The example module under Bazel: passing, failing and skipped tests in two suites, and a test that
// hangs when ZUV_EXAMPLE_HANG is set, for the runner's time limit.
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include <zuvunittesting/TestMacros.h>

ZUV_TEST(Arithmetic, Adds) {
    ZUV_CHECK_EQUAL(2 + 2, 4);
}
ZUV_TEST(Arithmetic, Subtracts) {
    ZUV_CHECK_EQUAL(5 - 3, 2);
}
ZUV_TEST(Arithmetic, FailsOnPurpose) {
    ZUV_CHECK_EQUAL(2 * 2, 5);
}
ZUV_TEST(Text, Empty) {
    ZUV_CHECK(std::string().empty());
}
ZUV_TEST(Text, Skipped) {
    ZUV_SKIP("the example has no network");
}
ZUV_TEST(Text, Hangs) {
    if (std::getenv("ZUV_EXAMPLE_HANG") != nullptr) {
        std::this_thread::sleep_for(std::chrono::seconds(60));
    }
}
