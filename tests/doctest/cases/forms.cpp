// Test forms of doctest as its users write them: cases, decorators, fixtures, suites, templates, BDD.
#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include <doctest/doctest.h>

#include <chrono>
#include <string>
#include <thread>
#include <tuple>

// Covers the ways to declare a case, with outcomes that pass and fail on purpose. Decorators
// attached with * change how a case's failures count, and those on a suite pass to its cases
// unless a case sets its own. Fixture and template cases are instantiated per case or per type,
// and the BDD macros nest as subcases.
TEST_CASE("a plain case passes") {
    CHECK(1 + 1 == 2);
}

TEST_CASE("a plain case fails twice") {
    CHECK(1 + 1 == 3);
    CHECK(2 * 2 == 5);
}

TEST_CASE("skipped" * doctest::skip()) {
    CHECK(false);
}

TEST_CASE("not skipped" * doctest::skip(false)) {
    CHECK(true);
}

TEST_CASE("described" * doctest::description("says what it does")) {
    CHECK(true);
}

// The failure is reported but does not fail the run.
TEST_CASE("may fail and fails" * doctest::may_fail()) {
    CHECK(1 == 2);
}

TEST_CASE("may fail and passes" * doctest::may_fail()) {
    CHECK(1 == 1);
}

TEST_CASE("should fail and fails" * doctest::should_fail()) {
    CHECK(1 == 2);
    // Ends the case; the failures so far are what should_fail wants.
    REQUIRE(2 == 3);
}

// With no failure to show, the case itself counts as failed.
TEST_CASE("should fail but passes" * doctest::should_fail()) {
    CHECK(1 == 1);
}

TEST_CASE("two expected failures" * doctest::expected_failures(2)) {
    CHECK(1 == 2);
    CHECK(3 == 4);
}

// The count must match exactly: one failure instead of two fails the case.
TEST_CASE("two expected, one came" * doctest::expected_failures(2)) {
    CHECK(1 == 2);
}

TEST_CASE("within its time" * doctest::timeout(30)) {
    CHECK(true);
}

TEST_CASE("over its time" * doctest::timeout(0.01)) {
    // Sleeps 60 ms against a limit of 10 ms; doctest compares the time after the body returns and
    // does not interrupt it.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    CHECK(true);
}

TEST_CASE("in a suite by decorator" * doctest::test_suite("decorated")) {
    CHECK(true);
}

// Each case gets a fresh Counter, so Next() gives 11 in both cases below, which fails the one
// expecting 12.
struct Counter {
    int value = 10;
    int Next() { return ++value; }
};

TEST_CASE_FIXTURE(Counter, "fixture passes") {
    CHECK(Next() == 11);
    CHECK(value == 11);
}

TEST_CASE_FIXTURE(Counter, "fixture fails") {
    CHECK(Next() == 12);
}

SCENARIO("vectors grow") {
    // Rebuilt on each entry, one per leaf, so the AND_WHEN branch starts from "ab" and not "abc".
    std::string text = "ab";
    GIVEN("a text of two") {
        WHEN("one is added") {
            text += "c";
            THEN("it has three") {
                CHECK(text.size() == 3);
            }
            AND_THEN("it ends in c") {
                CHECK(text.back() == 'd');
            }
        }
        AND_WHEN("it is cleared") {
            text.clear();
            THEN("it is empty") {
                CHECK(text.empty());
            }
        }
    }
}

TEST_SUITE("math") {
    TEST_CASE("adds") {
        CHECK(2 + 2 == 4);
    }
    TEST_CASE("subtracts badly") {
        CHECK(2 - 2 == 1);
    }
}

TEST_SUITE("lenient" * doctest::may_fail()) {
    TEST_CASE("inherits may_fail") {
        CHECK(false);
    }
    TEST_CASE("overrides it" * doctest::may_fail(false)) {
        CHECK(false);
    }
    // should_fail is decided before the inherited may_fail, so passing makes this case fail.
    TEST_CASE("overrides it with should_fail" * doctest::should_fail()) {
        CHECK(true);
    }
}

TEST_SUITE_BEGIN("begun");

TEST_CASE("between begin and end") {
    CHECK(true);
}

TEST_CASE("fails between begin and end") {
    CHECK(false);
}

TEST_SUITE_END();

TEST_CASE("after the end") {
    CHECK(true);
}

TEST_CASE_TEMPLATE("sizes", T, char, short, int) {
    CHECK(sizeof(T) >= 1);
    // Holds for char and short, fails for a 4-byte int.
    CHECK(sizeof(T) < 4);
}

TEST_CASE_TEMPLATE_DEFINE("defined", T, defined_id) {
    T value{};
    CHECK(value == T{});
    // True for double, false for a 4-byte int or float; the id ties this body to the type lists
    // below.
    CHECK(sizeof(T) == 8);
}

TEST_CASE_TEMPLATE_INVOKE(defined_id, int, double);
TEST_CASE_TEMPLATE_APPLY(defined_id, std::tuple<long, float>);

struct Widget {};
TYPE_TO_STRING(Widget);

SCENARIO_TEMPLATE("templated scenario", T, int, Widget) {
    GIVEN("a value") {
        T value{};
        static_cast<void>(value);
        // Widget is empty and has size 1, so its instance fails.
        CHECK(sizeof(T) == 4);
    }
}

TEST_CASE_TEMPLATE("template with a decorator" * doctest::may_fail(), T, int) {
    CHECK(sizeof(T) == 1);
}
