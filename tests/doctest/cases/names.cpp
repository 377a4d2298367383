// Case and suite names with spaces, dots, brackets and text beyond ASCII, as doctest allows them.
#include <doctest/doctest.h>

TEST_CASE("with spaces in it") {
    CHECK(true);
}

// Begins with the name above, so that a path prefix would select both.
TEST_CASE("with spaces in it too") {
    CHECK(true);
}

TEST_CASE("version 1.2.3 works") {
    CHECK(true);
}

TEST_CASE("brackets [x] and (y) and {z}") {
    CHECK(1 == 1);
}

TEST_CASE("wildcards * and ? and : and -") {
    CHECK(true);
}

TEST_CASE("Größe und Maß") {
    CHECK(true);
}

TEST_CASE("  leading and trailing  ") {
    CHECK(true);
}

TEST_SUITE("suite.with.dots") {
    TEST_CASE("inner.case") {
        CHECK(true);
    }
}

TEST_SUITE("Grüße [de]") {
    TEST_CASE("Hallo Welt") {
        CHECK(true);
    }
}
