// Catch2 2's checks as its users write them, passing and failing on purpose: decomposed comparisons,
// exceptions, matchers, Approx, messages, captures and static checks.
#include <catch2/catch.hpp>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
// The cases run groups of checks on small fixed values, so the outcome of a line follows from the
// literals beside it. A failed CHECK is reported and the case goes on, while a failed REQUIRE, a
// FAIL or an exception outside a check ends the case, and the lines after it do not run. Failure
// reports show Point through its stream operator and Money through a StringMaker; CodedError gets
// its text from a registered translator. Throwing supplies the standard exceptions, for negative
// arguments only.
struct Point {
    int x;
    int y;
    bool operator==(const Point& other) const { return x == other.x && y == other.y; }
};
std::ostream& operator<<(std::ostream& out, const Point& p) {
    return out << "(" << p.x << ", " << p.y << ")";
}
struct Money {
    long cents;
    bool operator==(const Money& other) const { return cents == other.cents; }
};
int Throwing(int x) {
    if (x < 0) {
        throw std::invalid_argument("negative");
    }
    return x;
}
}  // namespace

namespace Catch {
// Must stand before the first check that prints a Money: a specialization declared after its
// implicit instantiation is ill-formed.
template <>
struct StringMaker<Money> {
    // The division drops the cents: 500 gives "5 EUR", but 199 gives "1 EUR", so unequal amounts
    // can print alike.
    static std::string convert(const Money& m) { return std::to_string(m.cents / 100) + " EUR"; }
};
}  // namespace Catch

TEST_CASE("comparisons", "[checks]") {
    int a = 3;
    unsigned b = 3u;
    CHECK(a == 3);
    CHECK(a == b);
    CHECK(a != 4);
    CHECK(a < 2);
    CHECK(a >= 4);
    CHECK_FALSE(a == 3);
    CHECK_FALSE(a == 4);
    CHECK(std::string("abc") == "abc");
    CHECK(Point{1, 2} == Point{1, 3});
    CHECK(Money{500} == Money{600});
    bool flag = false;
    CHECK(flag);
    // The inner parentheses hand Catch one finished bool, since it cannot decompose &&; the report
    // shows false and not the values of a and flag.
    CHECK((a == 3 && flag));
}

TEST_CASE("require ends the case", "[checks]") {
    REQUIRE(1 == 1);
    REQUIRE(2 == 3);
    CHECK(false);
}

TEST_CASE("require_false ends it too", "[checks]") {
    REQUIRE_FALSE(true);
    CHECK(false);
}

TEST_CASE("exceptions", "[checks]") {
    CHECK_THROWS(Throwing(-1));
    CHECK_THROWS(Throwing(1));
    CHECK_THROWS_AS(Throwing(-1), std::invalid_argument);
    // invalid_argument and out_of_range are siblings under logic_error, so the expected type does
    // not match and the check fails.
    CHECK_THROWS_AS(Throwing(-1), std::out_of_range);
    CHECK_THROWS_AS(Throwing(1), std::invalid_argument);
    CHECK_THROWS_WITH(Throwing(-1), "negative");
    CHECK_THROWS_WITH(Throwing(-1), "positive");
    CHECK_THROWS_WITH(Throwing(-1), Catch::Contains("neg"));
    CHECK_THROWS_MATCHES(Throwing(-1), std::invalid_argument, Catch::Message("negative"));
    CHECK_THROWS_MATCHES(Throwing(-1), std::invalid_argument, Catch::Message("other"));
    CHECK_NOTHROW(Throwing(1));
    CHECK_NOTHROW(Throwing(-1));
    // The exception comes from inside the checked expression: Catch records it as a failure of
    // this CHECK, and the next line still runs.
    CHECK(Throwing(-2) == 2);
    CHECK(true);
}

TEST_CASE("an exception escapes the case", "[checks]") {
    CHECK(1 == 2);
    Throwing(-5);
    CHECK(false);
}

TEST_CASE("require_throws", "[checks]") {
    REQUIRE_THROWS_AS(Throwing(-1), std::invalid_argument);
    REQUIRE_NOTHROW(Throwing(-1));
    CHECK(false);
}

TEST_CASE("string matchers", "[matchers]") {
    using Catch::Matchers::Contains;
    using Catch::Matchers::EndsWith;
    using Catch::Matchers::Equals;
    using Catch::Matchers::Matches;
    using Catch::Matchers::StartsWith;
    const std::string text = "Hello, World";
    CHECK_THAT(text, StartsWith("Hello"));
    CHECK_THAT(text, StartsWith("hello"));
    CHECK_THAT(text, StartsWith("hello", Catch::CaseSensitive::No));
    CHECK_THAT(text, EndsWith("World") && Contains(", "));
    CHECK_THAT(text, EndsWith("world") || Contains("xyz"));
    CHECK_THAT(text, !Contains("xyz"));
    CHECK_THAT(text, Equals("hello, world", Catch::CaseSensitive::No));
    CHECK_THAT(text, Equals("Hello"));
    CHECK_THAT(text, Matches("H.*d"));
    CHECK_THAT(text, Matches("h.*D", Catch::CaseSensitive::No));
    // Matches needs the regex to cover the whole string, so a mere part such as "World" fails.
    CHECK_THAT(text, Matches("World"));
    CHECK_THAT(text, Catch::Equals("Hello, World"));
}

TEST_CASE("floating matchers and Approx", "[matchers]") {
    using Catch::Matchers::WithinAbs;
    using Catch::Matchers::WithinRel;
    using Catch::Matchers::WithinULP;
    CHECK_THAT(1.0, WithinAbs(1.05, 0.1));
    CHECK_THAT(1.0, WithinAbs(1.5, 0.1));
    // The tolerance is relative to the larger magnitude: 1 is within 0.02 * 101 = 2.02, while
    // below 10 exceeds 0.02 * 110 = 2.2.
    CHECK_THAT(100.0, WithinRel(101.0, 0.02));
    CHECK_THAT(100.0, WithinRel(110.0, 0.02));
    CHECK_THAT(1.0, WithinULP(1.0 + 2 * 2.220446049250313e-16, 2));
    CHECK_THAT(1.0f, WithinULP(1.001f, 2));
    CHECK(0.1 + 0.2 == Approx(0.3));
    CHECK(1.01 == Approx(1.0));
    CHECK(1.01 == Approx(1.0).epsilon(0.02));
    CHECK(1.05 == Approx(1.0).margin(0.1));
    CHECK(1.2 == Approx(1.0).margin(0.1));
    CHECK(Approx(2.0) != 2.5);
    // Relative to a value of 0 the tolerance would be 0; scale(1.0) is added to the value before
    // epsilon multiplies it, which leaves room for 1e-10.
    CHECK(1e-10 == Approx(0.0).scale(1.0));
    CHECK(3.0 <= Approx(2.9999999));
    CHECK_THROWS_AS(Approx(1.0).epsilon(2.0), std::domain_error);
}

TEST_CASE("vector matchers and predicates", "[matchers]") {
    using Catch::Matchers::Approx;
    using Catch::Matchers::Contains;
    using Catch::Matchers::Equals;
    using Catch::Matchers::Predicate;
    using Catch::Matchers::UnorderedEquals;
    using Catch::Matchers::VectorContains;
    const std::vector<int> v{1, 2, 3};
    CHECK_THAT(v, Contains(std::vector<int>{3, 1}));
    CHECK_THAT(v, Contains(std::vector<int>{4}));
    CHECK_THAT(v, VectorContains(2));
    CHECK_THAT(v, VectorContains(7));
    CHECK_THAT(v, Equals(std::vector<int>{1, 2, 3}));
    CHECK_THAT(v, Equals(std::vector<int>{3, 2, 1}));
    CHECK_THAT(v, UnorderedEquals(std::vector<int>{3, 2, 1}));
    // Order is ignored but length is not: the 1 in v has no partner.
    CHECK_THAT(v, UnorderedEquals(std::vector<int>{3, 2}));
    const std::vector<double> d{1.0, 2.0};
    CHECK_THAT(d, Approx(std::vector<double>{1.0 + 1e-9, 2.0}));
    CHECK_THAT(d, Approx(std::vector<double>{1.1, 2.0}));
    CHECK_THAT(d, Approx(std::vector<double>{1.1, 2.0}).margin(0.2));
    CHECK_THAT(4, Predicate<int>([](int x) { return x % 2 == 0; }, "is even"));
    CHECK_THAT(5, Predicate<int>([](int x) { return x % 2 == 0; }));
}

namespace {
class IsOdd : public Catch::MatcherBase<int> {
public:
    // Comparing with 0 and not 1 keeps negative odd numbers matching, as -3 % 2 is -1.
    bool match(const int& x) const override { return x % 2 != 0; }
    std::string describe() const override { return "is odd"; }
};
}  // namespace

TEST_CASE("a user matcher", "[matchers]") {
    CHECK_THAT(3, IsOdd());
    CHECK_THAT(4, IsOdd());
    CHECK_THAT(4, !IsOdd());
}

TEST_CASE("messages and captures", "[messages]") {
    int x = 4;
    int y = 5;
    INFO("x is " << x);
    CAPTURE(x, y);
    CHECK(x == y);
    // Lasts up to the next assertion, whatever its outcome, so it goes with x == 4 and not with x
    // == 5.
    UNSCOPED_INFO("unscoped");
    CHECK(x == 4);
    WARN("a warning never fails");
    {
        // Dropped when the block closes, so the later failure of x == 6 does not carry it, unlike
        // the message and captures at the top of the case.
        INFO("only in this scope");
        CHECK(x == 5);
    }
    SUCCEED("fine");
    FAIL_CHECK("failed, going on");
    CHECK(x == 6);
    FAIL("the end");
    CHECK(false);
}

TEST_CASE("static checks", "[checks]") {
    STATIC_REQUIRE(sizeof(int) >= 2);
    STATIC_REQUIRE_FALSE(sizeof(char) == 2);
    CHECK(true);
}

TEST_CASE("only warnings and nofail", "[messages]") {
    WARN("warned");
    // The false comparison is reported without failing the case.
    CHECK_NOFAIL(1 == 2);
}

namespace {
struct CodedError {
    int code;
};
}  // namespace

CATCH_TRANSLATE_EXCEPTION(const CodedError& error) {
    return "coded error " + std::to_string(error.code);
}

TEST_CASE("a translated exception", "[checks]") {
    CHECK_NOTHROW(throw CodedError{7});
    CHECK_THROWS_WITH(throw CodedError{7}, "coded error 7");
    // The translator turns code 8 into "coded error 8", which differs from the expected text, so
    // this check fails.
    CHECK_THROWS_WITH(throw CodedError{8}, "coded error 7");
}
