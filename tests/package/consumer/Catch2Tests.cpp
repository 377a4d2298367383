// A Catch2 file of a user's project, built with the installed Catch2 front end.
#define CATCH_CONFIG_MAIN
#include <catch2/catch.hpp>

TEST_CASE("installed front end", "[package]") {
    auto x = GENERATE(1, 2);
    SECTION("doubles") {
        CHECK(x * 2 == x + x);
    }
    SECTION("stays positive") {
        REQUIRE(x > 0);
    }
}
