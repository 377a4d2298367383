// A doctest file as a user has it, built into a module through zuvunittesting::doctest.
#include "doctest.h"

#include <string>

TEST_CASE("adds two") {
    CHECK(1 + 1 == 2);
}

TEST_SUITE("Text") {
    TEST_CASE("grows") {
        std::string text = "a";
        SUBCASE("by one") {
            text += "b";
            CHECK(text.size() == 2);
        }
        SUBCASE("by two") {
            text += "bc";
            CHECK_EQ(text.size(), 3u);
        }
    }
}
