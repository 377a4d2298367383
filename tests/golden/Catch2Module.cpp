// The golden transcripts' Catch2 file: a case of each outcome, written as Catch2 users write them.
#include <catch2/catch.hpp>

#include <string>

TEST_CASE("parse a number", "[parse]") {
    int parsed = std::stoi("42");
    CHECK(parsed == 42);
    CHECK(parsed == 43);
}

TEST_CASE("parse slowly", "[parse][slow]") {
    REQUIRE(std::string("a.b").size() == 3u);
}

TEST_CASE("sections and values", "[sections]") {
    // The case runs again for each value and section. With size 1 both sections pass; with size 2
    // the check in "grows" fails, since 2 < 2 is false.
    auto size = GENERATE(1, 2);
    INFO("size is " << size);
    SECTION("grows") {
        CHECK(size < 2);
    }
    SECTION("shrinks") {
        REQUIRE(size > 0);
    }
}

TEST_CASE("a matcher", "[matchers]") {
    CHECK_THAT(std::string("hello"), Catch::Matchers::StartsWith("help"));
}

TEST_CASE("may fail", "[!mayfail]") {
    CHECK(1 == 2);
}

TEST_CASE("should fail", "[!shouldfail]") {
    // The tag turns the outcome round: the check holds, so the case counts as failed.
    CHECK(1 == 1);
}

TEST_CASE("hidden", "[.]") {
    FAIL("hidden cases run only with --run-disabled");
}
