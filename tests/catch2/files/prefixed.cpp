// A Catch2 2 file that asks for the CATCH_ spellings only, as CATCH_CONFIG_PREFIX_ALL does.
#define CATCH_CONFIG_PREFIX_ALL
#include <catch2/catch.hpp>

#include <stdexcept>
#include <string>

namespace {
int Throwing(int x) {
    if (x < 0) {
        throw std::invalid_argument("negative");
    }
    return x;
}
}  // namespace

// Without the prefix these names are the user's own.
#define CHECK(x) static_cast<void>(x)

CATCH_TEST_CASE("the CATCH_ spellings", "[prefixed]") {
    CATCH_CHECK(1 == 2);
    CATCH_CHECK_FALSE(false);
    CATCH_CHECK_THROWS_AS(Throwing(-1), std::invalid_argument);
    CATCH_CHECK_THAT(std::string("abc"), Catch::Matchers::EndsWith("bc"));
    CATCH_SECTION("one") {
        CATCH_CHECK(2 == 3);
    }
    CATCH_SECTION("two") {
        CATCH_INFO("two");
        CATCH_REQUIRE(3 == 4);
    }
}

CATCH_SCENARIO("a prefixed scenario", "[prefixed]") {
    CATCH_GIVEN("a value") {
        int v = 1;
        CATCH_WHEN("doubled") {
            v *= 2;
            CATCH_THEN("it is two") {
                CATCH_REQUIRE(v == 3);
            }
        }
    }
    CHECK(false);
}
