// Sections and generators as Catch2 users write them: which leaves run, how often the code around
// them runs, a fatal failure in one leaf, generators nested with sections.
#include <catch2/catch.hpp>

#include <string>

namespace {
// These outlive the reruns that rebuild a case's locals. The case after the next reads what the
// next one wrote, so both must run in one process, in the order declared.
std::string order;
int top = 0;
int outer = 0;
}  // namespace

TEST_CASE("leaves run once each from the top", "[sections]") {
    ++top;
    order += "<";
    SECTION("a") {
        // Entered once for a1 and once for a2, but not for b, hence 2 against three runs from the
        // top.
        ++outer;
        SECTION("a1") {
            order += "a1";
        }
        SECTION("a2") {
            order += "a2";
        }
    }
    SECTION("b") {
        order += "b";
    }
    order += ">";
}

TEST_CASE("the leaves ran as Catch2 runs them", "[sections]") {
    CHECK(top == 3);
    CHECK(outer == 2);
    CHECK(order == "<a1><a2><b>");
}

namespace {
std::string afterFatal;
}  // namespace

TEST_CASE("a fatal failure ends only its leaf", "[sections]") {
    afterFatal += "top ";
    SECTION("fails") {
        REQUIRE(1 == 2);
        // Not reached: the failed REQUIRE throws out of the run, whereas the failed CHECK in the
        // third section lets its append happen.
        afterFatal += "never ";
    }
    SECTION("sibling") {
        afterFatal += "sibling ";
    }
    SECTION("third") {
        CHECK(false);
        afterFatal += "third ";
    }
}

TEST_CASE("siblings of the fatal failure ran", "[sections]") {
    CHECK(afterFatal == "top top sibling top third ");
}

namespace {
std::string generated;
}  // namespace

TEST_CASE("generators nest with sections", "[generators]") {
    auto i = GENERATE(1, 2);
    generated += "i" + std::to_string(i);
    SECTION("first") {
        auto j = GENERATE(10, 20);
        generated += "f" + std::to_string(j);
        // Fails only for 2 and 20; being a CHECK, it still lets the closing semicolon be appended.
        CHECK(i * j != 40);
    }
    SECTION("second") {
        generated += "s";
    }
    // Both j values and then the second section finish before i moves on, giving three entries for
    // each i.
    generated += ";";
}

TEST_CASE("the generated runs were Catch2's", "[generators]") {
    CHECK(generated == "i1f10;i1f20;i1s;i2f10;i2f20;i2s;");
}

TEST_CASE("a failing leaf in the middle of nested sections", "[sections]") {
    int x = 0;
    SECTION("outer") {
        x = 1;
        SECTION("inner one") {
            CHECK(x == 2);
        }
        SECTION("inner two") {
            REQUIRE(x == 3);
        }
        SECTION("inner three") {
            CHECK(x == 1);
        }
    }
    // Reached after the first and third inner sections, where x is 1; the failed REQUIRE in the
    // second skips it.
    CHECK(x == 1);
}
