// A user's test module built against the installed package.
#include <zuvunittesting/zuvunittesting.h>

namespace {
int Twice(int value) {
    return 2 * value;
}
}  // namespace

ZUV_TEST(Math, Twice) {
    ZUV_CHECK_EQUAL(Twice(21), 42);
}
ZUV_TEST(Math, Zero) {
    ZUV_CHECK(Twice(0) == 0);
}
ZUV_TEST(MathExtra, Negative) {
    ZUV_CHECK_EQUAL(Twice(-2), -4);
}
