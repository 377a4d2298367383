// Tests of the check macros and the registration helpers that test modules use.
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
    EXPECT_EQ(FailureOf([] { ZUV_CHECK(Four() == 5); }), Expected("Four() == 5", line + 1));
    EXPECT_EQ(FailureOf([] { ZUV_CHECK_EQUAL(Four(), 5); }), Expected("Four() == 5 (4 != 5)", line + 2));
    EXPECT_EQ(FailureOf([] { ZUV_CHECK_EQUAL(std::string("a b"), std::string("c")); }), Expected("std::string(\"a b\") == std::string(\"c\") (a b != c)", line + 3));
    EXPECT_EQ(FailureOf([] { ZUV_CHECK_EQUAL(U("A\xC3\xA9"), U("A")); }), Expected("U(\"A\\xC3\\xA9\") == U(\"A\") (u\"A\\u00E9\" != u\"A\")", line + 4));
    EXPECT_EQ(FailureOf([] { ZUV_CHECK_EQUAL(Opaque{1}, Opaque{2}); }), Expected("Opaque{1} == Opaque{2} (? != ?)", line + 5));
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

TEST(CheckMacros, ValuesAreWrittenAsAStreamWritesThem) {
    const long long lowest = -9223372036854775807LL - 1;
    const unsigned long long highest = 18446744073709551615ULL;
    const short little = -7;
    const unsigned char byte = 'A';
    const char16_t unit = u'A';
    EXPECT_EQ(DescriptionOf([&] { ZUV_CHECK_EQUAL(lowest, 0); }), "lowest == 0 (-9223372036854775808 != 0)");
    EXPECT_EQ(DescriptionOf([&] { ZUV_CHECK_EQUAL(highest, 1u); }), "highest == 1u (18446744073709551615 != 1)");
    EXPECT_EQ(DescriptionOf([&] { ZUV_CHECK_EQUAL(little, -8L); }), "little == -8L (-7 != -8)");
    // Character types are written as characters, except char16_t, which a stream writes as a number.
    EXPECT_EQ(DescriptionOf([&] { ZUV_CHECK_EQUAL('a', 'b'); }), "'a' == 'b' (a != b)");
    EXPECT_EQ(DescriptionOf([&] { ZUV_CHECK_EQUAL(byte, 'B'); }), "byte == 'B' (A != B)");
    EXPECT_EQ(DescriptionOf([&] { ZUV_CHECK_EQUAL(unit, u'B'); }), "unit == u'B' (65 != 66)");
    EXPECT_EQ(DescriptionOf([&] { ZUV_CHECK_EQUAL(1.5, 2.25); }), "1.5 == 2.25 (1.5 != 2.25)");
    EXPECT_EQ(DescriptionOf([&] { ZUV_CHECK_EQUAL(Four(), 4.5); }), "Four() == 4.5 (4 != 4.5)");
}

TEST(CheckMacros, EvaluateEachOperandOnce) {
    int calls = 0;
    auto next = [&calls] { return ++calls; };
    EXPECT_EQ(FailureOf([&] { ZUV_CHECK_EQUAL(next(), 1); }), "no failure");
    EXPECT_EQ(calls, 1);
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
