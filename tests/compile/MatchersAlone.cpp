// A test file with every matcher and every check of the matchers' header and nothing else included
// but the light test header: it must compile.
#include <zuvunittesting/Matchers.h>
#include <zuvunittesting/TestMacros.h>

namespace {

struct Point {
    int x;
    int y;
    int Sum() const { return x + y; }
};

struct Entry {
    int first;
    double second;
};

// A matcher of one's own that needs no <string>: its description is a C string.
struct IsOdd {
    bool Match(int value, std::string&) const { return value % 2 != 0; }
    const char* Describe() const { return "is odd"; }
};

bool IsPositive(int value) {
    return value > 0;
}

}  // namespace

ZUV_TEST(LightMatchers, Every) {
    using namespace zuvunittesting;
    const int values[] = {1, 2, 3};
    const int* none = nullptr;
    const Point point = {1, 2};
    const Entry entries[] = {{1, 0.5}};
    const char* text = "abc";
    ZUV_CHECK_THAT(1, Eq(1)) << "message " << 2;
    ZUV_CHECK_THAT(1, AllOf(Ne(2), Lt(2), Le(1), Gt(0), Ge(1), Not(3), AnyOf(1, 2)));
    ZUV_CHECK_THAT(none, IsNull());
    ZUV_CHECK_THAT(&point, NotNull());
    ZUV_CHECK_THAT(0.5, AllOf(Near(0.5, 0.1), WithinUlps(0.5), WithinUlps(0.5, 2)));
    ZUV_CHECK_THAT(text, AllOf(Equals("abc"), EqualsIgnoringCase("ABC"), Contains("b"), StartsWith("a"), EndsWith("c"),
                               MatchesRegex("a.c")));
    ZUV_CHECK_THAT(values, AllOf(SizeIs(3), Contains(2), Each(Gt(0)), ElementsAre(1, 2, 3),
                                 UnorderedElementsAre(3, 2, 1), Not(IsEmpty())));
    ZUV_CHECK_THAT(entries, Contains(AllOf(Key(1), Pair(1, 0.5))));
    ZUV_CHECK_THAT(point, AllOf(Field("x", &Point::x, 1), Property("Sum()", &Point::Sum, 3)));
    ZUV_CHECK_THAT(3, AllOf(IsOdd(), Truly(&IsPositive), Truly(&IsPositive, "is positive")));
    ZUV_REQUIRE_THAT(values, SizeIs(Lt(4)));
    ZUV_CHECK_ULPS_EQUAL(0.1 + 0.2, 0.3);
    ZUV_CHECK_ULPS_EQUAL(1.0f, 1.0f, 0);
    ZUV_REQUIRE_ULPS_EQUAL(1.0, 1.0);
    ZUV_REQUIRE_ULPS_EQUAL(1.0, 1.0, 1);
    ZUV_CHECK_EQUAL_IGNORING_CASE(text, "ABC");
    ZUV_CHECK_NE_IGNORING_CASE(text, "abd");
    ZUV_REQUIRE_EQUAL_IGNORING_CASE(text, "aBc");
    ZUV_REQUIRE_NE_IGNORING_CASE(text, "");
    ZUV_CHECK_PRED(IsPositive, values[0]);
    ZUV_REQUIRE_PRED([](int a, int b) { return a < b; }, values[0], values[1]);
}
