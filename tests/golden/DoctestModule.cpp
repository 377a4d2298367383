// A doctest file as a module of the transcripts: every kind of failure text the front end writes.
#include <doctest/doctest.h>

#include <ostream>
#include <stdexcept>
#include <string>

namespace shop {
struct Price {
    int cents;
    bool operator==(const Price& other) const { return cents == other.cents; }
};
// Must stay in the namespace of Price, where argument-dependent lookup finds it when a failed
// check prints its operands: 100 shows as "100 cents".
std::ostream& operator<<(std::ostream& out, const Price& price) {
    return out << price.cents << " cents";
}
struct Item {
    int id;
    bool operator==(const Item& other) const { return id == other.id; }
};
// Item has no stream operator; doctest reaches this overload by argument-dependent lookup, so it
// too must stay beside its type.
doctest::String toString(const Item& item) {
    return doctest::String("item ") + doctest::toString(item.id);
}
}  // namespace shop

struct Point {
    int x;
    bool operator==(const Point& other) const { return x == other.x; }
};
namespace doctest {
// Unlike the two functions above, a specialisation has to stand in doctest's own namespace, and
// before the first check that prints a Point.
template <>
struct StringMaker<Point> {
    static String convert(const Point& point) { return String("Point(") + toString(point.x) + String(")"); }
};
}  // namespace doctest

static int Parse(const std::string& text) {
    if (text.empty()) {
        throw std::invalid_argument("empty text");
    }
    // Yields the length of the text, not a number read from it: "a" gives 1 without a throw, so
    // CHECK_THROWS(Parse("a")) fails.
    return static_cast<int>(text.size());
}

TEST_SUITE("Doctest") {
    TEST_CASE("decomposed") {
        int four = 4;
        std::string name = "zuv";
        CHECK(four == 3);
        CHECK_FALSE(four == 4);
        CHECK(name == "zuw");
        CHECK_EQ(four, 5);
        CHECK_UNARY(four < 0);
        CHECK(0.1 + 0.2 == doctest::Approx(0.4));
        CHECK(name == doctest::Contains("x"));
        CHECK(doctest::IsNaN(1.5));
        // four is 4, so this fails and REQUIRE leaves the case; the check after it is not reached.
        REQUIRE(four != 4);
        CHECK(false);
    }

    TEST_CASE("exceptions") {
        CHECK_THROWS(Parse("a"));
        CHECK_THROWS_AS(Parse(""), std::logic_error);
        // std::invalid_argument derives from std::logic_error but not from std::out_of_range, so
        // the check above passes and this one fails.
        CHECK_THROWS_AS(Parse(""), std::out_of_range);
        CHECK_THROWS_WITH(Parse(""), "no text");
        CHECK_NOTHROW(Parse(""));
        CHECK(Parse("") == 0);
    }

    TEST_CASE("context") {
        int row = 7;
        INFO("row ", row);
        CAPTURE(row, row * 2);
        WARN(row == 8);
        MESSAGE("a note");
        SUBCASE("outer") {
            SUBCASE("inner") {
                CHECK_MESSAGE(row == 9, "in the inner subcase");
            }
        }
        FAIL_CHECK("failed on purpose");
    }

    TEST_CASE("values") {
        CHECK(shop::Price{100} == shop::Price{150});
        CHECK(shop::Item{1} == shop::Item{2});
        CHECK(Point{1} == Point{2});
        CHECK_EQ(Point{3}, Point{4});
    }

    TEST_CASE("allowed" * doctest::may_fail()) {
        CHECK(1 == 2);
    }

    TEST_CASE("should fail" * doctest::should_fail()) {
        CHECK(1 == 1);
    }

    // The case passes only with exactly two failures; its body has one, so it counts as failed.
    TEST_CASE("expected failures" * doctest::expected_failures(2)) {
        CHECK(1 == 2);
    }

    TEST_CASE("skipped" * doctest::skip()) {
        CHECK(false);
    }

    SCENARIO("a scenario") {
        GIVEN("a start") {
            THEN("an end") {
                CHECK(1 == 2);
            }
        }
    }
}
