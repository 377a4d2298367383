// Misuse: ZUV_CHECK_EXIT with a bare number where ExitedWith(status) or KilledBy(signal) belongs.
#include <cstdlib>

#include <zuvunittesting/DeathTests.h>
#include <zuvunittesting/TestMacros.h>

ZUV_TEST(Misuse, ExitWithoutEnding) {
    ZUV_CHECK_EXIT(std::exit(3), 3, "");
}
