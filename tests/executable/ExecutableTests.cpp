// The tests of the test executable built from sources: every outcome, nested suites, rows and types,
// a disabled case and a body that writes to the run.
#include <stdexcept>
#include <string>

#include <zuvunittesting/RowGenerators.h>
#include <zuvunittesting/TestFailure.h>
#include <zuvunittesting/TestMacros.h>
#include <zuvunittesting/Trace.h>

ZUV_TEST(Math, Adds) {
    ZUV_CHECK_EQUAL(1 + 1, 2);
}

ZUV_TEST(Math, Fails) {
    ZUV_CHECK_EQUAL(2 + 2, 5) << "on purpose";
}

ZUV_TEST(Math, Skips) {
    ZUV_SKIP("no network here");
}

ZUV_TEST(Math, DISABLED_Slow) {
    ZUV_CHECK(false);
}

ZUV_TEST_IN(Math.Nested, Deep) {
    zuvunittesting::Trace("    deep down");
}

struct Row {
    const char* name;
    int value;
};
const Row kRows[] = {{"one", 1}, {"two", 2}};
ZUV_TEST_ROWS(Rows, Positive, kRows, row) {
    ZUV_CHECK(row.value > 0);
}

// Rows without names of their own: cases 0 and 1, whose values GoogleTest's listing shows.
ZUV_TEST_ROWS(Rows, Counts, zuvunittesting::Values(3, 4), count) {
    ZUV_CHECK(count > 2);
}

ZUV_TEST_TYPES(Types, Empty, T, std::string, std::u16string) {
    ZUV_CHECK(T().empty());
}

// An exception that escapes a body fails the test; a TestError ends the run (here, at the tree's end).
ZUV_TEST(Throws, Escapes) {
    throw std::runtime_error("out of range");
}

ZUV_TEST(ZEnd, StopsTheRun) {
    throw zuvunittesting::TestError();
}
