// Test bodies for the console's signal handling: slow tests to interrupt, and bodies that end the
// process with a fatal signal.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include <zuvunittesting/zuvunittesting.h>

namespace {
void Nap(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
}  // namespace

ZUV_TEST(Slow, T0) {
    Nap(100);
}
ZUV_TEST(Slow, T1) {
    Nap(100);
}
ZUV_TEST(Slow, T2) {
    Nap(300);
}
ZUV_TEST(Slow, T3) {
    Nap(100);
}
ZUV_TEST(Slow, T4) {
    Nap(100);
}
ZUV_TEST(Slow, T5) {
    Nap(100);
}
ZUV_TEST(Slow, T6) {
    Nap(100);
}
ZUV_TEST(Slow, T7) {
    Nap(100);
}
ZUV_TEST(Long, Sleeps) {
    Nap(5000);
}

ZUV_TEST(Crash, Before) {}
ZUV_TEST(Crash, Segfault) {
    std::raise(SIGSEGV);
}
ZUV_TEST(Crash, Abort) {
    std::abort();
}
ZUV_TEST(Crash, FloatingPoint) {
    std::raise(SIGFPE);
}
