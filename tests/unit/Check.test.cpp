// Tests of the check macros and the registration helpers that test modules use.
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
