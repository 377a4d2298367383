// Tests of the check macros and the registration helpers that test modules use.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zuvunittesting/Check.h>
#include <zuvunittesting/Registration.h>
#include <zuvunittesting/TestDriver.h>
#include <zuvunittesting/TestVisitor.h>

#include "TestSupport.h"

namespace {

using zuvtest::U;
using zuvtest::Utf8;

// The message of the TestFailure that body throws, or "no failure".
template <class Body>
std::string FailureOf(Body body) {
    try {
        body();
    } catch (const zuvunittesting::TestFailure& failure) {
        return Utf8(zuvcore::UTF16String(failure.GetMessage()));
    }
    return "no failure";
}

struct Opaque {
    int value;
    bool operator==(const Opaque& other) const { return value == other.value; }
};

int Four() {
    return 4;
}

TEST(CheckMacros, PassingChecksThrowNothing) {
    EXPECT_EQ(FailureOf([] { ZUV_CHECK(Four() == 4); }), "no failure");
    EXPECT_EQ(FailureOf([] { ZUV_CHECK_EQUAL(Four(), 4); }), "no failure");
}

// The message a failed check gives on the given line of this file.
std::string Expected(const std::string& description, int line) {
    return description + "; file: " + __FILE__ + "; line: " + std::to_string(line) + "; function: operator()";
}

TEST(CheckMacros, FailedChecksNameTheCheckThePlaceAndTheValues) {
    // Each check stands on the line that its expectation names.
    // clang-format off
    const int line = __LINE__;
    EXPECT_EQ(FailureOf([] { ZUV_CHECK(Four() == 5); }), Expected("Four() == 5 (4 != 5)", line + 1));
    EXPECT_EQ(FailureOf([] { ZUV_CHECK_EQUAL(Four(), 5); }), Expected("Four() == 5 (4 != 5)", line + 2));
    EXPECT_EQ(FailureOf([] { ZUV_CHECK_EQUAL(std::string("a b"), std::string("c")); }), Expected("std::string(\"a b\") == std::string(\"c\") (\"a b\" != \"c\")", line + 3));
    EXPECT_EQ(FailureOf([] { ZUV_CHECK_EQUAL(U("A\xC3\xA9"), U("A")); }), Expected("U(\"A\\xC3\\xA9\") == U(\"A\") (u\"A\\u00E9\" != u\"A\")", line + 4));
    EXPECT_EQ(FailureOf([] { ZUV_CHECK_EQUAL(Opaque{1}, Opaque{2}); }), Expected("Opaque{1} == Opaque{2} (<4 bytes: 01 00 00 00> != <4 bytes: 02 00 00 00>)", line + 5));
    EXPECT_EQ(FailureOf([] { ZUV_CHECK_EQUAL(true, false); }), Expected("true == false (true != false)", line + 6));
    EXPECT_EQ(FailureOf([] { ZUV_FAIL("explicit"); }), Expected("explicit", line + 7));
    // clang-format on
}

// The description part of a failure message: the text before "; file: ".
template <class Body>
std::string DescriptionOf(Body body) {
    const std::string message = FailureOf(body);
    return message.substr(0, message.find("; file: "));
}

TEST(CheckMacros, IntegersAndCharactersAreWrittenAsLiterals) {
    const long long lowest = -9223372036854775807LL - 1;
    const unsigned long long highest = 18446744073709551615ULL;
    const short little = -7;
    const unsigned char byte = 'A';
    const char16_t unit = u'A';
    EXPECT_EQ(DescriptionOf([&] { ZUV_CHECK_EQUAL(lowest, 0); }), "lowest == 0 (-9223372036854775808 != 0)");
    EXPECT_EQ(DescriptionOf([&] { ZUV_CHECK_EQUAL(highest, 1u); }), "highest == 1u (18446744073709551615 != 1)");
    EXPECT_EQ(DescriptionOf([&] { ZUV_CHECK_EQUAL(little, -8L); }), "little == -8L (-7 != -8)");
    // Characters are quoted with their literal's prefix; the small integer types show both forms.
    EXPECT_EQ(DescriptionOf([&] { ZUV_CHECK_EQUAL('a', 'b'); }), "'a' == 'b' ('a' != 'b')");
    EXPECT_EQ(DescriptionOf([&] { ZUV_CHECK_EQUAL(byte, 'B'); }), "byte == 'B' (65 ('A') != 'B')");
    EXPECT_EQ(DescriptionOf([&] { ZUV_CHECK_EQUAL(unit, u'B'); }), "unit == u'B' (u'A' != u'B')");
    EXPECT_EQ(DescriptionOf([&] { ZUV_CHECK_EQUAL(1.5, 2.25); }), "1.5 == 2.25 (1.5 != 2.25)");
    EXPECT_EQ(DescriptionOf([&] { ZUV_CHECK_EQUAL(Four(), 4.5); }), "Four() == 4.5 (4 != 4.5)");
}

TEST(CheckMacros, EvaluateEachOperandOnce) {
    int calls = 0;
    auto next = [&calls] { return ++calls; };
    EXPECT_EQ(FailureOf([&] { ZUV_CHECK_EQUAL(next(), 1); }), "no failure");
    EXPECT_EQ(calls, 1);
}

int Throw() {
    throw std::logic_error("bad");
}
int NoThrow() {
    return 1;
}

TEST(CheckMacros, EveryCheckDescribesItsFailureFatalOrNot) {
    const double third = 1.0 / 3.0;
    struct Case {
        std::string actual;
        std::string expected;
    };
    // clang-format off
    const Case cases[] = {
        {DescriptionOf([] { ZUV_CHECK_NE(Four(), 4); }), "Four() != 4 (4 == 4)"},
        {DescriptionOf([] { ZUV_REQUIRE_LT(7, 3); }), "7 < 3 (7 >= 3)"},
        {DescriptionOf([] { ZUV_CHECK_LE(7, 3); }), "7 <= 3 (7 > 3)"},
        {DescriptionOf([] { ZUV_REQUIRE_GT(3, 7); }), "3 > 7 (3 <= 7)"},
        {DescriptionOf([] { ZUV_CHECK_GE(3, 7); }), "3 >= 7 (3 < 7)"},
        {DescriptionOf([&] { ZUV_REQUIRE_NEAR(third, 0.3, 0.01); }),
         "third == 0.3 within 0.01 (0.3333333333333333 and 0.3 differ by 0.033333333333333326 > 0.01)"},
        {DescriptionOf([] { ZUV_CHECK_THROWS(NoThrow()); }), "NoThrow() throws (it threw nothing)"},
        {DescriptionOf([] { ZUV_REQUIRE_THROWS_AS(Throw(), std::out_of_range); }),
         "Throw() throws std::out_of_range (it threw std::logic_error \"bad\")"},
        {DescriptionOf([] { ZUV_CHECK_THROWS_AS(NoThrow(), std::logic_error); }),
         "NoThrow() throws std::logic_error (it threw nothing)"},
        {DescriptionOf([] { ZUV_REQUIRE_THROWS_WITH(Throw(), "good"); }),
         "Throw() throws with what() \"good\" (it threw std::logic_error \"bad\")"},
        // The whole of what() must match: a prefix of it is not enough.
        {DescriptionOf([] { ZUV_CHECK_THROWS_WITH(Throw(), "ba"); }),
         "Throw() throws with what() \"ba\" (it threw std::logic_error \"bad\")"},
        {DescriptionOf([] { ZUV_REQUIRE_THROWS_WITH(throw 3, "bad"); }),
         "throw 3 throws with what() \"bad\" (it threw an exception of an unknown type)"},
        {DescriptionOf([] { ZUV_CHECK_THROWS_WITH(NoThrow(), "bad"); }),
         "NoThrow() throws with what() \"bad\" (it threw nothing)"},
        {DescriptionOf([] { ZUV_CHECK_NOTHROW(Throw()); }), "Throw() throws nothing (it threw std::logic_error \"bad\")"},
        {DescriptionOf([] { ZUV_REQUIRE_NOTHROW(throw 3); }), "throw 3 throws nothing (it threw an exception of an unknown type)"},
        {DescriptionOf([] { ZUV_FAIL_CHECK("recorded"); }), "recorded"},
        {DescriptionOf([] { ZUV_REQUIRE(Four() == 5) << "with " << 2 << ' ' << 0.5; }), "Four() == 5 (4 != 5): with 2 0.5"},
        // Integers of mixed signs compare by value, the unsigned one on either side: -1 is less than 1u.
        {DescriptionOf([] { ZUV_CHECK_GT(-1, 1u); }), "-1 > 1u (-1 <= 1)"},
        {DescriptionOf([] { ZUV_CHECK_LT(1u, -1); }), "1u < -1 (1 >= -1)"},
        {DescriptionOf([] { ZUV_REQUIRE_EQUAL(4294967295u, -1); }), "4294967295u == -1 (4294967295 != -1)"},
        {DescriptionOf([] { ZUV_CHECK_LE(1u, -1); }), "1u <= -1 (1 > -1)"},
        // A tolerance exceeded by one.
        {DescriptionOf([] { ZUV_CHECK_NEAR(6, 3, 2); }), "6 == 3 within 2 (6 and 3 differ by 3 > 2)"},
        {DescriptionOf([] { ZUV_CHECK_NEAR(3u, 6u, 2u); }), "3u == 6u within 2u (3 and 6 differ by 3 > 2)"},
        // Passing checks: no description.
        {DescriptionOf([] { ZUV_REQUIRE_LT(-1, 1u); }), "no failure"},
        {DescriptionOf([] { ZUV_CHECK_GT(1u, -1); }), "no failure"},
        {DescriptionOf([] { ZUV_REQUIRE_GE(0u, -1); }), "no failure"},
        {DescriptionOf([] { ZUV_CHECK_NE(4294967295u, -1); }), "no failure"},
        // A difference of exactly the tolerance is within it, whichever operand is the larger.
        {DescriptionOf([] { ZUV_CHECK_NEAR(5, 3, 2); }), "no failure"},
        {DescriptionOf([] { ZUV_REQUIRE_NEAR(3u, 5u, 2u); }), "no failure"},
        {DescriptionOf([] { ZUV_CHECK_NEAR(1.5, 1.25, 0.25); }), "no failure"},
        {DescriptionOf([] { ZUV_REQUIRE_NEAR(1.25f, 1.5f, 0.25f); }), "no failure"},
        {DescriptionOf([] { ZUV_CHECK_THROWS_AS(Throw(), std::exception); }), "no failure"},
        {DescriptionOf([] { ZUV_CHECK_THROWS_WITH(Throw(), "bad"); }), "no failure"},
        {DescriptionOf([] { ZUV_REQUIRE_NEAR(0.1 + 0.2, 0.3, 1e-12); }), "no failure"},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(c.actual, c.expected);
    }
}

TEST(CheckMacros, CStringsCompareByContent) {
    const char first[] = "same";
    std::string other = "same";
    const char* second = other.c_str();
    const char* none = nullptr;
    EXPECT_EQ(DescriptionOf([&] { ZUV_REQUIRE_EQUAL(first, second); }), "no failure");
    EXPECT_EQ(DescriptionOf([&] { ZUV_REQUIRE_EQUAL(none, none); }), "no failure");
    EXPECT_EQ(DescriptionOf([&] { ZUV_REQUIRE_EQUAL(second, "other"); }),
              "second == \"other\" (\"same\" != \"other\")");
    EXPECT_EQ(DescriptionOf([&] { ZUV_REQUIRE_EQUAL(none, "x"); }), "none == \"x\" (nullptr != \"x\")");
    EXPECT_EQ(DescriptionOf([&] { ZUV_REQUIRE_LT("t", second); }), "\"t\" < second (\"t\" >= \"same\")");
    EXPECT_EQ(DescriptionOf([&] { ZUV_REQUIRE_EQUAL(u"ab", static_cast<const char16_t*>(u"ab")); }), "no failure");
    EXPECT_EQ(DescriptionOf([&] { ZUV_REQUIRE_LT(u"ab", static_cast<const char16_t*>(u"ac")); }), "no failure");
    EXPECT_EQ(DescriptionOf([&] { ZUV_REQUIRE_GT(u"ac", static_cast<const char16_t*>(u"ab")); }), "no failure");
    EXPECT_EQ(DescriptionOf([&] { ZUV_REQUIRE_EQUAL(u"ab", static_cast<const char16_t*>(u"ac")); }),
              "u\"ab\" == static_cast<const char16_t*>(u\"ac\") (u\"ab\" != u\"ac\")");
}

TEST(CheckMacros, OperandsOnceAndTheMessageOnlyOnFailure) {
    int calls = 0;
    int messages = 0;
    auto next = [&calls] { return ++calls; };
    auto note = [&messages] { return ++messages; };
    FailureOf([&] { ZUV_CHECK_LT(next(), 100) << note(); });
    FailureOf([&] { ZUV_REQUIRE_NEAR(next(), 3, next()) << note(); });
    FailureOf([&] { ZUV_CHECK_NOTHROW(next()) << note(); });
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(messages, 0);
    FailureOf([&] { ZUV_CHECK_GT(next(), 100) << note(); });
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(messages, 1);
}

// ZUV_CHECK(a op b) and ZUV_REQUIRE(a op b) describe a failure as the comparison checks do; other
// conditions show their value unless it reads as the condition itself.
TEST(CheckMacros, ConditionsAreSplitAtTheirComparison) {
    const int x = 4;
    const unsigned flags = 3;
    const bool ready = false;
    const int* nothing = nullptr;
    const char* text = "same";
    const std::string copy = "same";
    const std::string name = "zuv";
    const std::optional<int> none;
    struct Packed {
        unsigned bits : 3;
        bool flag : 1;
    };
    const Packed packed{2, false};
    std::vector<int> many(20, 1);
    std::vector<int> other = many;
    other[10] = 2;
    struct Case {
        std::string actual;
        std::string expected;
    };
    // clang-format off
    const Case cases[] = {
        {DescriptionOf([&] { ZUV_CHECK(x == 3); }), "x == 3 (4 != 3)"},
        {DescriptionOf([&] { ZUV_REQUIRE(x != 4); }), "x != 4 (4 == 4)"},
        {DescriptionOf([&] { ZUV_CHECK(x < 3); }), "x < 3 (4 >= 3)"},
        {DescriptionOf([&] { ZUV_REQUIRE(x <= 3); }), "x <= 3 (4 > 3)"},
        {DescriptionOf([&] { ZUV_CHECK(x > 5); }), "x > 5 (4 <= 5)"},
        {DescriptionOf([&] { ZUV_REQUIRE(x >= 5); }), "x >= 5 (4 < 5)"},
        {DescriptionOf([&] { ZUV_CHECK(x + 1 == 2 * 3); }), "x + 1 == 2 * 3 (5 != 6)"},
        {DescriptionOf([&] { ZUV_CHECK(x << 1 == 9); }), "x << 1 == 9 (8 != 9)"},
        {DescriptionOf([&] { ZUV_CHECK(x==3) << "as written"; }), "x==3 (4 != 3): as written"},
        // Mixed signs by value, C strings by content, values as ZUV_CHECK_EQUAL writes them.
        {DescriptionOf([&] { ZUV_CHECK(-1 > 1u); }), "-1 > 1u (-1 <= 1)"},
        {DescriptionOf([&] { ZUV_REQUIRE(-1 < 1u); }), "no failure"},
        {DescriptionOf([&] { ZUV_CHECK(text == copy.c_str()); }), "no failure"},
        {DescriptionOf([&] { ZUV_CHECK(text == "other"); }), "text == \"other\" (\"same\" != \"other\")"},
        {DescriptionOf([&] { ZUV_CHECK(name == "zuw"); }), "name == \"zuw\" (\"zuv\" != \"zuw\")"},
        {DescriptionOf([&] { ZUV_CHECK(0.1 + 0.2 == 0.3); }), "0.1 + 0.2 == 0.3 (0.30000000000000004 != 0.3)"},
        {DescriptionOf([&] { ZUV_CHECK(many == other); }),
         "many == other ({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1} != "
         "{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1})"},
        // std::optional's templates for any operand do not take the decomposition over.
        {DescriptionOf([&] { ZUV_CHECK(none == 3); }), "none == 3 (nullopt != 3)"},
        {DescriptionOf([&] { ZUV_CHECK(std::optional<int>() == none); }), "no failure"},
        {DescriptionOf([&] { ZUV_CHECK(none == std::optional<int>()); }), "no failure"},
        {DescriptionOf([&] { ZUV_CHECK(3 != none); }), "no failure"},
        // Bit-fields, as copies.
        {DescriptionOf([&] { ZUV_CHECK(packed.bits == 3u); }), "packed.bits == 3u (2 != 3)"},
        {DescriptionOf([&] { ZUV_CHECK(packed.flag); }), "packed.flag (false)"},
        // A lone value, and conditions that C++ evaluates itself: their value, short circuits kept.
        {DescriptionOf([&] { ZUV_CHECK(ready); }), "ready (false)"},
        {DescriptionOf([&] { ZUV_REQUIRE(nothing); }), "nothing (nullptr)"},
        {DescriptionOf([&] { ZUV_CHECK(none); }), "none (nullopt)"},
        {DescriptionOf([&] { ZUV_CHECK(false); }), "false"},
        {DescriptionOf([&] { ZUV_CHECK(0); }), "0"},
        {DescriptionOf([&] { ZUV_CHECK(flags & 4u); }), "flags & 4u (0)"},
        {DescriptionOf([&] { ZUV_CHECK(flags & 2u); }), "no failure"},
        {DescriptionOf([&] { ZUV_CHECK((flags | 4u) == 6u); }), "(flags | 4u) == 6u (7 != 6)"},
        {DescriptionOf([&] { ZUV_CHECK(flags ^ 3u); }), "flags ^ 3u (0)"},
        {DescriptionOf([&] { ZUV_CHECK(nothing != nullptr && *nothing == 1); }), "nothing != nullptr && *nothing == 1 (false)"},
        {DescriptionOf([&] { ZUV_CHECK(nothing == nullptr || *nothing == 1); }), "no failure"},
        {DescriptionOf([&] { ZUV_CHECK(x == 4 && ready); }), "x == 4 && ready (false)"},
        {DescriptionOf([&] { ZUV_CHECK(x > 3 ? x == 5 : true); }), "x > 3 ? x == 5 : true (false)"},
        {DescriptionOf([&] { ZUV_CHECK((x == 3)); }), "(x == 3) (false)"},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(c.actual, c.expected);
    }
}

TEST(CheckMacros, SplitConditionsEvaluateEachOperandOnceAndTheMessageOnlyOnFailure) {
    int calls = 0;
    int messages = 0;
    auto next = [&calls] { return ++calls; };
    auto note = [&messages] { return ++messages; };
    FailureOf([&] { ZUV_CHECK(next() == 1) << note(); });
    FailureOf([&] { ZUV_REQUIRE(next() < 100 && next() > 0) << note(); });
    FailureOf([&] { ZUV_CHECK(next()) << note(); });
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(messages, 0);
    FailureOf([&] { ZUV_CHECK(next() > 100) << note(); });
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(messages, 1);
}

// ZUV_CHECKED gives whether its condition held; outside a run a failure throws, as ZUV_CHECK's does.
TEST(CheckMacros, CheckedIsACondition) {
    const int x = 4;
    bool held = false;
    EXPECT_EQ(FailureOf([&] { held = ZUV_CHECKED(x == 4); }), "no failure");
    EXPECT_TRUE(held);
    EXPECT_EQ(DescriptionOf([&] { held = ZUV_CHECKED(x == 3); }), "x == 3 (4 != 3)");
    EXPECT_FALSE(zuvunittesting::HasFailure());
    EXPECT_FALSE(zuvunittesting::HasFatalFailure());
}

// An else after a check belongs to the user's if, not to the check's own.
TEST(CheckMacros, AnElseAfterACheckBindsToTheUsersIf) {
    bool elseRan = false;
    if (Four() == 5)
        ZUV_CHECK(false);
    else
        elseRan = true;
    EXPECT_TRUE(elseRan);
}

// Records the tree as text: suites in brackets, cases by name.
class TreeText : public zuvunittesting::TestVisitor {
public:
    std::string text;
    bool EnterSuite(zuvunittesting::TestSuite& suite) override {
        text += Utf8(suite.GetName()) + "[";
        return true;
    }
    bool VisitTestCase(zuvunittesting::TestCaseBase& testCase) override {
        text += Utf8(testCase.GetName()) + " ";
        return true;
    }
    bool LeaveSuite(zuvunittesting::TestSuite&) override {
        text += "] ";
        return true;
    }
};

zuvunittesting::Test* CreateFactorySuite() {
    return new zuvunittesting::TestSuite("FromFactory");
}

}  // namespace

ZUV_TEST(MacroSuite, Second) {}
ZUV_TEST(MacroSuite, First) {}
ZUV_TEST(OtherSuite, Only) {
    ZUV_FAIL("runs");
}
ZUV_REGISTER_TEST("AFactory", &CreateFactorySuite);

namespace {

TEST(Registration, SuitesHoldTheirCasesInDefinitionOrderUnderTheRoot) {
    zuvunittesting::TestRegistry::InstallRegisteredTests();
    TreeText tree;
    zuvunittesting::TestDriver::Instance()->GetRootSuite().Accept(tree);
    EXPECT_EQ(tree.text, "root[FromFactory[] MacroSuite[Second First ] OtherSuite[Only ] ] ");
    zuvunittesting::TestDriver::Terminate();
}

}  // namespace
