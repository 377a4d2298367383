// Case names as Catch2 users write them, all passing: spaces, dots, brackets, dashes, wildcards,
// non-ASCII text and names that begin other names, each selected exactly by test.filter and CTest.
#include <catch2/catch.hpp>

TEST_CASE("parse", "[parse]") {
    CHECK(true);
}
TEST_CASE("parse a number", "[parse]") {
    CHECK(true);
}
TEST_CASE("parse a number slowly", "[parse][slow]") {
    CHECK(true);
}
TEST_CASE("version 1.2.3 [draft] - final", "[names]") {
    CHECK(true);
}
TEST_CASE("what? *all* of it: yes", "[names]") {
    CHECK(true);
}
TEST_CASE("Größe und Maß", "[names]") {
    CHECK(true);
}
TEST_CASE("back\\slash", "[names]") {
    CHECK(true);
}
