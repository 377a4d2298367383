// The test forms of Catch2 2 as its users write them, passing and failing on purpose: free-text names,
// tags, fixtures, BDD, template cases, hidden, [!mayfail] and [!shouldfail] cases.
#define CATCH_CONFIG_MAIN
#include <catch2/catch.hpp>

#include <string>
#include <tuple>
#include <vector>

// Small independent cases, each built so that its tally of passed and failed assertions can be
// read off literals. CHECK records a failure and goes on, while REQUIRE and FAIL end the current
// run. Tags steer selection and how a failure counts. Fixtures and section bodies are entered
// afresh for each leaf.
TEST_CASE("a plain case passes", "[forms][fast]") {
    CHECK(1 + 1 == 2);
}

TEST_CASE("a plain case fails twice", "[forms]") {
    CHECK(1 + 1 == 3);
    CHECK(2 * 2 == 5);
    CHECK(3 == 3);
}

// Tags are read from the second argument alone, so brackets inside the name stay plain text.
TEST_CASE("names keep dots 1.5, [brackets] and Größe", "[forms]") {
    REQUIRE(std::string("Größe").size() == 6);
}

TEST_CASE("no tags") {
    CHECK(true);
}

namespace {
class Counter {
protected:
    int count = 1;
    std::vector<int> seen{1, 2};
};
}  // namespace

TEST_CASE_METHOD(Counter, "a fixture is fresh for each run", "[fixture]") {
    // Each of the three leaves gets a new Counter, so this goes from 1 to 2 every time and never
    // reaches 3.
    ++count;
    SECTION("one") {
        CHECK(count == 2);
    }
    SECTION("two") {
        CHECK(count == 2);
    }
    SECTION("fails") {
        CHECK(seen.size() == 3u);
    }
}

SCENARIO("vectors can be sized", "[bdd]") {
    GIVEN("a vector with items") {
        // Rebuilt with five items for each of the three leaves, so the shrinking branch never sees
        // the grown vector.
        std::vector<int> v(5);
        WHEN("it grows") {
            v.resize(10);
            THEN("the size changes") {
                CHECK(v.size() == 10u);
            }
            AND_THEN("the capacity too") {
                CHECK(v.capacity() >= 10u);
            }
        }
        AND_WHEN("it shrinks") {
            v.resize(0);
            THEN("it is empty, wrongly said") {
                CHECK_FALSE(v.empty());
            }
        }
    }
}

TEMPLATE_TEST_CASE("template cases per type", "[template]", int, long, double) {
    TestType value = TestType(3);
    CHECK(value + value == TestType(6));
    CHECK(sizeof(TestType) >= 4u);
}

TEMPLATE_TEST_CASE("a template case that fails for one type", "[template]", char, int) {
    CHECK(sizeof(TestType) == 4u);
}

using Listed = std::tuple<int, float>;
TEMPLATE_LIST_TEST_CASE("template list cases", "[template]", Listed) {
    CHECK(TestType(1) < TestType(2));
}

TEST_CASE("a hidden case does not run", "[.]") {
    FAIL("hidden cases do not run by default");
}

TEST_CASE("a hidden tag does not run either", "[.slow]") {
    FAIL("hidden cases do not run by default");
}

TEST_CASE("may fail and fails", "[!mayfail]") {
    CHECK(1 == 2);
}

TEST_CASE("may fail and passes", "[!mayfail]") {
    CHECK(1 == 1);
}

// Failed checks are what this tag expects, so the case counts as passed; without one, as in the
// next case, it counts as failed.
TEST_CASE("should fail and fails", "[!shouldfail]") {
    CHECK(1 == 2);
    CHECK(2 == 3);
}

TEST_CASE("should fail but passes", "[!shouldfail]") {
    CHECK(1 == 1);
}

static void RegisteredByHand() {
    CHECK(2 > 3);
}
REGISTER_TEST_CASE(RegisteredByHand, "registered by hand", "[forms]");

// With no name given, Catch2 numbers the case itself.
ANON_TEST_CASE() {
    CHECK(1 == 2);
}

ANON_TEST_CASE() {
    CHECK(true);
}

TEST_CASE() {
    CHECK(2 == 3);
}

namespace {
class Account {
public:
    void StartsEmpty() { CHECK(balance == 1); }

private:
    int balance = 0;
};
}  // namespace

// Catch2 default-constructs an Account for the call, so the method must be reachable from outside;
// balance is 0, so its check fails.
METHOD_AS_TEST_CASE(Account::StartsEmpty, "a method as a test case", "[forms]")
