// Subcases as doctest's users write them: which leaves run, how often the code around them runs, a
// fatal failure and an exception in one leaf.
#include <doctest/doctest.h>

#include <stdexcept>
#include <string>

// Records in static counters and strings how often a case body is entered and which leaves it
// reaches, then checks those records in a later case. The recording case must therefore run before
// the checking one, and running a checking case alone fails. Other cases check locals, which start
// anew on each entry, or throw values of several types out of the body.
static int tops = 0;
static std::string leaves;

TEST_CASE("every leaf once from the top") {
    ++tops;
    SUBCASE("a") {
        leaves += "a";
        SUBCASE("a1") {
            leaves += "1";
        }
        SUBCASE("a2") {
            leaves += "2";
        }
    }
    SUBCASE("b") {
        leaves += "b";
    }
    // Closes one entry, so the string shows the entries apart: "a1;", "a2;", "b;".
    leaves += ";";
}

TEST_CASE("the leaves ran as they should") {
    CHECK(tops == 3);
    CHECK(leaves == "a1;a2;b;");
}

static int fatalTops = 0;
static std::string fatalLeaves;

TEST_CASE("a fatal failure in one leaf ends the case") {
    ++fatalTops;
    SUBCASE("first") {
        fatalLeaves += "f";
        CHECK(1 == 2);
    }
    SUBCASE("second") {
        fatalLeaves += "s";
        REQUIRE(1 == 2);
        // Not reached, as REQUIRE throws; a "!" in the string would show otherwise.
        fatalLeaves += "!";
    }
    SUBCASE("third") {
        fatalLeaves += "t";
        CHECK(1 == 2);
    }
}

TEST_CASE("after the fatal leaf") {
    // Expects entries for "first" and "second" only: a failed CHECK lets the next leaf run, the
    // failed REQUIRE does not.
    CHECK(fatalTops == 2);
    CHECK(fatalLeaves == "fs");
}

static int thrownTops = 0;

TEST_CASE("an exception in a leaf ends the case once") {
    ++thrownTops;
    SUBCASE("checks and throws") {
        CHECK(1 == 2);
        throw std::runtime_error("escaped");
    }
    SUBCASE("never runs") {
        CHECK(1 == 2);
    }
}

TEST_CASE("after the exception") {
    CHECK(thrownTops == 1);
}

TEST_CASE("a failure before the subcases counts in each run") {
    // Three leaves mean three entries, so this one line fails three times.
    CHECK(1 == 2);
    SUBCASE("one") {}
    SUBCASE("two") {}
    SUBCASE("three") {}
}

TEST_CASE("subcases in a loop with names of their own") {
    int total = 0;
    for (int i = 0; i < 3; ++i) {
        // A subcase is told apart by name and place; in a loop the place is the same, so the name
        // has to differ.
        SUBCASE((std::string("pass ") + std::to_string(i)).c_str()) {
            total += i;
            CHECK(i != 1);
        }
    }
    // One pass is taken per entry, so total is 0, 1 or 2; all three in one entry would give 3.
    CHECK(total < 3);
}

TEST_CASE("a failing leaf among passing ones") {
    int value = 1;
    SUBCASE("doubles") {
        value *= 2;
        CHECK(value == 2);
    }
    SUBCASE("triples") {
        value *= 3;
        // Fails with 3, since value starts from 1 again in each entry.
        CHECK(value == 4);
    }
    SUBCASE("negates") {
        value = -value;
        CHECK(value == -1);
    }
}

TEST_CASE("an exception that is not a std::exception fails only its case") {
    SUBCASE("throws an int") {
        CHECK(1 == 2);
        throw 42;
    }
    SUBCASE("never runs") {
        CHECK(1 == 2);
    }
}

TEST_CASE("throws a C string") {
    throw "plain text";
}

TEST_CASE("the run goes on after them") {
    CHECK(true);
}
