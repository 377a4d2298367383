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
