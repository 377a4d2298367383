// doctest's assertions as its users write them, passing and failing on purpose.
#define DOCTEST_CONFIG_VOID_CAST_EXPRESSIONS
#include <doctest/doctest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace shop {
// The three types in the next lines each reach doctest's failure output by another route: Price
// through operator<<, Item through a toString found by argument-dependent lookup, Point through a
// StringMaker specialization. Removing one route leaves that type without readable text.
struct Price {
    int cents;
    bool operator==(const Price& other) const { return cents == other.cents; }
};
std::ostream& operator<<(std::ostream& out, const Price& price) {
    return out << price.cents << " cents";
}
struct Item {
    int id;
    bool operator==(const Item& other) const { return id == other.id; }
};
doctest::String toString(const Item& item) {
    return doctest::String("item ") + doctest::toString(item.id);
}
}  // namespace shop

struct Point {
    int x;
    bool operator==(const Point& other) const { return x == other.x; }
};
namespace doctest {
// A specialization has to stand in the namespace of its primary template, so doctest is reopened
// here after Point is complete.
template <>
struct StringMaker<Point> {
    static String convert(const Point& point) { return String("Point(") + toString(point.x) + String(")"); }
};
}  // namespace doctest

// Returns 1 when it doesn't throw, so that a call can also stand inside a comparison.
static int Throwing(bool doThrow) {
    if (doThrow) {
        throw std::runtime_error("bad input");
    }
    return 1;
}

TEST_CASE("decomposed checks pass") {
    int four = 4;
    CHECK(four == 4);
    CHECK_FALSE(four == 5);
    REQUIRE(four > 3);
    REQUIRE_FALSE(four < 3);
    // The condition is false, but the WARN level only reports it, so the case still passes.
    WARN(four != 4);
    WARN_FALSE(four == 4);
    CHECK(std::string("abc") == "abc");
}

TEST_CASE("decomposed checks fail") {
    int four = 4;
    CHECK(four == 3);
    CHECK_FALSE(four == 4);
    CHECK(four < 2);
    // Fails and ends the case by throwing, unlike the three CHECKs above it, which fail and go on;
    // the check after it is not reached.
    REQUIRE(four != 4);
    CHECK(true);
}

TEST_CASE("binary and unary checks") {
    CHECK_EQ(1, 1);
    CHECK_NE(1, 2);
    CHECK_LT(1, 2);
    CHECK_GT(2, 1);
    CHECK_LE(2, 2);
    CHECK_GE(2, 2);
    CHECK_UNARY(true);
    CHECK_UNARY_FALSE(false);
    // From here to the last CHECK_UNARY_FALSE each check is false, and all of them are reported
    // because CHECK does not end the case.
    CHECK_EQ(1, 2);
    CHECK_NE(1, 1);
    CHECK_LT(2, 1);
    CHECK_GT(1, 2);
    CHECK_LE(3, 2);
    CHECK_GE(2, 3);
    CHECK_UNARY(false);
    CHECK_UNARY_FALSE(true);
    WARN_EQ(1, 2);
    REQUIRE_EQ(5, 5);
    REQUIRE_UNARY(true);
}

TEST_CASE("exception checks") {
    CHECK_THROWS(Throwing(true));
    CHECK_THROWS_AS(Throwing(true), std::runtime_error);
    CHECK_THROWS_AS(Throwing(true), const std::exception&);
    // A plain string must equal the whole exception text; Contains, on the next line, accepts a
    // part of it.
    CHECK_THROWS_WITH(Throwing(true), "bad input");
    CHECK_THROWS_WITH(Throwing(true), doctest::Contains("input"));
    CHECK_THROWS_WITH_AS(Throwing(true), "bad input", std::runtime_error);
    CHECK_NOTHROW(Throwing(false));
    // Fails because nothing is thrown; the failing checks start here.
    CHECK_THROWS(Throwing(false));
    // std::runtime_error and std::logic_error are siblings under std::exception, so the thrown
    // type does not match.
    CHECK_THROWS_AS(Throwing(true), std::logic_error);
    CHECK_THROWS_AS(Throwing(false), std::runtime_error);
    CHECK_THROWS_WITH(Throwing(true), "other text");
    // The text matches and the type does not, which is enough to fail.
    CHECK_THROWS_WITH_AS(Throwing(true), "bad input", std::logic_error);
    CHECK_NOTHROW(Throwing(true));
    WARN_THROWS(Throwing(false));
    REQUIRE_THROWS(Throwing(true));
    REQUIRE_NOTHROW(Throwing(false));
}

TEST_CASE("a check whose expression throws") {
    // The exception leaves the expression before any comparison; doctest catches it and counts a
    // failure, and the next check still runs.
    CHECK(Throwing(true) == 1);
    CHECK(Throwing(false) == 1);
}

TEST_CASE("message forms") {
    int value = 7;
    CHECK_MESSAGE(value == 7, "never shown");
    // The message parts are joined into "value was 7" for the report.
    CHECK_MESSAGE(value == 8, "value was ", value);
    REQUIRE_MESSAGE(value > 0, "positive");
    WARN_MESSAGE(value < 0, "only a warning");
    CHECK_FALSE_MESSAGE(value == 7, "not seven");
    CHECK_THROWS_MESSAGE(Throwing(false), "should have thrown");
    CHECK_THROWS_AS_MESSAGE(Throwing(true), std::runtime_error, "fine");
    CHECK_NOTHROW_MESSAGE(Throwing(false), "fine");
}

TEST_CASE("approx") {
    CHECK(0.1 + 0.2 == doctest::Approx(0.3));
    CHECK(doctest::Approx(3.14) == 3.1400000001);
    // 22/7 is about 3.1429, off by 0.0019; the tolerance is epsilon times (scale + larger
    // magnitude), here 0.01 * (1 + 3.1429), about 0.041.
    CHECK(22.0 / 7 == doctest::Approx(3.141).epsilon(0.01));
    // The difference of 0.1 stays under 0.0001 * (1000 + 1000.1), about 0.2.
    CHECK(1000.1 == doctest::Approx(1000.0).scale(1000.0).epsilon(0.0001));
    CHECK(1.0 != doctest::Approx(1.1));
    CHECK(1.0 < doctest::Approx(2.0));
    CHECK(1.0 == doctest::Approx(1.1));
    // The same numbers as above without the wider epsilon: the default of about 0.000012 allows
    // only some 0.00005, so this fails.
    CHECK(22.0 / 7 == doctest::Approx(3.141));
    doctest::Approx target = doctest::Approx(0.0).epsilon(0.5);
    // Calling an Approx makes a new one for the given value that keeps the epsilon, so 0.4 is
    // compared with 0.5 under a tolerance of 0.75.
    CHECK(0.4 == target(0.5));
}

// The value itself on either side of each ordering; and infinity, which Approx never equals (infinity
// minus infinity is not a number), so that only the strict part of <= and >= can hold.
TEST_CASE("approx at the edges") {
    const double inf = std::numeric_limits<double>::infinity();
    CHECK(doctest::Approx(2.0) >= 2.0);
    CHECK(2.0 >= doctest::Approx(2.0));
    CHECK(doctest::Approx(2.0) <= 2.0);
    CHECK(2.0 <= doctest::Approx(2.0));
    // inf > inf is false and so is the approximate equality, so this check and the next three
    // fail; the two strict ones against 1.0 hold.
    CHECK(doctest::Approx(inf) >= inf);
    CHECK(inf >= doctest::Approx(inf));
    CHECK(doctest::Approx(inf) <= inf);
    CHECK(inf <= doctest::Approx(inf));
    CHECK(doctest::Approx(inf) > 1.0);
    CHECK(1.0 < doctest::Approx(inf));
}

TEST_CASE("contains and nan") {
    CHECK("foobar" == doctest::Contains("foo"));
    CHECK(doctest::String("foobar") == doctest::Contains("bar"));
    CHECK("foobar" == doctest::Contains("baz"));
    CHECK(doctest::IsNaN(std::numeric_limits<double>::quiet_NaN()));
    CHECK(!doctest::IsNaN(1.0));
    // Fails, since 1.0f is a number; IsNaN converts to bool and so can be the whole expression.
    CHECK(doctest::IsNaN(1.0f));
    CHECK_FALSE(doctest::IsNaN(std::nan("")));
}

TEST_CASE("info and capture") {
    int a = 4;
    int b = 3;
    // INFO builds its text only when something is reported, so the variables must still be alive
    // at that point.
    INFO("a is ", a);
    INFO("b is " << b);
    CAPTURE(a);
    CAPTURE(b);
    CHECK(a == b);
    {
        // This context ends with the block: the failure of 5 == 3 below shows it together with the
        // outer entries, later checks do not.
        INFO("only in this block");
        CHECK(a + 1 == b);
    }
    CHECK(a - 1 == b);
}

TEST_CASE("message, fail_check and fail") {
    MESSAGE("just a note ", 42);
    FAIL_CHECK("first failure ", 1);
    FAIL_CHECK("second failure");
    // Throws to end the case, whereas FAIL_CHECK records a failure and continues.
    FAIL("the end");
    FAIL_CHECK("never reached");
}

TEST_CASE("values printed") {
    CHECK(shop::Price{100} == shop::Price{100});
    CHECK(shop::Price{100} == shop::Price{150});
    CHECK(shop::Item{1} == shop::Item{2});
    CHECK(Point{1} == Point{2});
    std::vector<int> numbers{1, 2, 3};
    // The vector has == but is given no conversion to text here; the comparison still has to
    // compile, and it fails on 3 against 4.
    CHECK(numbers == std::vector<int>{1, 2, 4});
}

TEST_CASE("warnings never fail") {
    WARN(false);
    WARN_EQ(1, 2);
    WARN_THROWS(Throwing(false));
    WARN_NOTHROW(Throwing(true));
    WARN_FALSE(true);
}

TEST_CASE("strings compared ignoring case") {
    const doctest::String mixed("Abc");
    CHECK(mixed.compare(doctest::String("aBC"), true) == 0);
    // With case ignored, "abc" is a prefix of "abcd" and sorts before it.
    CHECK(mixed.compare(doctest::String("aBCd"), true) < 0);
    CHECK(mixed.compare(doctest::String("AB"), true) > 0);
    CHECK(mixed.compare(doctest::String("abd"), true) < 0);
    // Without the second argument case counts, so the same pair that was equal above now differs.
    CHECK(mixed.compare(doctest::String("aBC")) != 0);
}
