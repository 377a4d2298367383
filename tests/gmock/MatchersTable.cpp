// Runs the table of GoogleTest matchers through our front end with ZUV_CHECK_THAT: each row's verdict
// and its whole failure text; prints the rows that differ and fails when any does.
#include <cctype>
#include <cstdio>
#include <string>

#include <gmock/gmock-matchers.h>
#include <zuvcore/TextConversion.h>
#include <zuvunittesting/Check.h>
#include <zuvunittesting/Matchers.h>
#include <zuvunittesting/TestFailure.h>

#include "MatcherRows.h"

namespace {

using namespace ::testing;  // NOLINT: the rows name the matchers as GoogleTest files do
using namespace rows;       // NOLINT: and the values and helpers of the table

// The text of the failure that body throws (before "; file: "), or "passed".
template <class Body>
std::string Verdict(Body body) {
    try {
        body();
    } catch (const zuvunittesting::TestFailure& failure) {
        const zuvcore::UTF8String bytes =
            zuvcore::utility::UTF16to8(zuvcore::UTF16String(failure.GetMessage()), nullptr);
        const std::string message(bytes.data(), bytes.size());
        std::string text = message.substr(0, message.find("; file: "));
        // Pointers print as addresses, which differ from run to run.
        for (std::size_t at = text.find("0x"); at != std::string::npos; at = text.find("0x", at + 1)) {
            std::size_t end = at + 2;
            while (end < text.size() && std::isxdigit(static_cast<unsigned char>(text[end])) != 0) {
                ++end;
            }
            text.replace(at, end - at, "<address>");
        }
        return text;
    }
    return "passed";
}

struct Table : rows::Values {
    int zero = 0;

    int Run() {
        int differences = 0;
        int count = 0;
#define ZUV_GMOCK_OUR_ROW(passes, text, value, ...)                                                       \
    {                                                                                                     \
        ++count;                                                                                          \
        const std::string got = Verdict([&] { ZUV_CHECK_THAT(value, __VA_ARGS__); });                     \
        const std::string prefix = std::string(#value) + " matches " + #__VA_ARGS__ + " ";                \
        const std::string wanted = (passes) ? std::string("passed") : prefix + (text);                    \
        if (got != wanted) {                                                                              \
            std::printf("row %d, line %d: %s, %s\n  wanted: %s\n     got: %s\n", count, __LINE__, #value, \
                        #__VA_ARGS__, wanted.c_str(), got.c_str());                                       \
            ++differences;                                                                                \
        }                                                                                                 \
    }
        ZUV_GMOCK_MATCHER_ROWS(ZUV_GMOCK_OUR_ROW)
        // A class of the newer kind given to the check as it is, as EXPECT_THAT gives it.
        ZUV_GMOCK_OUR_ROW(true, "", minusOne, ::testing::internal::ToZuvMatcher(IsNegative()))
        ZUV_GMOCK_OUR_ROW(false, "(expected: is negative; actual: 0; it is zero)", zero,
                          ::testing::internal::ToZuvMatcher(IsNegative()))
        ZUV_GMOCK_OUR_ROW(true, "", four, ::testing::internal::ToZuvMatcher(Gt(3)))
#undef ZUV_GMOCK_OUR_ROW
#define ZUV_GMOCK_OUR_DESCRIBED(T, matcher, description, negation)                                                     \
    for (const bool negated : {false, true}) {                                                                         \
        ++count;                                                                                                       \
        const std::string got = ::testing::DescribeMatcher<T>(matcher, negated);                                       \
        const std::string wanted = negated ? (negation) : (description);                                               \
        if (got != wanted) {                                                                                           \
            std::printf("%s%s: our front end describes it as \"%s\", not \"%s\"\n", negated ? "the negation of " : "", \
                        #matcher, got.c_str(), wanted.c_str());                                                        \
            ++differences;                                                                                             \
        }                                                                                                              \
    }
        ZUV_GMOCK_DESCRIPTION_ROWS(ZUV_GMOCK_OUR_DESCRIBED)
#undef ZUV_GMOCK_OUR_DESCRIBED
        std::printf("%d rows, %d differ\n", count, differences);
        return differences == 0 ? 0 : 1;
    }
};

}  // namespace

int main() {
    return Table().Run();
}
