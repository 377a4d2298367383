// A name function must give text: one that gives a number stops the build, saying so.
#include <zuvunittesting/TestMacros.h>

namespace {

int Number(const int& row) {
    return row;
}

}  // namespace

ZUV_TEST_ROWS(Misuse, NamedByNumber, zuvunittesting::Named(zuvunittesting::Range(0, 3), &Number), row) {
    ZUV_CHECK_GE(row, 0);
}
