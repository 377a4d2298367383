// The second module of the golden transcripts: adds cases to the suite Shared of HelpersModule.cpp.
#include <zuvunittesting/Testing.h>

ZUV_TEST(Shared, FromSecondModule) {}
ZUV_TEST_IN(Shared.Inner, FromSecondModule) {
    ZUV_CHECK_EQUAL(1 + 1, 3);
}
ZUV_TEST(SecondOnly, Alone) {}
