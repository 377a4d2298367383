// The golden transcripts' module of the matchers and of the checks in units of the last place,
// ignoring case and of predicates, each failing as a user sees it, on the light headers.
// Failure messages carry line numbers of this file: after editing it, rewrite the expected files with
// ZUV_GOLDEN_UPDATE=1 ctest -L golden and review their diff.
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <zuvunittesting/Matchers.h>
#include <zuvunittesting/TestMacros.h>

namespace {

using namespace zuvunittesting;  // NOLINT: the matchers read as the users write them

// Runs matchers and special comparisons against small fixed values, mostly an Order with id 7 and
// items 1, 2, 3. One test holds passing examples, and the others fail nearly every check to show
// the explanations. ZuvValueText supplies an order's text, while IsEven, IsPrime and InRange stand
// for a user's own matcher and predicates. In tests with a fatal check it comes last, or only an
// unreachable line follows it.
struct Order {
    int id;
    std::string customer;
    std::vector<int> items;
    std::optional<double> discount;
    int Count() const { return static_cast<int>(items.size()); }
};
// Writes the id alone, so the order in these tests reads "order 7" whatever its other members
// hold.
std::string ZuvValueText(const Order& order) {
    return "order " + std::to_string(order.id);
}

// A matcher of one's own.
struct IsEven {
    // Sets why on a mismatch only and leaves it untouched on a match. Comparing the remainder with
    // 0 also covers negative odd numbers, whose remainder is -1.
    bool Match(int value, std::string& why) const {
        if (value % 2 != 0) {
            why = "it is odd";
        }
        return value % 2 == 0;
    }
    std::string Describe() const { return "is even"; }
};

// Tries divisors up to the square root: 9 falls at d = 3, while 7 passes because 3 * 3 is already
// above it. For n below 4 the loop does not run, and the last line rejects 1, 0 and negatives.
bool IsPrime(int n) {
    for (int d = 2; d * d <= n; ++d) {
        if (n % d == 0) {
            return false;
        }
    }
    return n > 1;
}

// Both ends belong to the range.
bool InRange(int value, int low, int high) {
    return low <= value && value <= high;
}

}  // namespace

ZUV_TEST(Matchers, Pass) {
    const Order order{7, "Ann Lee", {1, 2, 3}, 0.5};
    ZUV_CHECK_THAT(order.customer, AllOf(StartsWith("Ann"), MatchesRegex("[A-Z][a-z]+ [A-Z][a-z]+")));
    // Plain values and matchers mix by position: 1 equals 1, 2 is above 1, and 3 is one of 3 and
    // 4.
    ZUV_CHECK_THAT(order.items, ElementsAre(1, Gt(1), AnyOf(3, 4)));
    ZUV_CHECK_THAT(order, Property("Count()", &Order::Count, 3));
    ZUV_CHECK_ULPS_EQUAL(0.1 + 0.2, 0.3);
    ZUV_CHECK_EQUAL_IGNORING_CASE(order.customer, "ANN LEE");
    ZUV_CHECK_PRED(IsPrime, order.id);
}

ZUV_TEST(Matchers, Fail) {
    const Order order{7, "Ann Lee", {1, 2, 3}, std::nullopt};
    const std::map<std::string, int> stock = {{"apple", 3}, {"pear", 0}};
    const int* none = nullptr;
    ZUV_CHECK_THAT(order.id, Eq(8));
    ZUV_CHECK_THAT(order.id, IsEven()) << "ids of this kind are even";
    ZUV_CHECK_THAT(none, NotNull());
    ZUV_CHECK_THAT(order.customer, EqualsIgnoringCase("ann lea"));
    ZUV_CHECK_THAT(order.customer, Contains("Bob"));
    ZUV_CHECK_THAT(order.customer, EndsWith("Li"));
    ZUV_CHECK_THAT(order.customer, MatchesRegex("[a-z ]+"));
    // The bracket is left open on purpose, to show a malformed pattern beside one that merely does
    // not match.
    ZUV_CHECK_THAT(order.customer, MatchesRegex("[a-z"));
    ZUV_CHECK_THAT(order.items, IsEmpty());
    // The size is exactly 3, so "less than 3" fails at the boundary.
    ZUV_CHECK_THAT(order.items, SizeIs(Lt(3)));
    ZUV_CHECK_THAT(order.items, Contains(4));
    ZUV_CHECK_THAT(order.items, Each(Lt(3)));
    ZUV_CHECK_THAT(order.items, ElementsAre(1, 2, 4));
    // 3 and 2 find partners in any order, but the second 2 has only the element 1 left.
    ZUV_CHECK_THAT(order.items, UnorderedElementsAre(3, 2, 2));
    ZUV_CHECK_THAT(stock, Contains(Pair("pear", Gt(0))));
    ZUV_CHECK_THAT(stock, Each(Key(StartsWith("a"))));
    ZUV_CHECK_THAT(order, Field("customer", &Order::customer, "Bob"));
    ZUV_CHECK_THAT(order.discount, Optional(Near(0.5, 0.01)));
    // 0.1 + 0.2 lies one representable double from 0.3, so a tolerance of 0 rejects it.
    ZUV_CHECK_THAT(0.1 + 0.2, WithinUlps(0.3, 0));
    // 7 passes the first part and fails the second.
    ZUV_CHECK_THAT(order.id, AllOf(Gt(0), Not(7)));
    ZUV_CHECK_THAT(order.id, Truly([](int id) { return id > 100; }, "is above 100"));
}

ZUV_TEST(Matchers, Require) {
    const std::vector<std::string> names = {"ann", "bob"};
    ZUV_REQUIRE_THAT(names, Contains("cid")) << "the rest of the test needs cid";
    ZUV_FAIL_CHECK("not reached");
}

ZUV_TEST(FloatingPoint, Ulps) {
    double fifth = 1.0;
    for (int i = 0; i < 5; ++i) {
        // Five steps to the next double put fifth 5 units above 1.0, beyond the explicit limit of
        // 1 used below.
        fifth = std::nextafter(fifth, 2.0);
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const float third = 1.0f / 3.0f;
    ZUV_CHECK_ULPS_EQUAL(fifth, 1.0);
    ZUV_CHECK_ULPS_EQUAL(fifth, 1.0, 1);
    ZUV_CHECK_ULPS_EQUAL(third, 0.3333f);
    // A NaN is not equal even to itself, so this fails although both arguments are the same
    // variable.
    ZUV_CHECK_ULPS_EQUAL(nan, nan);
    ZUV_REQUIRE_ULPS_EQUAL(-0.0, 0.0, 0) << "zeros are equal: this passes";
}

ZUV_TEST(Text, IgnoringCase) {
    const std::string name = "Ann Lee";
    ZUV_CHECK_EQUAL_IGNORING_CASE(name, "ann lee") << "this passes";
    ZUV_CHECK_EQUAL_IGNORING_CASE(name, "ann-lee");
    ZUV_CHECK_NE_IGNORING_CASE(name, "ANN LEE");
    ZUV_REQUIRE_EQUAL_IGNORING_CASE(name, "Anne Lee");
}

ZUV_TEST(Predicates, Arguments) {
    const int n = 4;
    const int low = 5;
    ZUV_CHECK_PRED(IsPrime, n);
    ZUV_CHECK_PRED(IsPrime, n * 2);
    ZUV_CHECK_PRED(IsPrime, 9);
    // Fails at the lower end: n is 4 and low is 5.
    ZUV_REQUIRE_PRED(InRange, n, low, 10);
}
