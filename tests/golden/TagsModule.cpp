// The tags' golden module: tagged and disabled cases in several suites, for test.find, test.filter,
// --run-disabled, --shuffle and the reports.
#include <zuvunittesting/Fixture.h>
#include <zuvunittesting/TestMacros.h>

ZUV_TEST_TAGGED(Db, Query, "[slow][db]") {}
ZUV_TEST_TAGGED(Db, Insert, "[db]") {}
ZUV_TEST(Db, Plain) {}
ZUV_TEST_TAGGED(Db, DISABLED_Broken, "[db]") {
    ZUV_CHECK_EQUAL(1, 2);
}

ZUV_TEST_TAGGED(Net, Connect, "[slow][net]") {}
ZUV_TEST(Net, Fails) {
    ZUV_CHECK_EQUAL(2 + 2, 5);
}
ZUV_TEST(Net, Passes) {}

ZUV_TEST(DISABLED_Later, One) {}
ZUV_TEST(DISABLED_Later, Two) {}

ZUV_TEST_IN(Math.Inner, A) {}
ZUV_TEST_IN(Math.Inner, B) {}
ZUV_TEST_IN(Math.Inner, C) {}
ZUV_TAGS("Math.Inner.C", "[fast]");
ZUV_TEST(Math, D) {}
ZUV_TEST(Math, E) {}
