// A module that checks with GoogleTest's matchers (the front end's <gmock/gmock-matchers.h>) through
// ZUV_CHECK_THAT, with a MATCHER of its own, as a GoogleTest file's EXPECT_THAT would.
#include <map>
#include <string>
#include <vector>

#include <gmock/gmock-matchers.h>
#include <zuvunittesting/Matchers.h>
#include <zuvunittesting/TestMacros.h>

namespace {

using testing::_;
using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::Gt;
using testing::HasSubstr;
using testing::Key;
using testing::Lt;
using testing::Pair;

// arg is the value under test, n the parameter. The remainder is written before the result is
// returned, so it can explain either outcome: 7 with n = 3 leaves 1 and is refused, 9 leaves 0 and
// matches.
MATCHER_P(IsDivisibleBy, n, "") {
    *result_listener << "the remainder is " << (arg % n);
    return arg % n == 0;
}

}  // namespace

ZUV_TEST(GmockMatchers, Pass) {
    const std::string name = "Ann Lee";
    const std::vector<int> values{1, 2, 3};
    const std::map<std::string, int> ages{{"ann", 30}};
    ZUV_CHECK_THAT(name, HasSubstr("Lee"));
    ZUV_CHECK_THAT(values, ElementsAre(1, _, Gt(2)));
    ZUV_CHECK_THAT(ages, Contains(Pair("ann", 30)));
    ZUV_CHECK_THAT(9, IsDivisibleBy(3));
}

ZUV_TEST(GmockMatchers, Fail) {
    const std::string name = "Ann Lee";
    const std::vector<int> values{1, 2, 3};
    const std::map<std::string, int> ages{{"ann", 30}};
    ZUV_CHECK_THAT(name, HasSubstr("Bob"));
    // The wildcard accepts the 2, but the last element is 3, which Lt(2) refuses.
    ZUV_CHECK_THAT(values, ElementsAre(1, _, Lt(2))) << "the last one is small";
    ZUV_CHECK_THAT(ages, Contains(Key("eve")));
    ZUV_CHECK_THAT(7, AllOf(Gt(0), IsDivisibleBy(3)));
    // 7 % 7 is 0, so the inner matcher accepts and Not refuses. A failed REQUIRE ends the test, so
    // checks added after it would not run.
    ZUV_REQUIRE_THAT(7, testing::Not(IsDivisibleBy(7)));
}
