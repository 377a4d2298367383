// ZUV_CHECK_ULPS_EQUAL of two integers must not compile: units in the last place are floating point's.
#include <zuvunittesting/Matchers.h>

void Compare() {
    ZUV_CHECK_ULPS_EQUAL(1, 2);
}
