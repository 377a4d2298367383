// Misuse: an assignment where a comparison was meant, inside a decomposed ZUV_CHECK.
#include <zuvunittesting/TestMacros.h>

ZUV_TEST(Misuse, AssignmentInCheck) {
    int x = 4;
    ZUV_CHECK(x = 3);
}
