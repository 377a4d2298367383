// Catch2 3's headers and spellings as its users write them, passing and failing on purpose.
#include <catch2/catch_approx.hpp>
#include <catch2/catch_template_test_macros.hpp>
#include <catch2/catch_test_macros.hpp>
#include <catch2/generators/catch_generators.hpp>
#include <catch2/generators/catch_generators_adapters.hpp>
#include <catch2/generators/catch_generators_range.hpp>
#include <catch2/matchers/catch_matchers_floating_point.hpp>
#include <catch2/matchers/catch_matchers_string.hpp>
#include <catch2/matchers/catch_matchers_templated.hpp>
#include <catch2/matchers/catch_matchers_vector.hpp>

#include <string>
#include <vector>

using Catch::Approx;
using Catch::Matchers::ContainsSubstring;

TEST_CASE("v3 string matchers", "[v3]") {
    CHECK_THAT(std::string("needle in haystack"), ContainsSubstring("needle"));
    // Matching is case-sensitive unless told otherwise, so this one fails and the next passes.
    CHECK_THAT(std::string("needle in haystack"), ContainsSubstring("NEEDLE"));
    CHECK_THAT(std::string("needle in haystack"), ContainsSubstring("NEEDLE", Catch::CaseSensitive::No));
}

TEST_CASE("v3 range contains an element", "[v3]") {
    const std::vector<int> v{1, 2, 3};
    CHECK_THAT(v, Catch::Matchers::Contains(2));
    CHECK_THAT(v, Catch::Matchers::Contains(9));
}

namespace {
// The generic base lets match be a template, so one matcher takes both int and long values. Both
// bounds are inclusive.
struct IsBetween : Catch::Matchers::MatcherGenericBase {
    IsBetween(int low, int high) : low_(low), high_(high) {}
    template <class T>
    bool match(const T& value) const {
        return value >= low_ && value <= high_;
    }
    // Supplies the wording that follows the value in a failure message.
    std::string describe() const override {
        return "is between " + std::to_string(low_) + " and " + std::to_string(high_);
    }
    int low_;
    int high_;
};
}  // namespace

TEST_CASE("v3 generic matcher", "[v3]") {
    CHECK_THAT(5, IsBetween(1, 10));
    CHECK_THAT(50L, IsBetween(1, 10));
    // 3 lies within 1 to 10 and outside 4 to 5, so the combined matcher accepts it. Combined
    // matchers refer to their operands rather than copy them, so keep the whole expression inside
    // the check.
    CHECK_THAT(3, IsBetween(1, 10) && !IsBetween(4, 5));
}

TEST_CASE("v3 size matchers", "[v3]") {
    const std::vector<int> empty;
    const std::vector<int> three{1, 2, 3};
    CHECK_THAT(empty, Catch::Matchers::IsEmpty());
    CHECK_THAT(three, Catch::Matchers::IsEmpty());
    CHECK_THAT(three, Catch::Matchers::SizeIs(3));
    CHECK_THAT(three, Catch::Matchers::SizeIs(2));
}

TEST_CASE("v3 Approx and WithinRel", "[v3]") {
    CHECK(2.0 == Approx(2.0000001));
    // The tolerance scales with the larger magnitude: 0.05 times 2.2 is 0.11, less than the
    // difference of 0.2, so this fails.
    CHECK_THAT(2.0, Catch::Matchers::WithinRel(2.2, 0.05));
}

TEMPLATE_TEST_CASE("v3 template", "[v3]", int, short) {
    // Products of short are computed as int, so both types compare 4 with 4.
    CHECK(TestType(2) * TestType(2) == TestType(4));
}

TEST_CASE("v3 generators", "[v3]") {
    // Only 10 and 11 are taken from the range, and 11 fails the check.
    auto x = GENERATE(take(2, Catch::Generators::range(10, 20)));
    CHECK(x == 10);
}

TEST_CASE("v3 static check", "[v3]") {
    // Evaluated by the compiler: a false condition here would stop the build instead of failing a
    // run.
    STATIC_CHECK(sizeof(char) == 1);
    STATIC_CHECK_FALSE(sizeof(char) == 2);
}

TEST_CASE("v3 skip", "[v3]") {
    // Ends the run at once, so the false CHECK below is not reached and the case is reported as
    // skipped, not failed.
    SKIP("not today");
    CHECK(false);
}
