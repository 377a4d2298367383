// A ZUV_TEST_ROWS_F fixture whose Setup() (for SetUp) would never be called: the build stops, naming the fix.
#include <zuvunittesting/TestMacros.h>

class Parser {
protected:
    void Setup() {}
};

ZUV_TEST_ROWS_F(Parser, Reads, zuvunittesting::Values(1, 2), row) {
    static_cast<void>(row);
}
