// Catch2 2's generators as its users write them: values, ranges, adapters, tables, copies and
// references, each value one run of the body, passing and failing on purpose.
#include <catch2/catch.hpp>

#include <string>
#include <tuple>
#include <vector>

// Generators rerun the case from its top, handing out one value per run, and several in one body
// multiply their runs. A failed CHECK lets the current run finish; a failed REQUIRE ends that run
// only, and the next value still follows.
TEST_CASE("values, one failing", "[generators]") {
    auto x = GENERATE(1, 2, 3, 4);
    CHECK(x % 3 != 0);
}

TEST_CASE("a range and its step", "[generators]") {
    // The end is exclusive: 0, 3, 6 and 9 are drawn, and only 9 fails.
    auto x = GENERATE(range(0, 10, 3));
    CHECK(x < 7);
}

TEST_CASE("values and a range together", "[generators]") {
    auto x = GENERATE(1, range(5, 8), 20);
    CHECK(x != 6);
}

TEST_CASE("take, filter and map", "[generators]") {
    using namespace Catch::Generators;
    // The filter passes on 2, 4, 6 and so on, and take stops after three; 2 and 6 fail the check.
    auto even = GENERATE(take(3, filter([](int i) { return i % 2 == 0; }, range(1, 100))));
    CHECK(even % 4 == 0);
    auto text = GENERATE(map<std::string>([](int i) { return std::to_string(i); }, values({1, 22})));
    CHECK(text.size() == 1u);
}

TEST_CASE("two generators give their product", "[generators]") {
    auto a = GENERATE(1, 2, 3);
    auto b = GENERATE(10, 20);
    // Of the six pairs only 2 and 20 give 40.
    CHECK(a * b != 40);
    CHECK(a + b > 0);
}

TEST_CASE("a table", "[generators]") {
    auto row = GENERATE(table<int, int, int>({
        std::make_tuple(1, 2, 3),
        std::make_tuple(2, 2, 5),
        std::make_tuple(0, 0, 0),
    }));
    CHECK(std::get<0>(row) + std::get<1>(row) == std::get<2>(row));
}

TEST_CASE("structured bindings over a table", "[generators]") {
    std::string name;
    int length;
    std::tie(name, length) = GENERATE(table<std::string, int>({{"one", 3}, {"three", 5}, {"no", 1}}));
    CHECK(name.size() == static_cast<std::size_t>(length));
}

TEST_CASE("from a range", "[generators]") {
    // Static because GENERATE's expression captures no locals; of the values, only 15 is not a
    // multiple of 4.
    static const std::vector<int> numbers{4, 8, 15};
    auto n = GENERATE(from_range(numbers));
    CHECK(n % 4 == 0);
}

TEST_CASE("GENERATE_COPY and GENERATE_REF", "[generators]") {
    int limit = 3;
    // The copying form is needed to read the local limit; i takes 0, 1 and 2.
    auto i = GENERATE_COPY(range(0, limit));
    std::vector<int> seen{1, 2};
    auto j = GENERATE_REF(from_range(seen));
    // Six runs, of which only 2 + 2 reaches 4 and fails.
    CHECK(i + j < 4);
}

TEST_CASE("a generator inside a section", "[generators]") {
    SECTION("plain") {
        CHECK(true);
    }
    SECTION("generated") {
        auto x = GENERATE(5, 6);
        CHECK(x == 5);
    }
}

TEST_CASE("a require failing for one value", "[generators]") {
    auto x = GENERATE(1, 2, 3);
    // The value 2 stops here, before the CHECK; 3 gets past and fails there instead.
    REQUIRE(x != 2);
    CHECK(x < 3);
}

TEST_CASE("every value fails a require", "[generators]") {
    auto x = GENERATE(1, 2, 3);
    REQUIRE(x > 5);
}

TEST_CASE("every value fails a require in a section", "[generators]") {
    auto x = GENERATE(1, 2);
    SECTION("first") {
        REQUIRE(x > 5);
    }
    SECTION("second") {
        CHECK(x > 5);
    }
}

TEST_CASE("random values in their bounds", "[generators]") {
    // Random generators have no end of their own, so take bounds them: 4 times 2 gives eight runs.
    auto x = GENERATE(take(4, random(1, 6)));
    auto y = GENERATE(take(2, random(-1.0, 1.0)));
    CHECK(x >= 1);
    CHECK(x <= 6);
    CHECK(y >= -1.0);
    CHECK(y <= 1.0);
}

TEST_CASE("anonymous cases counted", "[forms]") {
    CHECK(true);
}
