// Tests of TestLister: one line per selected test case, in walk order, with its display name.
#include "selection/TestLister.h"

#include <string>

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace zuvunittesting {
namespace {

using zuvtest::U;
using zuvtest::Utf8;

void NoBody() {}

// The tree root{Smoke, Math{Add, Int{Add, Mul}, Empty{}, Sub}, Text{Len}} and a context writing to a
// recording stream.
class TestListerListing : public ::testing::Test {
protected:
    void SetUp() override {
        context.SetTraceOut(out);
        AddCase(root, "Smoke");
        TestSuite* math = AddSuite(root, "Math");
        AddCase(*math, "Add");
        TestSuite* integer = AddSuite(*math, "Int");
        AddCase(*integer, "Add");
        AddCase(*integer, "Mul");
        AddSuite(*math, "Empty");
        AddCase(*math, "Sub");
        TestSuite* text = AddSuite(root, "Text");
        AddCase(*text, "Len");
    }

    static void AddCase(TestSuite& suite, const char* name) { suite.AddTest(new TestFunction(U(name), &NoBody)); }
    static TestSuite* AddSuite(TestSuite& suite, const char* name) {
        TestSuite* child = new TestSuite(name);
        suite.AddTest(child);
        return child;
    }

    // Lists the tree with the given patterns selected; the walk must answer true.
    std::string List(std::initializer_list<const char*> patterns) {
        for (const char* pattern : patterns) {
            context.Specify(U(pattern));
        }
        TestLister lister(context);
        EXPECT_TRUE(root.Accept(lister));
        return Utf8(out.view());
    }

    zuvtest::RecordingStream out;
    TestContext context;
    TestSuite root{"root"};
};

TEST_F(TestListerListing, ListsEverySelectedCaseByDisplayNameInWalkOrder) {
    EXPECT_EQ(List({""}),
              "Smoke\r\n"
              "Math.Add\r\n"
              "Math.Int.Add\r\n"
              "Math.Int.Mul\r\n"
              "Math.Sub\r\n"
              "Text.Len\r\n");
    EXPECT_EQ(out.flushCount, 6);
}

// Selected cases before and after ones left out, and after the last suite of a match, are all
// listed once: each case is asked about once and the walk never ends early.
TEST_F(TestListerListing, SelectionPicksCasesThroughoutTheTree) {
    struct Row {
        std::initializer_list<const char*> patterns;
        const char* listing;
    };
    const Row rows[] = {
        {{"Math.Int"}, "Math.Int.Add\r\nMath.Int.Mul\r\n"},
        {{"smoke", "TEXT"}, "Smoke\r\nText.Len\r\n"},
        {{"Math.Add", "Math.Sub"}, "Math.Add\r\nMath.Sub\r\n"},
        {{"Nothing"}, ""},
        {{"Math.Empty"}, ""},
        {{"rootMath"}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(*row.patterns.begin());
        out.str(UTF16String());
        context.Reset();
        EXPECT_EQ(List(row.patterns), row.listing);
    }
}

TEST(TestListerCases, CasesOfOneNameGiveOneLineEach) {
    zuvtest::RecordingStream out;
    TestContext context;
    context.SetTraceOut(out);
    context.Specify(U("root"));
    TestSuite root("root");
    TestSuite* math = new TestSuite("Math");
    root.AddTest(math);
    math->AddTest(new TestFunction(U("Add"), &NoBody));
    math->AddTest(new TestFunction(U("Add"), &NoBody));

    TestLister lister(context);
    EXPECT_TRUE(root.Accept(lister));
    EXPECT_EQ(Utf8(out.view()), "Math.Add\r\nMath.Add\r\n");
}

TEST(TestListerCases, TreeWithoutCasesWritesNothing) {
    zuvtest::RecordingStream out;
    TestContext context;
    context.SetTraceOut(out);
    context.Specify(UTF16String());
    TestSuite root("root");
    root.AddTest(new TestSuite("Math"));

    TestLister lister(context);
    EXPECT_TRUE(root.Accept(lister));
    EXPECT_EQ(Utf8(out.view()), "");
    EXPECT_EQ(out.flushCount, 0);
}

}  // namespace
}  // namespace zuvunittesting
