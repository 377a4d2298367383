// A text matcher on a number must not compile, and says what it takes.
#include <zuvunittesting/Matchers.h>

void Match() {
    ZUV_CHECK_THAT(3, zuvunittesting::StartsWith("3"));
}
