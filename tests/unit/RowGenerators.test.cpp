// Tests of the generated row lists (Values, Bool, Range, Combine, Named): the rows they give, the
// lists made wrongly, and the names of the cases that ZUV_TEST_ROWS makes of them.
#include <climits>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <zuvunittesting/TestContext.h>
#include <zuvunittesting/TestDriver.h>
#include <zuvunittesting/Testing.h>

#include "TestSupport.h"

namespace {

using zuvtest::U;
using zuvtest::Utf8;
using zuvunittesting::Bool;
using zuvunittesting::Combine;
using zuvunittesting::Named;
using zuvunittesting::Range;
using zuvunittesting::Values;

// The rows of a list as a value text, "{0, 3, 6}", and why it has none, if it was made wrongly.
template <class Rows>
std::string RowsText(const Rows& rows) {
    // The rows are gathered into one vector so that ValueText prints any list as a single
    // container, whatever type its iterators walk over.
    std::vector<zuvunittesting::registration::RowType<Rows>> all;
    for (auto at = zuvunittesting::value::Begin(rows); at != zuvunittesting::value::End(rows); ++at) {
        all.push_back(*at);
    }
    std::string text = zuvunittesting::ValueText(all);
    // RowsErrorOf gives null for a list that was made properly, so the error part appears only for
    // a wrong one. The rows are printed in either case, which lets a wrong list also show that it
    // has none: "{} error: ...".
    if (const char* error = zuvunittesting::generators::RowsErrorOf(rows)) {
        text += std::string(" error: ") + error;
    }
    return text;
}

// One line of a table: actual is worked out while the table is being built, and list is only the
// label printed when the texts differ.
struct Case {
    const char* list;
    std::string actual;
    const char* expected;
};

// The rows are first, first + step and so on while they lie before last in the step's direction;
// last itself is never a row. Range(0, 10, 3) gives 0, 3, 6, 9, since 12 would pass 10, and a step
// pointing away from last gives no rows and no error.
TEST(RowGenerators, RangeStopsShortOfLastInTheStepsDirection) {
    // Several rows sit where plain stepping in the value's own type would overflow. After INT_MAX
    // - 2 a step of 5 leaves int, and after 1u a step of -3 would wrap to a huge unsigned number,
    // so the list has to end without relying on that next value. From INT_MIN, steps of INT_MAX
    // give -1 and then 2147483646, although the whole distance does not fit an int. Range(0.0,
    // 0.3, 0.1) must leave out 0.3 even though neither 0.1 nor 0.3 is exact in binary.
    const Case cases[] = {
        {"Range(0, 10, 3)", RowsText(Range(0, 10, 3)), "{0, 3, 6, 9}"},
        {"Range(0, 4)", RowsText(Range(0, 4)), "{0, 1, 2, 3}"},
        {"a step that overshoots", RowsText(Range(0, 5, 10)), "{0}"},
        {"an empty range", RowsText(Range(5, 5)), "{}"},
        {"last before first", RowsText(Range(5, 0)), "{}"},
        {"a negative step", RowsText(Range(3, 0, -1)), "{3, 2, 1}"},
        {"a negative step that overshoots", RowsText(Range(3, -10, -7)), "{3, -4}"},
        {"a negative step, last after first", RowsText(Range(0, 3, -1)), "{}"},
        {"unsigned, counting down", RowsText(Range(10u, 0u, -3)), "{10, 7, 4, 1}"},
        {"near the top of int", RowsText(Range(INT_MAX - 2, INT_MAX, 5)), "{2147483645}"},
        {"the whole of int", RowsText(Range(INT_MIN, INT_MAX, INT_MAX)), "{-2147483648, -1, 2147483646}"},
        {"characters", RowsText(Range('a', 'd')), "{'a', 'b', 'c'}"},
        {"floating point", RowsText(Range(0.0, 1.0, 0.25)), "{0, 0.25, 0.5, 0.75}"},
        {"floating point, rounding", RowsText(Range(0.0, 0.3, 0.1)), "{0, 0.1, 0.2}"},
        {"floating point, down", RowsText(Range(1.0, 0.0, -0.5)), "{1, 0.5}"},
        {"a step of zero", RowsText(Range(1, 5, 0)), "{} error: Range(first, last, step): the step is zero"},
        {"a floating step of zero", RowsText(Range(0.0, 1.0, 0.0)),
         "{} error: Range(first, last, step): the step is zero"},
        {"an infinite bound", RowsText(Range(0.0, std::numeric_limits<double>::infinity(), 1.0)),
         "{} error: Range(first, last, step): the range is not finite"},
        {"not a number", RowsText(Range(0.0, std::numeric_limits<double>::quiet_NaN(), 1.0)),
         "{} error: Range(first, last, step): the range is not finite"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.list;
    }
}

// The lists turn like the digits of a counter, the last one quickest, so sizes 2, 2 and 1 give 4
// rows. One empty list in any position leaves nothing to combine, which is no error, while a wrong
// list passes its own message up through Combine.
TEST(RowGenerators, CombineGivesEveryCombinationTheLastListVaryingFastest) {
    // Combine takes a plain array and a container as lists too, not only what the generators
    // return.
    const int numbers[] = {1, 10};
    const std::vector<std::string> words = {"a", "b"};
    // A single list still gives tuples of one, "(7)", and a nested Combine stays a tuple within
    // the tuple instead of being flattened.
    const Case cases[] = {
        {"Bool(), Values", RowsText(Combine(Bool(), Values(1, 10))),
         "{(false, 1), (false, 10), (true, 1), (true, 10)}"},
        {"one list", RowsText(Combine(Values(7))), "{(7)}"},
        {"an array and a container", RowsText(Combine(numbers, words)),
         R"({(1, "a"), (1, "b"), (10, "a"), (10, "b")})"},
        {"three lists", RowsText(Combine(Range(0, 2), Bool(), Values('x'))),
         "{(0, false, 'x'), (0, true, 'x'), (1, false, 'x'), (1, true, 'x')}"},
        {"nested", RowsText(Combine(Combine(Values(1), Bool()), Values(2))), "{((1, false), 2), ((1, true), 2)}"},
        {"an empty last list", RowsText(Combine(Bool(), Range(3, 3))), "{}"},
        {"an empty first list", RowsText(Combine(Range(0, 0), Bool())), "{}"},
        {"an empty middle list", RowsText(Combine(Bool(), std::vector<int>(), Bool())), "{}"},
        {"a list made wrongly", RowsText(Combine(Bool(), Range(1, 2, 0))),
         "{} error: Range(first, last, step): the step is zero"},
        {"Values of mixed types", RowsText(Values(1, 2.5)), "{1, 2.5}"},
        {"Values of texts", RowsText(Values("a", std::string("bc"))), R"({"a", "bc"})"},
        {"Bool()", RowsText(Bool()), "{false, true}"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.list;
    }
}

TEST(RowGenerators, ACombinedRowBindsAndComparesLikeATuple) {
    const auto rows = Combine(Bool(), Values(std::string("x")));
    auto at = rows.begin();
    // The rows are (false, "x") and (true, "x"), so one step reaches the row whose flag is true.
    ++at;
    const auto row = *at;
    const auto& [flag, text] = row;
    EXPECT_TRUE(flag);
    EXPECT_EQ(text, "x");
    // auto drops the const of row, so the element that get gives can be changed. The change must
    // stay in the copy: row still equals what the iterator gives, and the copy no longer equals
    // row.
    auto copy = row;
    zuvunittesting::get<1>(copy) += "y";
    EXPECT_EQ(zuvunittesting::get<1>(copy), "xy");
    EXPECT_TRUE(row == *at);
    EXPECT_TRUE(copy != row);
    EXPECT_EQ(zuvunittesting::ValueText(copy), R"((true, "xy"))");
}

// --- The cases made of generated lists ------------------------------------------------------

const char* const kPlaces[] = {"first", "", "third"};
// The range yields 0, 1 and 2, exactly the valid indices of kPlaces; a longer range needs more
// places. The empty name at 1 makes that row fall back to its index.
const auto kByPlace = Named(Range(0, 3), [](int index) { return kPlaces[index]; });
// An empty word stays empty instead of becoming "!", so that its row has no name and falls back to
// its index.
std::string Shout(const std::string& word) {
    return word.empty() ? word : word + "!";
}

}  // namespace

// Six numbers times two flags make 12 rows, enough for the indices to need two digits.
ZUV_TEST_ROWS(GTwelve, Rows, Combine(Range(0, 6), Bool()), row) {
    ZUV_CHECK_GE(zuvunittesting::get<0>(row), 0);
}
ZUV_TEST_ROWS(GNamed, ByPlace, kByPlace, index) {
    ZUV_CHECK_GE(index, 0);
}
// The name function changes only the case's name. The body still gets the original word, so "hey"
// passes the limit of 3 although its name "hey!" has four characters.
ZUV_TEST_ROWS(GNamed, Shouted, Named(std::vector<std::string>{"hey", "", "ho"}, &Shout), word) {
    ZUV_CHECK_LE(word.size(), 3u);
}
// The body must compile for the row type even though there is no row to run it with.
ZUV_TEST_ROWS(GEmpty, Rows, Combine(Bool(), std::vector<int>()), row) {
    ZUV_FAIL_CHECK("no row") << zuvunittesting::get<1>(row);
}
ZUV_TEST_ROWS(GWrong, Rows, Combine(Bool(), Range(1, 9, 0)), row) {
    ZUV_FAIL_CHECK("no row") << zuvunittesting::get<1>(row);
}

namespace {

std::string ListPath(const std::string& path) {
    zuvtest::RecordingStream stream;
    zuvunittesting::TestDriver* driver = zuvunittesting::TestDriver::Instance();
    driver->Context().SetTraceOut(stream);
    driver->List(U(path));
    const std::string text = Utf8(stream.view());
    // Cuts off the first two lines of the listing: the inner find ends the first line, the outer
    // one the second, and each + 2 steps over "\r\n". The listing must therefore hold at least two
    // line ends.
    return text.substr(text.find("\r\n", text.find("\r\n") + 2) + 2);
}

// Listing goes through the one shared driver, so each test installs the registered cases first and
// ends the driver afterwards, leaving nothing for the next test.
class GeneratedCases : public ::testing::Test {
protected:
    void SetUp() override { zuvunittesting::TestRegistry::InstallRegisteredTests(); }
    void TearDown() override { zuvunittesting::TestDriver::Terminate(); }
};

TEST_F(GeneratedCases, RowsAreNamedByTheirNameFunctionElseByTheirPaddedIndex) {
    // Twelve rows are numbered 00 to 11, while the unnamed row among three is just 1. Each
    // expected text ends with the empty line that closes the listing, and that line is all that
    // remains for GEmpty.
    const std::pair<std::string, std::string> cases[] = {
        {"GTwelve.",
         "GTwelve.Rows.00\r\nGTwelve.Rows.01\r\nGTwelve.Rows.02\r\nGTwelve.Rows.03\r\nGTwelve.Rows.04\r\n"
         "GTwelve.Rows.05\r\nGTwelve.Rows.06\r\nGTwelve.Rows.07\r\nGTwelve.Rows.08\r\nGTwelve.Rows.09\r\n"
         "GTwelve.Rows.10\r\nGTwelve.Rows.11\r\n\r\n"},
        {"GNamed.",
         "GNamed.ByPlace.first\r\nGNamed.ByPlace.1\r\nGNamed.ByPlace.third\r\n"
         "GNamed.Shouted.hey!\r\nGNamed.Shouted.1\r\nGNamed.Shouted.ho!\r\n\r\n"},
        // A Combine with an empty list has no rows, and so no cases.
        {"GEmpty", "\r\n"},
        // A list made wrongly is one case, named after the test, that fails saying why.
        {"GWrong", "GWrong.Rows\r\n\r\n"},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(ListPath(path), expected) << path;
    }
}

}  // namespace
