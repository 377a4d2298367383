// The consumer's test executable: every outcome that CTest tells apart, nested suites, rows and types.
#include <cstdlib>
#include <string>

#include <zuvunittesting/RowGenerators.h>
#include <zuvunittesting/TestMacros.h>

ZUV_TEST(Math, Adds) {
    ZUV_CHECK_EQUAL(1 + 1, 2);
}

// Fails only when the consumer's test asks it to, to show a failure reaching CTest.
ZUV_TEST(Math, FailsOnRequest) {
    ZUV_CHECK(std::getenv("ZUV_EXECUTABLE_FAIL") == nullptr) << "fails on purpose for CTest";
}

ZUV_TEST(Math, Skips) {
    ZUV_SKIP("skipped on purpose");
}

ZUV_TEST(Math, DISABLED_Later) {
    ZUV_CHECK(false);
}

ZUV_TEST_IN(Math.Nested, Deep) {
    ZUV_CHECK(true);
}

struct Row {
    const char* name;
    int value;
};
const Row kRows[] = {{"one", 1}, {"two", 2}};
ZUV_TEST_ROWS(Rows, Positive, kRows, row) {
    ZUV_CHECK(row.value > 0);
}

ZUV_TEST_ROWS(Rows, Counts, zuvunittesting::Values(3, 4), count) {
    ZUV_CHECK(count > 2);
}

ZUV_TEST_TYPES(Types, Empty, T, std::string, std::u16string) {
    ZUV_CHECK(T().empty());
}
