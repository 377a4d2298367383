// Misuse: ZUV_CHECK_THROWS_AS with a reference type instead of the exception type.
#include <stdexcept>

#include <zuvunittesting/Testing.h>

ZUV_TEST(Misuse, ThrowsAsReference) {
    ZUV_CHECK_THROWS_AS(throw std::runtime_error("x"), const std::runtime_error&);
}
