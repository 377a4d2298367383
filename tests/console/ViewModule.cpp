// Cases for the terminal view: a slow first case (the run outlasts a second), a pass, a skip and a failure.
#include <chrono>
#include <thread>

#include <zuvunittesting/TestMacros.h>

ZUV_TEST(View, Slow) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
}

ZUV_TEST(View, Passes) {
    ZUV_CHECK(1 + 1 == 2);
}

ZUV_TEST(View, Skips) {
    ZUV_SKIP("not here");
}

ZUV_TEST(View, Fails) {
    ZUV_CHECK_EQUAL(2 + 2, 5);
}
