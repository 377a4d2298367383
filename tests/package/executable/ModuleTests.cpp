// The test module that the consumer's executable loads, and that CTest discovers before its tests run.
#include <zuvunittesting/TestMacros.h>

ZUV_TEST(FromModule, Passes) {
    ZUV_CHECK(true);
}
