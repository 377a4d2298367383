// The table of GoogleTest matcher cases that both runners share: the values, the user matchers and
// the rows (verdict, our failure text, value, matcher), built once against our front end and once
// against GoogleTest's own gmock, so that the verdicts are compared row by row.
#ifndef ZUVUNITTESTING_TESTS_GMOCK_MATCHERROWS_H
#define ZUVUNITTESTING_TESTS_GMOCK_MATCHERROWS_H

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace rows {

using namespace ::testing;  // NOLINT: the rows read as GoogleTest files write matchers

// No stream operator is given, so the failing Field and Property rows expect the raw bytes of a
// Point: {1, 2} reads as 01 00 00 00 02 00 00 00, two 4-byte little-endian ints, x first. Adding
// an operator<<, a member or another member order changes those expected texts.
struct Point {
    int x;
    int y;
    // Const and without arguments, as gmock's Property needs. For the point {1, 2} it gives 3, so
    // Property(&Point::Sum, 3) passes and the named form expecting 4 fails with "its Sum is 3".
    int Sum() const { return x + y; }
};

// A plain function for Truly to wrap. The failure text says "the given predicate" and not this
// name, so the name shows just in the matcher's source. Zero does not count as positive.
inline bool IsPositive(int n) {
    return n > 0;
}
// The callable for ResultOf, where the inner matcher sees the result and not the argument: 4
// becomes 8, which equals 8 but fails Lt(8) with "the result is 8".
inline int Twice(int n) {
    return 2 * n;
}

// The empty description makes the macro build one from the matcher's name, so IsEven reads as "is
// even" in the expected text. The remainder is written to the listener whatever the verdict; it
// shows up in the failing row, where 7 gives "the remainder is 1".
MATCHER(IsEven, "") {
    *result_listener << "the remainder is " << (arg % 2);
    // Comparing with zero also works below zero: -3 % 2 is -1 in C++, so -3 is not even.
    return arg % 2 == 0;
}
// With an empty description the parameters are printed by name after the words, as in "is
// divisible by (n: 3)", so renaming n changes the expected text. Nothing is written to the
// listener, and the failing row's text therefore ends at the actual value.
MATCHER_P(IsDivisibleBy, n, "") {
    // The divisor n must not be zero, as the remainder would be undefined. The row's case is 7 %
    // 3, which is 1, so 7 fails.
    return arg % n == 0;
}
// The description is an expression here, evaluated with the macro's own flag negation: false gives
// "is odd", true gives "isn't odd". The failing row checks the first wording; the row with
// Not(IsOdd()) passes and so has no text to compare.
MATCHER(IsOdd, std::string(negation ? "isn't" : "is") + " odd") {
    // Written as "not zero" and not as "equal to 1" because a negative odd number leaves -1.
    return arg % 2 != 0;
}
// Both ends belong to the range: with (1, 5), 4 matches and 7 fails on the upper bound. The
// generated text lists the parameters in this order, "in range (low: 1, high: 5)". If low is above
// high, no number matches.
MATCHER_P2(InRange, low, high, "") {
    return arg >= low && arg <= high;
}

// A matcher written the classic way, through MatcherInterface and MakeMatcher.
class DivisibleBy7 : public MatcherInterface<int> {
public:
    // The listener is used without a null check, unlike the stream in IsNegative: a
    // MatchResultListener is an object that drops what it is given when nobody wants the
    // explanation. For 4 the row expects "the remainder is 4"; under Not, the row for 7 expects no
    // remainder at all.
    bool MatchAndExplain(int n, MatchResultListener* listener) const override {
        *listener << "the remainder is " << (n % 7);
        // Zero and negative multiples match too, since -14 % 7 is 0.
        return n % 7 == 0;
    }
    // DescribeNegationTo is not overridden, so MatcherInterface supplies the negation by wrapping
    // this text: "not (is divisible by 7)". The description rows expect exactly that, and an
    // override with other words would make them differ.
    void DescribeTo(std::ostream* os) const override { *os << "is divisible by 7"; }
};

// A matcher of the newer kind, a class that says it is one.
class IsNegative {
public:
    using is_gtest_matcher = void;
    // Not an override: the alias is_gtest_matcher marks the class, and the methods are found by
    // name and signature. The stream may be null when no explanation is wanted, hence the check.
    // Text is written just for a mismatch: 0 gives "it is zero", 4 gives "it is positive", and -1
    // gives nothing.
    bool MatchAndExplain(int n, std::ostream* listener) const {
        if (listener != nullptr && n >= 0) {
            *listener << "it is " << (n == 0 ? "zero" : "positive");
        }
        // The verdict does not depend on the listener, so a call with a null stream gives the same
        // answer. Zero does not match.
        return n < 0;
    }
    // These words appear both in the failing row for four and in the description rows, so a change
    // here has to be made in both tables.
    void DescribeTo(std::ostream* os) const { *os << "is negative"; }
    // This kind of matcher has no base class to derive a negation from, so it must spell out its
    // own. The words are used as they are, "is not negative", where DivisibleBy7 gets the "not
    // (...)" form.
    void DescribeNegationTo(std::ostream* os) const { *os << "is not negative"; }
};

// The rows use these members by their bare names, so a runner derives from this struct and expands
// the table inside a member function. The names are also part of the failure text our front end is
// checked for, as in "four matches Eq(5)". The unique_ptr rules out copying, and a moved object
// would keep a fourPointer into the old one, so an object should stay where it was built.
struct Values {
    // Sits on the boundary of the comparison rows: Le(4) and Gt(3) pass, while Lt(4) and Ge(5)
    // fail. Being nonzero, it also passes IsTrue() as an int.
    int four = 4;
    // The counterpart of four for the user matchers: odd, outside 1 to 5, not divisible by 3, and
    // the value that bySeven accepts.
    int seven = 7;
    // A typed null pointer. Pointee(_) fails on it although _ accepts anything, because there is
    // no value to hand to the inner matcher.
    const int* none = nullptr;
    // Points at the member of the same object. The row that fails with Pointee(5) expects
    // <address> in place of the printed pointer, since the address differs from run to run.
    const int* fourPointer = &four;
    // Move-only, so its row compiles only while the value is matched without being copied.
    // NotNull() looks at the pointer and not at the 3 behind it.
    std::unique_ptr<int> owned = std::make_unique<int>(3);
    bool yes = true;
    // Computed by the same expression as in its DoubleEq row, so the two are equal bit for bit.
    // DoubleNear takes an absolute distance: 0.33 is about 0.0033 away and within 0.01, while 0.3
    // is about 0.033 away and is not.
    double third = 1.0 / 3.0;
    // NaN equals nothing, itself included, so DoubleEq(nan) and DoubleNear(nan, 1.0) both fail on
    // it. The NaN-sensitive form passes when both sides are NaN and fails when one is, as with
    // third.
    double nan = std::numeric_limits<double>::quiet_NaN();
    // Kept as a float because FloatEq counts steps between neighbouring floats: 0.1000001f is 13
    // steps away, past the limit of 4. As a double the value would be a different number.
    float tenth = 0.1f;
    // The capitals separate StrEq from StrCaseEq on "ann lee". The text around "Lee" separates the
    // regular expression matchers: "L.e" is found inside, but MatchesRegex has to cover the whole
    // string and fails.
    std::string name = "Ann Lee";
    // The same text as a C string, so that the string matchers are also tried on a const char*.
    // They compare characters and not pointers.
    const char* cname = "Ann Lee";
    // Its elements are distinct and ascending, so a failure names one place.
    // UnorderedElementsAre(3, 1, 1) pairs 3 and one 1, which leaves the 2 at index 1 without an
    // expectation.
    std::vector<int> v123{1, 2, 3};
    std::vector<int> empty;
    // A raw array, whose length the matchers take from its type. It serves as the expected side:
    // Pointwise(Eq(), ...) passes against v123, and Pointwise(Lt(), ...) fails at index 0, since 1
    // < 1 is false.
    int oneTwoThree[3] = {1, 2, 3};
    // The elements of v123 in reverse, so the unordered matcher passes while ElementsAreArray
    // fails at element [0], which is 1 and not 3.
    int threeTwoOne[3] = {3, 2, 1};
    // The expected side of the Pointwise rows for doubles. The first pair, 1 and 1.05, is within
    // the 0.1 of DoubleNear but far outside the 4 ulps of DoubleEq; the second pair is equal, so
    // the failure is reported at index 0.
    std::vector<double> nearOneTwo{1.05, 2.0};
    std::vector<double> oneTwo{1.0, 2.0};
    // A pair of float vectors of their own, because FloatNear compares floats; the distances are
    // those of the double vectors.
    std::vector<float> oneTwoFloats{1.0f, 2.0f};
    std::vector<float> nearOneTwoFloats{1.05f, 2.0f};
    // A std::map iterates in key order, so the printed text has ann before bob however the entries
    // are listed here. Both ages are above 20, which Each(Pair(_, Gt(20))) needs to pass.
    std::map<std::string, int> ages{{"ann", 30}, {"bob", 25}};
    // Half right on purpose: Pair("ann", Gt(40)) matches the first and fails on the second, so the
    // text must say "its second is 30".
    std::pair<std::string, int> entry{"ann", 30};
    // The two values differ, so a matcher that read the wrong member would show: x is 1 in the
    // passing row, and y is reported as 2 in the failing ones.
    Point point{1, 2};
    std::optional<int> some = 5;
    // Left without a value. Optional(_) still fails on it, as Pointee(_) does on a null pointer,
    // because even "anything" needs a value to look at.
    std::optional<int> nothing;
    // Stored matchers are used by name, so the matcher's source in the failure text is the word
    // overFive, while the expectation still reads "is greater than 5".
    Matcher<int> overFive = Gt(5);
    // MakeMatcher takes ownership of the new object, so nothing here deletes it. Several rows
    // share this one matcher, which works because matching changes nothing in it.
    Matcher<int> bySeven = MakeMatcher(new DivisibleBy7);
    // The conversion to Matcher<int> accepts the class because of its is_gtest_matcher alias; no
    // MakeMatcher is needed.
    Matcher<int> negative = IsNegative();
    // A negative number for the passing row of negative; four and its "it is positive" cover the
    // failing one.
    int minusOne = -1;
};

}  // namespace rows

// ROW(passes, text, value, matcher): text is our failure text after the matcher's source ("" when
// the row passes).
#define ZUV_GMOCK_MATCHER_ROWS(ROW)                                                                                    \
    ROW(true, "", four, _)                                                                                             \
    ROW(true, "", four, Eq(4))                                                                                         \
    ROW(false, "(expected: is equal to 5; actual: 4)", four, Eq(5))                                                    \
    ROW(false, "(expected: is not equal to 4; actual: 4)", four, Ne(4))                                                \
    ROW(false, "(expected: is less than 4; actual: 4)", four, Lt(4))                                                   \
    ROW(true, "", four, Le(4))                                                                                         \
    ROW(true, "", four, Gt(3))                                                                                         \
    ROW(false, "(expected: is at least 5; actual: 4)", four, Ge(5))                                                    \
    ROW(true, "", none, IsNull())                                                                                      \
    ROW(false, "(expected: is not null; actual: nullptr)", none, NotNull())                                            \
    ROW(true, "", owned, NotNull())                                                                                    \
    ROW(true, "", yes, IsTrue())                                                                                       \
    ROW(false, "(expected: is false; actual: true)", yes, IsFalse())                                                   \
    ROW(true, "", four, IsTrue())                                                                                      \
    ROW(true, "", third, DoubleEq(1.0 / 3.0))                                                                          \
    ROW(false, "(expected: is within 4 ulps of 0.3333; actual: 0.3333333333333333; it differs by 600479950316 ulps)",  \
        third, DoubleEq(0.3333))                                                                                       \
    ROW(false, "(expected: is within 4 ulps of nan; actual: nan; NaN is never equal)", nan, DoubleEq(nan))             \
    ROW(true, "", nan, NanSensitiveDoubleEq(nan))                                                                      \
    ROW(false,                                                                                                         \
        "(expected: is within 4 ulps of nan (NaN matches NaN); actual: 0.3333333333333333; only one of them is NaN)",  \
        third, NanSensitiveDoubleEq(nan))                                                                              \
    ROW(true, "", third, DoubleNear(0.33, 0.01))                                                                       \
    ROW(false, "(expected: is within 0.01 of 0.3; actual: 0.3333333333333333; it differs by 0.033333333333333326)",    \
        third, DoubleNear(0.3, 0.01))                                                                                  \
    ROW(false, "(expected: is within 1 of nan; actual: nan; NaN is never near)", nan, DoubleNear(nan, 1.0))            \
    ROW(true, "", tenth, FloatEq(0.1f))                                                                                \
    ROW(false, "(expected: is within 4 ulps of 0.1000001; actual: 0.1; it differs by 13 ulps)", tenth,                 \
        FloatEq(0.1000001f))                                                                                           \
    ROW(true, "", name, StrEq("Ann Lee"))                                                                              \
    ROW(false, "(expected: is equal to \"ann lee\"; actual: \"Ann Lee\")", name, StrEq("ann lee"))                     \
    ROW(true, "", name, StrNe("Bob"))                                                                                  \
    ROW(false, "(expected: not (is equal to \"Ann Lee\"); actual: \"Ann Lee\")", cname, StrNe("Ann Lee"))              \
    ROW(true, "", name, StrCaseEq("ann lee"))                                                                          \
    ROW(false, "(expected: is equal to \"ann li\" ignoring case; actual: \"Ann Lee\")", name, StrCaseEq("ann li"))     \
    ROW(true, "", cname, HasSubstr("Lee"))                                                                             \
    ROW(false, "(expected: contains \"Bob\"; actual: \"Ann Lee\")", name, HasSubstr("Bob"))                            \
    ROW(true, "", name, StartsWith("Ann"))                                                                             \
    ROW(false, "(expected: ends with \"Li\"; actual: \"Ann Lee\")", name, EndsWith("Li"))                              \
    ROW(true, "", name, ContainsRegex("L.e"))                                                                          \
    ROW(false, "(expected: contains the regular expression \"^Lee\"; actual: \"Ann Lee\")", name,                      \
        ContainsRegex("^Lee"))                                                                                         \
    ROW(false, "(expected: matches the regular expression \"L.e\"; actual: \"Ann Lee\")", name, MatchesRegex("L.e"))   \
    ROW(true, "", name, MatchesRegex("A.* Lee"))                                                                       \
    ROW(true, "", empty, IsEmpty())                                                                                    \
    ROW(false, "(expected: is empty; actual: {1, 2, 3}; it has 3 elements)", v123, IsEmpty())                          \
    ROW(true, "", v123, SizeIs(3))                                                                                     \
    ROW(false, "(expected: has a size that is less than 3; actual: {1, 2, 3}; its size is 3)", v123, SizeIs(Lt(3)))    \
    ROW(true, "", v123, Contains(2))                                                                                   \
    ROW(false, "(expected: contains an element that is equal to 5; actual: {1, 2, 3})", v123, Contains(5))             \
    ROW(true, "", v123, Each(Gt(0)))                                                                                   \
    ROW(false, "(expected: each element is less than 3; actual: {1, 2, 3}; element [2] is 3)", v123, Each(Lt(3)))      \
    ROW(true, "", v123, ElementsAre(1, 2, 3))                                                                          \
    ROW(false,                                                                                                         \
        "(expected: has elements that, in order: is equal to 1, is greater than 2, is equal to 3; actual: {1, 2, 3}; " \
        "element [1] is 2)",                                                                                           \
        v123, ElementsAre(1, Gt(2), 3))                                                                                \
    ROW(false,                                                                                                         \
        "(expected: has elements that, in order: is equal to 1, is equal to 2; actual: {1, 2, 3}; it has 3 elements)", \
        v123, ElementsAre(1, 2))                                                                                       \
    ROW(true, "", v123, ElementsAreArray(oneTwoThree))                                                                 \
    ROW(false,                                                                                                         \
        "(expected: has elements that, in order: is equal to 3, is equal to 2, is equal to 1; actual: {1, 2, 3}; "     \
        "element [0] is 1)",                                                                                           \
        v123, ElementsAreArray(threeTwoOne))                                                                           \
    ROW(true, "", v123, ElementsAreArray(v123.begin(), v123.end()))                                                    \
    ROW(true, "", v123, UnorderedElementsAre(3, 1, 2))                                                                 \
    ROW(false,                                                                                                         \
        "(expected: has elements that, in any order: is equal to 3, is equal to 1, is equal to 1; actual: {1, 2, 3}; " \
        "element [1] has no expectation of its own)",                                                                  \
        v123, UnorderedElementsAre(3, 1, 1))                                                                           \
    ROW(true, "", v123, UnorderedElementsAreArray(threeTwoOne))                                                        \
    ROW(true, "", v123, ContainerEq(v123))                                                                             \
    ROW(true, "", v123, Pointwise(Eq(), oneTwoThree))                                                                  \
    ROW(false,                                                                                                         \
        "(expected: contains 3 values, where each value and its corresponding value in {1, 2, 3} are a pair where "    \
        "the first < the second; actual: {1, 2, 3}; where the value pair (1, 1) at index #0 don't match)",             \
        v123, Pointwise(Lt(), oneTwoThree))                                                                            \
    ROW(true, "", oneTwo, Pointwise(DoubleNear(0.1), nearOneTwo))                                                      \
    ROW(true, "", oneTwoFloats, Pointwise(FloatNear(0.1f), nearOneTwoFloats))                                          \
    ROW(false,                                                                                                         \
        "(expected: contains 2 values, where each value and its corresponding value in {1.05, 2} are a pair of "       \
        "values within 4 ulps of each other; actual: {1, 2}; where the value pair (1, 1.05) at index #0 don't match: " \
        "it differs by 225179981368525 ulps)",                                                                         \
        oneTwo, Pointwise(DoubleEq(), nearOneTwo))                                                                     \
    ROW(true, "", point, Field(&Point::x, 1))                                                                          \
    ROW(false,                                                                                                         \
        "(expected: whose given field is greater than 5; actual: <8 bytes: 01 00 00 00 02 00 00 00>; its given field " \
        "is 2)",                                                                                                       \
        point, Field(&Point::y, Gt(5)))                                                                                \
    ROW(false, "(expected: whose y is greater than 5; actual: <8 bytes: 01 00 00 00 02 00 00 00>; its y is 2)", point, \
        Field("y", &Point::y, Gt(5)))                                                                                  \
    ROW(true, "", point, Property(&Point::Sum, 3))                                                                     \
    ROW(false, "(expected: whose Sum is equal to 4; actual: <8 bytes: 01 00 00 00 02 00 00 00>; its Sum is 3)", point, \
        Property("Sum", &Point::Sum, 4))                                                                               \
    ROW(true, "", entry, Pair("ann", 30))                                                                              \
    ROW(false,                                                                                                         \
        "(expected: is a pair whose first is equal to \"ann\" and whose second is greater than 40; actual: (\"ann\", " \
        "30); its second is 30)",                                                                                      \
        entry, Pair("ann", Gt(40)))                                                                                    \
    ROW(false, "(expected: has a key that is equal to \"bob\"; actual: (\"ann\", 30); its key is \"ann\")", entry,     \
        Key("bob"))                                                                                                    \
    ROW(true, "", ages, Contains(Pair("bob", 25)))                                                                     \
    ROW(false,                                                                                                         \
        "(expected: contains an element that has a key that is equal to \"eve\"; actual: {(\"ann\", 30), (\"bob\", "   \
        "25)})",                                                                                                       \
        ages, Contains(Key("eve")))                                                                                    \
    ROW(true, "", ages, Each(Pair(_, Gt(20))))                                                                         \
    ROW(true, "", some, Optional(5))                                                                                   \
    ROW(false, "(expected: has a value that is equal to 6; actual: optional(5); its value is 5)", some, Optional(6))   \
    ROW(false, "(expected: has a value that is anything; actual: nullopt; it has no value)", nothing, Optional(_))     \
    ROW(true, "", fourPointer, Pointee(4))                                                                             \
    ROW(false, "(expected: points to a value that is equal to 5; actual: <address>; the value it points to is 4)",     \
        fourPointer, Pointee(5))                                                                                       \
    ROW(false, "(expected: points to a value that is anything; actual: nullptr; it is null)", none, Pointee(_))        \
    ROW(true, "", four, ResultOf(Twice, 8))                                                                            \
    ROW(false,                                                                                                         \
        "(expected: is mapped by the given callable to a value that is less than 8; actual: 4; the result is 8)",      \
        four, ResultOf(Twice, Lt(8)))                                                                                  \
    ROW(true, "", four, AllOf(Gt(0), Lt(10)))                                                                          \
    ROW(false, "(expected: is greater than 0 and is less than 3; actual: 4; it does not satisfy: is less than 3)",     \
        four, AllOf(Gt(0), Lt(3)))                                                                                     \
    ROW(false, "(expected: is equal to 1 or is equal to 2; actual: 4)", four, AnyOf(1, 2))                             \
    ROW(true, "", four, AnyOf(4, 5))                                                                                   \
    ROW(false, "(expected: not (is equal to 4); actual: 4)", four, Not(Eq(4)))                                         \
    ROW(true, "", four, Not(5))                                                                                        \
    ROW(true, "", four, Truly(IsPositive))                                                                             \
    ROW(false, "(expected: not (satisfies the given predicate); actual: 4)", four, Not(Truly(IsPositive)))             \
    ROW(true, "", four, IsEven())                                                                                      \
    ROW(false, "(expected: is even; actual: 7; the remainder is 1)", seven, IsEven())                                  \
    ROW(false, "(expected: is divisible by (n: 3); actual: 7)", seven, IsDivisibleBy(3))                               \
    ROW(true, "", four, InRange(1, 5))                                                                                 \
    ROW(false, "(expected: in range (low: 1, high: 5); actual: 7)", seven, InRange(1, 5))                              \
    ROW(false, "(expected: is greater than 5; actual: 4)", four, overFive)                                             \
    ROW(true, "", seven, bySeven)                                                                                      \
    ROW(false, "(expected: is divisible by 7; actual: 4; the remainder is 4)", four, bySeven)                          \
    ROW(false, "(expected: not (is divisible by 7); actual: 7)", seven, Not(bySeven))                                  \
    ROW(true, "", minusOne, negative)                                                                                  \
    ROW(false, "(expected: is negative; actual: 4; it is positive)", four, negative)                                   \
    ROW(true, "", four, Not(negative))                                                                                 \
    ROW(false, "(expected: is odd; actual: 4)", four, IsOdd())                                                         \
    ROW(true, "", four, Not(IsOdd()))

// DESCRIBED(T, matcher, description, negation): what testing::DescribeMatcher<T> says of the matcher and
// of its negation, in GoogleTest's words.
#define ZUV_GMOCK_DESCRIPTION_ROWS(DESCRIBED)                               \
    DESCRIBED(int, bySeven, "is divisible by 7", "not (is divisible by 7)") \
    DESCRIBED(int, negative, "is negative", "is not negative")

#endif
