// A test module that a test executable loads by its MODULES: one passing case.
#include <zuvunittesting/TestMacros.h>

ZUV_TEST(FromModule, Passes) {
    ZUV_CHECK(true);
}
