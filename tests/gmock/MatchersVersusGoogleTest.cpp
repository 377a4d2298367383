// Runs the table of matcher cases through GoogleTest's own gmock (Debian's libgmock-dev) and
// compares each verdict with the table's, the verdict that our front end must give too.
#include <cstdio>
#include <string>

#include <gmock/gmock.h>

#include "MatcherRows.h"

namespace {

using namespace ::testing;  // NOLINT: the rows name the matchers as GoogleTest files do
using namespace rows;       // NOLINT: and the values and helpers of the table

// Derives from rows::Values so that the bare value names in the rows resolve to members, and the
// same rows can be compiled here against gmock's matchers.
struct Table : rows::Values {
    // Goes through every row even after a difference, so one run reports them all, and turns the
    // total into an exit status.
    int Run() {
        int differences = 0;
        // Each description row counts twice, once plain and once negated, so the two of them add 4
        // to the total.
        int count = 0;
// The text argument is left unused, since it holds our own wording; just the verdict is compared.
// The braces give each row its own got.
#define ZUV_GMOCK_THEIR_ROW(passes, text, value, ...)                                        \
    {                                                                                        \
        ++count;                                                                             \
        const bool got = ::testing::Value(value, __VA_ARGS__);                               \
        if (got != (passes)) {                                                               \
            std::printf("row %d: %s, %s: GoogleTest says %s\n", count, #value, #__VA_ARGS__, \
                        got ? "it matches" : "it does not match");                           \
            ++differences;                                                                   \
        }                                                                                    \
    }
        // The rows expand in table order, so a printed row number is the position in the table,
        // starting from 1.
        ZUV_GMOCK_MATCHER_ROWS(ZUV_GMOCK_THEIR_ROW)
#undef ZUV_GMOCK_THEIR_ROW
#define ZUV_GMOCK_THEIR_DESCRIBED(T, matcher, description, negation)                                                \
    for (const bool negated : {false, true}) {                                                                      \
        ++count;                                                                                                    \
        const std::string got = ::testing::DescribeMatcher<T>(matcher, negated);                                    \
        const std::string wanted = negated ? (negation) : (description);                                            \
        if (got != wanted) {                                                                                        \
            std::printf("%s%s: GoogleTest describes it as \"%s\", not \"%s\"\n", negated ? "the negation of " : "", \
                        #matcher, got.c_str(), wanted.c_str());                                                     \
            ++differences;                                                                                          \
        }                                                                                                           \
    }
        ZUV_GMOCK_DESCRIPTION_ROWS(ZUV_GMOCK_THEIR_DESCRIBED)
#undef ZUV_GMOCK_THEIR_DESCRIBED
        std::printf("%d rows, %d verdicts differ from GoogleTest's\n", count, differences);
        // Returns 1 and not the number of differences, because an exit status may keep just its
        // low 8 bits, and 256 would then read as success.
        return differences == 0 ? 0 : 1;
    }
};

}  // namespace

int main() {
    // The temporary lives until Run returns, so fourPointer stays valid for all the rows.
    return Table().Run();
}
