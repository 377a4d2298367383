// Tests of the matchers (ZUV_CHECK_THAT) and the checks in units of the last place, ignoring case and
// of predicates: verdicts and whole failure texts.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <zuvunittesting/Check.h>
#include <zuvunittesting/Matchers.h>

#include "TestSupport.h"

namespace {

using namespace zuvunittesting;  // NOLINT: the matchers read as the users write them

// The description of the failure that body throws (the text before "; file: "), or "passed".
template <class Body>
std::string Verdict(Body body) {
    // TestFailure alone is caught. Another exception leaves this function and fails the
    // surrounding test, so it cannot pass for a verdict.
    try {
        body();
    } catch (const TestFailure& failure) {
        // The message is turned into UTF-8 so that the tables can hold it as ordinary string
        // literals.
        const std::string message = zuvtest::Utf8(zuvcore::UTF16String(failure.GetMessage()));
        // The place of the check would change with each edit of this file, so it is cut off.
        // Without the mark, find gives npos and substr keeps the whole text.
        return message.substr(0, message.find("; file: "));
    }
    return "passed";
}

// Has no output operator, so failure texts show its bytes: {3, 4} appears as 03 00 00 00 04 00 00
// 00. The expected texts thus rest on a four-byte int with its lowest byte first.
struct Point {
    int x;
    int y;
    // Const, so that Property can call it on the const point of the test.
    int Sum() const { return x + y; }
};

// A matcher written as the header's comment tells users to write one.
struct IsEven {
    // The reason is written only when the match fails and ends up behind the actual value: for 7
    // the text closes with "its remainder is 1". The result itself does not depend on why.
    bool Match(int value, std::string& why) const {
        if (value % 2 != 0) {
            why = "its remainder is " + std::to_string(value % 2);
        }
        return value % 2 == 0;
    }
    // The phrase has to fit wherever a matcher is described: "expected: is even", "each element is
    // even", "is even and is greater than 0".
    std::string Describe() const { return "is even"; }
};

// One that needs no std::string to describe itself.
struct IsOdd {
    // Leaves the reason untouched, so the failure text for 8 ends after "actual: 8".
    bool Match(int value, std::string&) const { return value % 2 != 0; }
    const char* Describe() const { return "is odd"; }
};

// What a check came to, beside the exact text it should have given.
struct Case {
    std::string actual;
    std::string expected;
};

// All verdicts are computed while the table is built, before the first comparison. A mismatch does
// not stop the loop, and the number it prints is the row's position counted from 0.
void CheckTable(const std::vector<Case>& cases) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(cases[i].actual, cases[i].expected) << "case " << i;
    }
}

// Lt and Gt leave the bound out, Le and Ge take it in: 4 fails Lt(4) and passes Le(4). The sum of
// 0.1 and 0.2 is one unit in the last place away from 0.3, so it passes the default of 4 and fails
// 0. The two zeros are no units apart. A NaN fails both Near and WithinUlps, even against another
// NaN.
TEST(Matchers, ComparisonsNullAndFloatingPoint) {
    // The failure texts quote the checked expression, so the names of these variables are part of
    // the expected strings: "four matches Eq(5)".
    const int four = 4;
    // A null pointer to int is shown as nullptr in the text.
    const int* none = nullptr;
    // A unique_ptr cannot be copied, so this also shows that NotNull takes the value without a
    // copy.
    const auto owned = std::make_unique<int>(1);
    // Lies about 0.0333 from 0.3, which is inside a tolerance of 0.05 and outside one of 0.01. The
    // text gives the exact difference of the two doubles.
    const double third = 1.0 / 3.0;
    // A float beside a float bound, for the comparison in single precision.
    const float tenth = 0.1f;
    // clang-format off
    CheckTable({
        {Verdict([&] { ZUV_CHECK_THAT(four, Eq(4)); }), "passed"},
        {Verdict([&] { ZUV_CHECK_THAT(four, 4); }), "passed"},
        {Verdict([&] { ZUV_CHECK_THAT(four, Eq(5)); }), "four matches Eq(5) (expected: is equal to 5; actual: 4)"},
        {Verdict([&] { ZUV_CHECK_THAT(four, 5); }), "four matches 5 (expected: is equal to 5; actual: 4)"},
        {Verdict([&] { ZUV_CHECK_THAT(four, Ne(4)); }), "four matches Ne(4) (expected: is not equal to 4; actual: 4)"},
        {Verdict([&] { ZUV_CHECK_THAT(four, Lt(4)); }), "four matches Lt(4) (expected: is less than 4; actual: 4)"},
        {Verdict([&] { ZUV_CHECK_THAT(four, Le(4)); }), "passed"},
        {Verdict([&] { ZUV_CHECK_THAT(four, Le(3)); }), "four matches Le(3) (expected: is at most 3; actual: 4)"},
        {Verdict([&] { ZUV_CHECK_THAT(four, Gt(4)); }), "four matches Gt(4) (expected: is greater than 4; actual: 4)"},
        {Verdict([&] { ZUV_CHECK_THAT(four, Ge(5)); }), "four matches Ge(5) (expected: is at least 5; actual: 4)"},
        // Mixed signs compare by value, as ZUV_CHECK_LT does.
        {Verdict([&] { ZUV_CHECK_THAT(-1, Lt(1u)); }), "passed"},
        {Verdict([&] { ZUV_CHECK_THAT(std::string("ab"), Eq("ab")); }), "passed"},
        // C strings compare by content, not by address.
        {Verdict([&] { ZUV_CHECK_THAT(std::string("ab").c_str(), Eq(std::string("ab").c_str())); }), "passed"},
        {Verdict([&] { ZUV_CHECK_THAT("ab", Gt("b")); }), "\"ab\" matches Gt(\"b\") (expected: is greater than \"b\"; actual: \"ab\")"},
        {Verdict([&] { ZUV_CHECK_THAT(none, IsNull()); }), "passed"},
        {Verdict([&] { ZUV_CHECK_THAT(none, NotNull()); }), "none matches NotNull() (expected: is not null; actual: nullptr)"},
        {Verdict([&] { ZUV_CHECK_THAT(owned, NotNull()); }), "passed"},
        {Verdict([&] { ZUV_CHECK_THAT(third, Near(0.3, 0.05)); }), "passed"},
        {Verdict([&] { ZUV_CHECK_THAT(third, Near(0.3, 0.01)); }),
         "third matches Near(0.3, 0.01) (expected: is within 0.01 of 0.3; actual: 0.3333333333333333; it differs by 0.033333333333333326)"},
        {Verdict([&] { ZUV_CHECK_THAT(std::nan(""), Near(0.0, 1.0)); }),
         "std::nan(\"\") matches Near(0.0, 1.0) (expected: is within 1 of 0; actual: nan; it differs by nan)"},
        {Verdict([&] { ZUV_CHECK_THAT(0.1 + 0.2, WithinUlps(0.3)); }), "passed"},
        {Verdict([&] { ZUV_CHECK_THAT(0.1 + 0.2, WithinUlps(0.3, 0)); }),
         "0.1 + 0.2 matches WithinUlps(0.3, 0) (expected: is within 0 ulps of 0.3; actual: 0.30000000000000004; it differs by 1 ulps)"},
        {Verdict([&] { ZUV_CHECK_THAT(tenth, WithinUlps(0.1f)); }), "passed"},
        {Verdict([&] { ZUV_CHECK_THAT(-0.0, WithinUlps(0.0, 0)); }), "passed"},
        {Verdict([&] { ZUV_CHECK_THAT(std::nan(""), WithinUlps(std::nan(""))); }),
         "std::nan(\"\") matches WithinUlps(std::nan(\"\")) (expected: is within 4 ulps of nan; actual: nan; NaN is never equal)"},
    });
    // clang-format on
}

// The first part of each failure text repeats the source of the check, escapes and all, while the
// expected and actual parts show the real characters; the row with accented letters has both. The
// ending "xab" is longer than "ab" and has to fail without reading before the start of the text.
// MatchesRegex needs the whole name, so "[a-z]+" fails even though parts of it would match.
TEST(Matchers, Text) {
    // Has two capitals and a hyphen, so a change of case, a part, a beginning and an end can each
    // be told apart: "r-N" is contained and "r-n" is not.
    const std::string name = "User-Name";
    // A null C string fails the matcher with the reason "it is nullptr" and is not read as text.
    const char* none = nullptr;
    // The words for an unbalanced parenthesis come from the standard library and may differ
    // between libraries. Taking them from an error made here keeps the expected texts valid with
    // each of them.
    const std::string badParen = std::regex_error(std::regex_constants::error_paren).what();
    // clang-format off
    CheckTable({
        {Verdict([&] { ZUV_CHECK_THAT(name, Equals("User-Name")); }), "passed"},
        {Verdict([&] { ZUV_CHECK_THAT(name, Equals("user-name")); }),
         "name matches Equals(\"user-name\") (expected: is equal to \"user-name\"; actual: \"User-Name\")"},
        {Verdict([&] { ZUV_CHECK_THAT(name, EqualsIgnoringCase("user-NAME")); }), "passed"},
        {Verdict([&] { ZUV_CHECK_THAT(name, EqualsIgnoringCase("user-nam")); }),
         "name matches EqualsIgnoringCase(\"user-nam\") (expected: is equal to \"user-nam\" ignoring case; actual: \"User-Name\")"},
        // Only ASCII letters fold: the É of UTF-8 stays as it is.
        {Verdict([&] { ZUV_CHECK_THAT("\xC3\x89t\xC3\xA9", EqualsIgnoringCase("\xC3\xA9t\xC3\xA9")); }),
         "\"\\xC3\\x89t\\xC3\\xA9\" matches EqualsIgnoringCase(\"\\xC3\\xA9t\\xC3\\xA9\") (expected: is equal to \"\xC3\xA9t\xC3\xA9\" ignoring case; actual: \"\xC3\x89t\xC3\xA9\")"},
        {Verdict([&] { ZUV_CHECK_THAT(name, Contains("r-N")); }), "passed"},
        {Verdict([&] { ZUV_CHECK_THAT(name, Contains("r-n")); }),
         "name matches Contains(\"r-n\") (expected: contains \"r-n\"; actual: \"User-Name\")"},
        {Verdict([&] { ZUV_CHECK_THAT(std::string_view("abc"), StartsWith(std::string("ab"))); }), "passed"},
        {Verdict([&] { ZUV_CHECK_THAT(name, StartsWith("Name")); }),
         "name matches StartsWith(\"Name\") (expected: starts with \"Name\"; actual: \"User-Name\")"},
        {Verdict([&] { ZUV_CHECK_THAT(name, EndsWith("Name")); }), "passed"},
        {Verdict([&] { ZUV_CHECK_THAT("ab", EndsWith("xab")); }), "\"ab\" matches EndsWith(\"xab\") (expected: ends with \"xab\"; actual: \"ab\")"},
        {Verdict([&] { ZUV_CHECK_THAT(name, MatchesRegex("[A-Z][a-z]+-[A-Z][a-z]+")); }), "passed"},
        // The whole text must match, not a part of it.
        {Verdict([&] { ZUV_CHECK_THAT(name, MatchesRegex("[a-z]+")); }),
         "name matches MatchesRegex(\"[a-z]+\") (expected: matches the regular expression \"[a-z]+\"; actual: \"User-Name\")"},
        {Verdict([&] { ZUV_CHECK_THAT(name, MatchesRegex("(unclosed")); }),
         "name matches MatchesRegex(\"(unclosed\") (expected: matches the regular expression \"(unclosed\"; actual: \"User-Name\"; the regular expression \"(unclosed\" is not valid: "
             + badParen + ")"},
        // A mistake in the expression is never turned into a pass by the matchers around it; an
        // expression that is never tried (AnyOf stops at the first match) is not compiled.
        {Verdict([&] { ZUV_CHECK_THAT(name, Not(MatchesRegex("(unclosed"))); }),
         "name matches Not(MatchesRegex(\"(unclosed\")) (expected: not (matches the regular expression \"(unclosed\"); actual: \"User-Name\"; the regular expression \"(unclosed\" is not valid: "
             + badParen + ")"},
        {Verdict([&] { ZUV_CHECK_THAT(name, AnyOf(Contains("User"), MatchesRegex("(unclosed"))); }), "passed"},
        {Verdict([&] { ZUV_CHECK_THAT(name, AnyOf(MatchesRegex("(unclosed"), Contains("User"))); }),
         "name matches AnyOf(MatchesRegex(\"(unclosed\"), Contains(\"User\")) (expected: matches the regular expression \"(unclosed\" or contains \"User\"; actual: \"User-Name\"; the regular expression \"(unclosed\" is not valid: "
             + badParen + ")"},
        {Verdict([&] { ZUV_CHECK_THAT(none, StartsWith("")); }),
         "none matches StartsWith(\"\") (expected: starts with \"\"; actual: nullptr; it is nullptr)"},
        // ContainsRegex: a part of the text suffices, anchors still hold.
        {Verdict([&] { ZUV_CHECK_THAT(name, ContainsRegex("r-N")); }), "passed"},
        {Verdict([&] { ZUV_CHECK_THAT(name, ContainsRegex("^Name")); }),
         "name matches ContainsRegex(\"^Name\") (expected: contains the regular expression \"^Name\"; actual: \"User-Name\")"},
        {Verdict([&] { ZUV_CHECK_THAT(name, ContainsRegex("(unclosed")); }),
         "name matches ContainsRegex(\"(unclosed\") (expected: contains the regular expression \"(unclosed\"; actual: \"User-Name\"; the regular expression \"(unclosed\" is not valid: "
             + badParen + ")"},
    });
    // clang-format on
}

// Positions in the reasons count from 0: in {1, 2, 3}, Each(Lt(3)) fails at element [2]. A wrong
// number of elements is reported as such, without naming an element. In the unordered form every
// element needs an expectation of its own: with Lt(3) twice, 1 and 2 take one each; with Lt(2)
// twice, 1 takes one, 2 fits neither, and element [1] is reported.
TEST(Matchers, Containers) {
    // The order 1, 2, 3 matters to the positions in the expected texts, and the unordered rows
    // list their expectations in other orders.
    const std::vector<int> values = {1, 2, 3};
    // Fits both IsEmpty() and ElementsAre() without arguments, which expects no elements at all.
    const std::vector<int> empty;
    // Both words have two characters, so Each(SizeIs(2)) passes, with a matcher of sizes applied
    // to each element.
    const std::vector<std::string> words = {"ab", "cd"};
    // A built-in array has no size() member, yet SizeIs has to find its two elements.
    const int array[] = {5, 6};
    // clang-format off
    CheckTable({
        {Verdict([&] { ZUV_CHECK_THAT(empty, IsEmpty()); }), "passed"},
        {Verdict([&] { ZUV_CHECK_THAT(values, IsEmpty()); }), "values matches IsEmpty() (expected: is empty; actual: {1, 2, 3}; it has 3 elements)"},
        {Verdict([&] { ZUV_CHECK_THAT(std::string(), IsEmpty()); }), "passed"},
        {Verdict([&] { ZUV_CHECK_THAT(values, SizeIs(3)); }), "passed"},
        {Verdict([&] { ZUV_CHECK_THAT(values, SizeIs(Gt(3))); }),
         "values matches SizeIs(Gt(3)) (expected: has a size that is greater than 3; actual: {1, 2, 3}; its size is 3)"},
        {Verdict([&] { ZUV_CHECK_THAT(array, SizeIs(2)); }), "passed"},
        {Verdict([&] { ZUV_CHECK_THAT(values, Contains(2)); }), "passed"},
        {Verdict([&] { ZUV_CHECK_THAT(values, Contains(Gt(3))); }),
         "values matches Contains(Gt(3)) (expected: contains an element that is greater than 3; actual: {1, 2, 3})"},
        // Text in a container of texts is an element; text in text is a part.
        {Verdict([&] { ZUV_CHECK_THAT(words, Contains("cd")); }), "passed"},
        {Verdict([&] { ZUV_CHECK_THAT(words, Contains("c")); }),
         "words matches Contains(\"c\") (expected: contains \"c\"; actual: {\"ab\", \"cd\"})"},
        {Verdict([&] { ZUV_CHECK_THAT(values, Each(Gt(0))); }), "passed"},
        {Verdict([&] { ZUV_CHECK_THAT(values, Each(Lt(3))); }),
         "values matches Each(Lt(3)) (expected: each element is less than 3; actual: {1, 2, 3}; element [2] is 3)"},
        {Verdict([&] { ZUV_CHECK_THAT(words, Each(SizeIs(2))); }), "passed"},
        {Verdict([&] { ZUV_CHECK_THAT(values, ElementsAre(1, Gt(1), AnyOf(3, 4))); }), "passed"},
        {Verdict([&] { ZUV_CHECK_THAT(values, ElementsAre(1, 3, 3)); }),
         "values matches ElementsAre(1, 3, 3) (expected: has elements that, in order: is equal to 1, is equal to 3, is equal to 3; actual: {1, 2, 3}; element [1] is 2)"},
        {Verdict([&] { ZUV_CHECK_THAT(values, ElementsAre(1, 2)); }),
         "values matches ElementsAre(1, 2) (expected: has elements that, in order: is equal to 1, is equal to 2; actual: {1, 2, 3}; it has 3 elements)"},
        {Verdict([&] { ZUV_CHECK_THAT(empty, ElementsAre()); }), "passed"},
        {Verdict([&] { ZUV_CHECK_THAT(values, UnorderedElementsAre(3, 1, 2)); }), "passed"},
        // A greedy pairing would give 2 to Ge(1) and leave Eq(2) alone: the pairing moves it.
        {Verdict([&] { ZUV_CHECK_THAT(values, UnorderedElementsAre(Ge(1), 2, 3)); }), "passed"},
        {Verdict([&] { ZUV_CHECK_THAT(values, UnorderedElementsAre(Lt(3), Lt(3), 3)); }), "passed"},
        {Verdict([&] { ZUV_CHECK_THAT(values, UnorderedElementsAre(Lt(2), Lt(2), 3)); }),
         "values matches UnorderedElementsAre(Lt(2), Lt(2), 3) (expected: has elements that, in any order: is less than 2, is less than 2, is equal to 3; actual: {1, 2, 3}; element [1] has no expectation of its own)"},
        {Verdict([&] { ZUV_CHECK_THAT(values, UnorderedElementsAre(1, 2, 3, 4)); }),
         "values matches UnorderedElementsAre(1, 2, 3, 4) (expected: has elements that, in any order: is equal to 1, is equal to 2, is equal to 3, is equal to 4; actual: {1, 2, 3}; it has 3 elements)"},
    });
    // clang-format on
}

// These matchers reach into a value and hand a part of it to an inner matcher, which may be a
// plain value, as in Pair(1, StartsWith("t")). The reason names the part that failed and its
// value, so the reader need not pick it out of the whole.
TEST(Matchers, PartsOfValues) {
    // The elements of a map are pairs, so Contains takes Pair and Key as matchers of one element.
    // The text lists them in key order, ann before bob.
    const std::map<std::string, int> ages = {{"ann", 31}, {"bob", 42}};
    // The first part is tried against 1 and 2 and the second against two texts, so that each
    // failing row has one part at fault: "its second is" or "its first is".
    const std::pair<int, std::string> pair = {1, "one"};
    // Its x and y are 3 and 4, so Sum() gives 7 and the row that expects 8 fails. The name in the
    // text is the string handed to Field or Property, not one found by the library.
    const Point point = {3, 4};
    const std::optional<int> some = 3;
    // Without a value there is nothing to give to the inner matcher: the text says "it has no
    // value" and shows nullopt.
    const std::optional<int> nothing;
    // clang-format off
    CheckTable({
        {Verdict([&] { ZUV_CHECK_THAT(ages, Contains(Pair("bob", 42))); }), "passed"},
        {Verdict([&] { ZUV_CHECK_THAT(ages, Contains(Key("cid"))); }),
         "ages matches Contains(Key(\"cid\")) (expected: contains an element that has a key that is equal to \"cid\"; actual: {(\"ann\", 31), (\"bob\", 42)})"},
        {Verdict([&] { ZUV_CHECK_THAT(pair, Pair(1, StartsWith("t"))); }),
         "pair matches Pair(1, StartsWith(\"t\")) (expected: is a pair whose first is equal to 1 and whose second starts with \"t\"; actual: (1, \"one\"); its second is \"one\")"},
        {Verdict([&] { ZUV_CHECK_THAT(pair, Pair(2, "one")); }),
         "pair matches Pair(2, \"one\") (expected: is a pair whose first is equal to 2 and whose second is equal to \"one\"; actual: (1, \"one\"); its first is 1)"},
        {Verdict([&] { ZUV_CHECK_THAT(pair, Key(1)); }), "passed"},
        {Verdict([&] { ZUV_CHECK_THAT(point, Field("x", &Point::x, 3)); }), "passed"},
        {Verdict([&] { ZUV_CHECK_THAT(point, Field("y", &Point::y, Lt(4))); }),
         "point matches Field(\"y\", &Point::y, Lt(4)) (expected: whose y is less than 4; actual: <8 bytes: 03 00 00 00 04 00 00 00>; its y is 4)"},
        {Verdict([&] { ZUV_CHECK_THAT(point, Property("Sum()", &Point::Sum, 8)); }),
         "point matches Property(\"Sum()\", &Point::Sum, 8) (expected: whose Sum() is equal to 8; actual: <8 bytes: 03 00 00 00 04 00 00 00>; its Sum() is 7)"},
        {Verdict([&] { ZUV_CHECK_THAT(some, Optional(3)); }), "passed"},
        {Verdict([&] { ZUV_CHECK_THAT(some, Optional(Gt(3))); }),
         "some matches Optional(Gt(3)) (expected: has a value that is greater than 3; actual: optional(3); its value is 3)"},
        {Verdict([&] { ZUV_CHECK_THAT(nothing, Optional(3)); }),
         "nothing matches Optional(3) (expected: has a value that is equal to 3; actual: nullopt; it has no value)"},
    });
    // clang-format on
}

// AllOf names the part that is not satisfied, with that part's own reason if it has one: for 7,
// "is even, since its remainder is 1". AnyOf gives no reason of its own when plain comparisons
// fail, since the description already lists the alternatives. Truly describes itself with the text
// given to it, or else as "satisfies the predicate".
TEST(Matchers, CombinationsPredicatesAndOwnMatchers) {
    // Odd, above 5 and below 10, so each combination here has a part that holds and can have one
    // that does not.
    const int seven = 7;
    // clang-format off
    CheckTable({
        {Verdict([&] { ZUV_CHECK_THAT(seven, AllOf(Gt(0), Lt(10))); }), "passed"},
        {Verdict([&] { ZUV_CHECK_THAT(seven, AllOf(Gt(0), Lt(5))); }),
         "seven matches AllOf(Gt(0), Lt(5)) (expected: is greater than 0 and is less than 5; actual: 7; it does not satisfy: is less than 5)"},
        // The reason of the inner matcher that failed is kept.
        {Verdict([&] { ZUV_CHECK_THAT(seven, AllOf(IsEven(), Gt(0))); }),
         "seven matches AllOf(IsEven(), Gt(0)) (expected: is even and is greater than 0; actual: 7; it does not satisfy: is even, since its remainder is 1)"},
        {Verdict([&] { ZUV_CHECK_THAT(seven, AnyOf(1, 7)); }), "passed"},
        {Verdict([&] { ZUV_CHECK_THAT(seven, AnyOf(1, Gt(8))); }),
         "seven matches AnyOf(1, Gt(8)) (expected: is equal to 1 or is greater than 8; actual: 7)"},
        {Verdict([&] { ZUV_CHECK_THAT(seven, Not(7)); }), "seven matches Not(7) (expected: not (is equal to 7); actual: 7)"},
        {Verdict([&] { ZUV_CHECK_THAT(seven, Not(IsEven())); }), "passed"},
        {Verdict([&] { ZUV_CHECK_THAT(seven, Truly([](int n) { return n > 5; })); }), "passed"},
        {Verdict([&] { ZUV_CHECK_THAT(seven, Truly([](int n) { return n % 2 == 0; }, "is even")); }),
         "seven matches Truly([](int n) { return n % 2 == 0; }, \"is even\") (expected: is even; actual: 7)"},
        {Verdict([&] { ZUV_CHECK_THAT(seven, Truly([](int n) { return n < 0; })); }),
         "seven matches Truly([](int n) { return n < 0; }) (expected: satisfies the predicate; actual: 7)"},
        {Verdict([&] { ZUV_CHECK_THAT(8, IsOdd()); }), "8 matches IsOdd() (expected: is odd; actual: 8)"},
        {Verdict([&] { ZUV_CHECK_THAT(seven, IsEven()); }),
         "seven matches IsEven() (expected: is even; actual: 7; its remainder is 1)"},
        {Verdict([&] { ZUV_CHECK_THAT(std::vector<int>({2, 3}), Each(IsEven())); }),
         "std::vector<int>({2, 3}) matches Each(IsEven()) (expected: each element is even; actual: {2, 3}; element [1] is 3: its remainder is 1)"},
    });
    // clang-format on
}

TEST(Matchers, RequireEndsTheTestAndMessagesFollow) {
    // Would become true if the body went on after the failed requirement.
    bool after = false;
    // A text streamed into the macro is put behind the description after a colon, as in ": row 2",
    // and before the place that Verdict cuts off.
    EXPECT_EQ(Verdict([&] {
                  ZUV_REQUIRE_THAT(3, Gt(4)) << "row " << 2;
                  after = true;
              }),
              "3 matches Gt(4) (expected: is greater than 4; actual: 3): row 2");
    EXPECT_FALSE(after);
    // The failure text and the comparison need the value, but the expression must be evaluated
    // once: a second evaluation would leave calls at 2.
    int calls = 0;
    EXPECT_EQ(Verdict([&] { ZUV_CHECK_THAT(++calls, Eq(1)); }), "passed");
    EXPECT_EQ(calls, 1);
}

TEST(FloatingPointChecks, UnitsInTheLastPlace) {
    // Gives 0.30000000000000004, the double right after the one nearest to 0.3.
    const double sum = 0.1 + 0.2;
    const double next = std::nextafter(1.0, 2.0);
    // Five steps up from 1.0, one more than the default limit of 4 allows.
    double fifth = 1.0;
    for (int i = 0; i < 5; ++i) {
        fifth = std::nextafter(fifth, 2.0);
    }
    const float single = 1.0f;
    // Epsilon is the step from 1.0f to the next float, so this is five floats above 1. Measured as
    // doubles the same gap would be 5 * 2^29 units, so the 5 in the expected text shows that
    // floats were compared as floats.
    const float singleFifth = 1.0f + 5 * std::numeric_limits<float>::epsilon();
    // Unequal to itself, so it fails without a distance, and the text says why.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The smallest double above zero. It and its negative lie one step on either side of zero, two
    // units apart, and so pass, although their signs differ.
    const double smallest = std::numeric_limits<double>::denorm_min();
    // clang-format off
    CheckTable({
        {Verdict([&] { ZUV_CHECK_ULPS_EQUAL(sum, 0.3); }), "passed"},
        {Verdict([&] { ZUV_CHECK_ULPS_EQUAL(next, 1.0); }), "passed"},
        {Verdict([&] { ZUV_REQUIRE_ULPS_EQUAL(fifth, 1.0); }), "fifth == 1.0 within 4 ulps (1.000000000000001 and 1 differ by 5 ulps > 4)"},
        {Verdict([&] { ZUV_CHECK_ULPS_EQUAL(fifth, 1.0, 5); }), "passed"},
        {Verdict([&] { ZUV_CHECK_ULPS_EQUAL(next, 1.0, 0); }), "next == 1.0 within 0 ulps (1.0000000000000002 and 1 differ by 1 ulps > 0)"},
        // Two floats are measured as floats, a float and a double as doubles.
        {Verdict([&] { ZUV_CHECK_ULPS_EQUAL(singleFifth, single); }), "singleFifth == single within 4 ulps (1.0000006 and 1 differ by 5 ulps > 4)"},
        {Verdict([&] { ZUV_CHECK_ULPS_EQUAL(0.1f, 0.1); }), "0.1f == 0.1 within 4 ulps (0.10000000149011612 and 0.1 differ by 107374182 ulps > 4)"},
        {Verdict([&] { ZUV_CHECK_ULPS_EQUAL(0.0, -0.0, 0); }), "passed"},
        {Verdict([&] { ZUV_CHECK_ULPS_EQUAL(smallest, -smallest); }), "passed"},
        {Verdict([&] { ZUV_CHECK_ULPS_EQUAL(nan, nan); }), "nan == nan within 4 ulps (nan and nan: NaN is never equal)"},
        {Verdict([&] { ZUV_CHECK_ULPS_EQUAL(1.0, -1.0); }), "1.0 == -1.0 within 4 ulps (1 and -1 differ by 9214364837600034816 ulps > 4)"},
        {Verdict([&] { ZUV_CHECK_ULPS_EQUAL(std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(), 1); }), "passed"},
    });
    // clang-format on
}

// Folding applies to letters alone. The codes of "[" and "{" differ by 32, just as those of "A"
// and "a" do, so a comparison that merely ignored that bit would take them for equal.
TEST(TextChecks, IgnoringCase) {
    // Mixed case, so both "uSER" and "USER" differ from it in case only, whereas "Users" is longer
    // and "Used" ends in another letter.
    const std::string name = "User";
    // Two null C strings count as equal. A null one beside a literal does not, and the text shows
    // it as nullptr without quotes.
    const char* none = nullptr;
    // clang-format off
    CheckTable({
        {Verdict([&] { ZUV_CHECK_EQUAL_IGNORING_CASE(name, "uSER"); }), "passed"},
        {Verdict([&] { ZUV_CHECK_EQUAL_IGNORING_CASE(name, "Users"); }), "name == \"Users\" ignoring case (\"User\" != \"Users\")"},
        {Verdict([&] { ZUV_REQUIRE_EQUAL_IGNORING_CASE(std::string_view("["), "{"); }),
         "std::string_view(\"[\") == \"{\" ignoring case (\"[\" != \"{\")"},
        {Verdict([&] { ZUV_CHECK_NE_IGNORING_CASE(name, "USER"); }), "name != \"USER\" ignoring case (\"User\" == \"USER\")"},
        {Verdict([&] { ZUV_REQUIRE_NE_IGNORING_CASE(name, "Used"); }), "passed"},
        {Verdict([&] { ZUV_CHECK_EQUAL_IGNORING_CASE(none, ""); }), "none == \"\" ignoring case (nullptr != \"\")"},
        {Verdict([&] { ZUV_CHECK_EQUAL_IGNORING_CASE(none, none); }), "passed"},
    });
    // clang-format on
}

// Divides by each number up to the square root: 4 and 8 fall at d = 2, while for 7 the loop ends
// at d = 3, since 9 is above 7. Below 4 the loop does not run, and the last line then tells 2 and
// 3 from 1 and less.
bool IsPrime(int n) {
    for (int d = 2; d * d <= n; ++d) {
        if (n % d == 0) {
            return false;
        }
    }
    return n > 1;
}
// Both ends belong to the range. With n = 4 and low = 5 the value is too small; with n + 7 = 11 it
// is above 10.
bool InRange(int value, int low, int high) {
    return low <= value && value <= high;
}
// Compares the first number alone. The pair (1, 2) and the text "2" therefore do not agree,
// although the second number would.
bool Same(const std::pair<int, int>& pair, const std::string& text) {
    return std::to_string(pair.first) == text;
}

// An argument that is a literal, such as 7 or 10, tells its value by itself and is left out after
// "with"; if all are literals, as in IsPrime(8), that part is missing altogether. The others
// appear as expression and value. Commas inside parentheses, and quotes and brackets inside an
// expression, must not upset the split of the argument list into its names.
TEST(PredicateChecks, ShowEveryArgumentThatIsNotItsOwnValue) {
    // Not a prime and below low, so it fails both predicates; as a variable it has to be shown
    // with its value.
    const int n = 4;
    // Larger than n for the failing range, and larger than 3, so the minimum taken in another row
    // is 3.
    const int low = 5;
    const std::string text = "2";
    // clang-format off
    CheckTable({
        {Verdict([&] { ZUV_CHECK_PRED(IsPrime, 7); }), "passed"},
        {Verdict([&] { ZUV_CHECK_PRED(IsPrime, n); }), "IsPrime(n) with n = 4"},
        {Verdict([&] { ZUV_REQUIRE_PRED(InRange, n, low, 10); }), "InRange(n, low, 10) with n = 4, low = 5"},
        {Verdict([&] { ZUV_CHECK_PRED(IsPrime, 8); }), "IsPrime(8)"},
        {Verdict([&] { ZUV_CHECK_PRED(InRange, n + 7, (std::min)(low, 3), 10); }),
         "InRange(n + 7, (std::min)(low, 3), 10) with n + 7 = 11, (std::min)(low, 3) = 3"},
        {Verdict([&] { ZUV_CHECK_PRED([](int a) { return a > 9; }, n); }), "[](int a) { return a > 9; }(n) with n = 4"},
        // A comma in angle brackets: the arguments are named by their places.
        {Verdict([&] { ZUV_CHECK_PRED(Same, std::pair<int, int>(1, 2), text); }),
         "Same(std::pair<int, int>(1, 2), text) with argument 1 = (1, 2), argument 2 = \"2\""},
        {Verdict([&] { ZUV_CHECK_PRED(IsPrime, "x"[0] - 'x' + 4); }), "IsPrime(\"x\"[0] - 'x' + 4) with \"x\"[0] - 'x' + 4 = 4"},
    });
    // clang-format on
    int calls = 0;
    // The predicate and the text must share one evaluation. IsPrime(1) is false, the text shows 1,
    // and calls is 1 afterwards.
    EXPECT_EQ(Verdict([&] { ZUV_CHECK_PRED(IsPrime, ++calls); }), "IsPrime(++calls) with ++calls = 1");
    EXPECT_EQ(calls, 1);
}

}  // namespace
