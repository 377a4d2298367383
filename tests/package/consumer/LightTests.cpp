// A user's test module on the installed light test header alone: checks with messages, a fixture,
// rows and types.
#include <zuvunittesting/TestMacros.h>

namespace {

int Twice(int value) {
    return 2 * value;
}

class Doubler {
protected:
    void SetUp() { input = 21; }
    int input = 0;
};

struct Row {
    const char* name;
    int in;
    int out;
};
const Row kRows[] = {{"one", 1, 2}, {"minus", -3, -6}};

}  // namespace

ZUV_TEST(Light, Checks) {
    ZUV_INFO("input " << 21);
    ZUV_CHECK_EQUAL(Twice(21), 42) << "twice " << 21;
    ZUV_REQUIRE(Twice(0) == 0) << "zero";
}

ZUV_TEST_F(Doubler, FromTheFixture) {
    ZUV_CHECK_EQUAL(Twice(input), 42);
}

ZUV_TEST_ROWS(Light, Rows, kRows, row) {
    ZUV_CHECK_EQUAL(Twice(row.in), row.out) << row.name;
}

ZUV_TEST_TYPES(Light, Types, T, int, long) {
    ZUV_CHECK_EQUAL(T(Twice(2)), T(4));
}
