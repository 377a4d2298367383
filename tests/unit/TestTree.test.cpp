// Tests of the test tree: walk order and its stop rule, ownership and deletion order, naming.
#include <zuvunittesting/TestTree.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zuvunittesting/TestContext.h>
#include <zuvunittesting/TestVisitor.h>

#include "TestSupport.h"

namespace zuvunittesting {
namespace {

using zuvtest::U;
using zuvtest::Utf8;
using Log = std::vector<std::string>;

// A test case that records its own destruction in a shared log.
class LoggingCase : public TestCaseBase {
public:
    // The log is borrowed and must outlive the case. With the default null pointer, as AddCase
    // uses it, destruction goes unrecorded.
    explicit LoggingCase(const std::string& name, Log* log = nullptr) : TestCaseBase(U(name)), log_(log) {}
    ~LoggingCase() override {
        if (log_ != nullptr) {
            // GetName still works here because the TestCaseBase part is destroyed after this body
            // has run.
            log_->push_back("~" + Utf8(GetName()));
        }
    }
    void RunTest(TestContext&) override {}

private:
    // A pointer rather than a reference, so that the implicit copy assignment used in
    // TestCaseBaseTest exists. A copy shares the log of its source.
    Log* log_;
};

// A suite that records when its deletion starts, before it deletes its children.
class LoggingSuite : public TestSuite {
public:
    // Unlike LoggingCase, this needs a non-null log, since the destructor writes to it without a
    // check.
    LoggingSuite(const std::string& name, Log* log) : TestSuite(name), log_(log) {}
    // A derived destructor body runs before the base destructor, so the suite's entry precedes
    // those of the children that TestSuite deletes.
    ~LoggingSuite() override { log_->push_back("~" + Utf8(GetName())); }

private:
    Log* log_;
};

// Records every call in order and answers as told: false for the named nodes, and false from all
// three operations once a test case named in stopAfter has been visited.
class ScriptedVisitor : public TestVisitor {
public:
    Log events;
    std::set<std::string> refuseEnter;
    std::set<std::string> refuseVisit;
    std::set<std::string> refuseLeave;
    std::string stopAfter;

    bool EnterSuite(TestSuite& suite) override { return Answer("enter", suite, refuseEnter); }
    bool VisitTestCase(TestCaseBase& testCase) override {
        // Answer runs before the stop check, so the stopping visit is still logged. The flag is
        // then read again in the return, which makes this same visit answer false.
        const bool answer = Answer("visit", testCase, refuseVisit);
        if (Utf8(testCase.GetName()) == stopAfter) {
            stopped_ = true;
        }
        return answer && !stopped_;
    }
    bool LeaveSuite(TestSuite& suite) override { return Answer("leave", suite, refuseLeave); }

private:
    // Logs before deciding, so events holds refused calls and calls made after the stop too. A
    // test therefore sees what the walk asked, not what it was told.
    bool Answer(const std::string& what, const Test& node, const std::set<std::string>& refused) {
        const std::string name = Utf8(node.GetName());
        events.push_back(what + " " + name);
        return !stopped_ && refused.count(name) == 0;
    }

    // Nothing resets this, and clearing events does not either. A visitor that has stopped answers
    // false for the rest of its life.
    bool stopped_ = false;
};

// Ownership passes to the parent with release(). The returned pointer is for adding children and
// stays valid while the parent lives.
TestSuite* AddSuite(TestSuite& parent, const std::string& name) {
    auto suite = std::make_unique<TestSuite>(name);
    TestSuite* raw = suite.get();
    parent.AddTest(suite.release());
    return raw;
}

void AddCase(TestSuite& parent, const std::string& name) {
    parent.AddTest(new LoggingCase(name));
}

// root { Z, S1 { B, S2 { C } }, A }: names out of alphabetical order, so that sorting would show.
class WalkTest : public ::testing::Test {
protected:
    // Only the order within one suite matters to the walk: A is added after S1 has been filled,
    // and comes after S1's whole subtree.
    WalkTest() : root("root") {
        AddCase(root, "Z");
        TestSuite* s1 = AddSuite(root, "S1");
        AddCase(*s1, "B");
        TestSuite* s2 = AddSuite(*s1, "S2");
        AddCase(*s2, "C");
        AddCase(root, "A");
    }

    // Each TEST_F gets a new fixture object, so tree and visitor start fresh in each test.
    TestSuite root;
    ScriptedVisitor visitor;
};

TEST_F(WalkTest, VisitsDepthFirstInTheOrderAdded) {
    EXPECT_TRUE(root.Accept(visitor));
    EXPECT_EQ(visitor.events, (Log{"enter root", "visit Z", "enter S1", "visit B", "enter S2", "visit C", "leave S2",
                                   "leave S1", "visit A", "leave root"}));
}

// Refusing S1 drops B and the whole of S2, yet "leave S1" still comes. Its true answer is what
// lets the walk reach A.
TEST_F(WalkTest, EnterSuiteFalseSkipsChildrenButLeavesTheSuiteAndGoesOn) {
    visitor.refuseEnter = {"S1"};
    EXPECT_TRUE(root.Accept(visitor));
    EXPECT_EQ(visitor.events, (Log{"enter root", "visit Z", "enter S1", "leave S1", "visit A", "leave root"}));
}

// The refusal of B also skips S2, a later sibling that is a suite. It does not spread upwards,
// because LeaveSuite answers true for S1 and root goes on to A.
TEST_F(WalkTest, VisitTestCaseFalseSkipsTheRestOfItsSuiteOnly) {
    visitor.refuseVisit = {"B"};
    EXPECT_TRUE(root.Accept(visitor));
    EXPECT_EQ(visitor.events,
              (Log{"enter root", "visit Z", "enter S1", "visit B", "leave S1", "visit A", "leave root"}));
}

// S1 was walked in full here. Its false answer costs root the sibling A, but root is still left,
// and the true answer from that call becomes the result of Accept.
TEST_F(WalkTest, LeaveSuiteFalseSkipsTheFollowingSiblings) {
    visitor.refuseLeave = {"S1"};
    EXPECT_TRUE(root.Accept(visitor));
    EXPECT_EQ(visitor.events, (Log{"enter root", "visit Z", "enter S1", "visit B", "enter S2", "visit C", "leave S2",
                                   "leave S1", "leave root"}));
}

TEST_F(WalkTest, AcceptAnswersWhatLeaveSuiteAnswersForTheOutermostSuite) {
    // A refused case directly under root ends root's children early, but the result stays true:
    // the false from VisitTestCase is not passed on.
    visitor.refuseVisit = {"Z"};
    EXPECT_TRUE(root.Accept(visitor));
    EXPECT_EQ(visitor.events, (Log{"enter root", "visit Z", "leave root"}));

    visitor.events.clear();
    visitor.refuseVisit.clear();
    visitor.refuseLeave = {"root"};
    EXPECT_FALSE(root.Accept(visitor));
    // Ten is the length of the full walk in the first test. Refusing to leave root changes the
    // result and no event, as root has no siblings to skip.
    EXPECT_EQ(visitor.events.size(), 10u);
}

// Once C is visited, the visitor answers false to everything. Leaving S2 ends S1's children,
// leaving S1 skips A, and leaving root makes Accept return false, so the stop travels up through
// the LeaveSuite answers.
TEST_F(WalkTest, AVisitorThatStopsLeavesEveryOpenSuiteOnceAndVisitsNoMore) {
    visitor.stopAfter = "C";
    EXPECT_FALSE(root.Accept(visitor));
    EXPECT_EQ(visitor.events, (Log{"enter root", "visit Z", "enter S1", "visit B", "enter S2", "visit C", "leave S2",
                                   "leave S1", "leave root"}));
}

TEST_F(WalkTest, AnExceptionFromTheVisitorLeavesTheWalkAtOnce) {
    class ThrowingVisitor : public ScriptedVisitor {
    public:
        bool VisitTestCase(TestCaseBase& testCase) override {
            // The base call comes first so that "visit B" is logged before the throw. The log then
            // ends there: unlike a false answer, an exception brings no LeaveSuite calls for S1
            // and root.
            ScriptedVisitor::VisitTestCase(testCase);
            if (Utf8(testCase.GetName()) == "B") {
                throw std::runtime_error("B");
            }
            return true;
        }
    } thrower;
    EXPECT_THROW(root.Accept(thrower), std::runtime_error);
    EXPECT_EQ(thrower.events, (Log{"enter root", "visit Z", "enter S1", "visit B"}));
}

// With no children, the result can come from LeaveSuite alone, so both of its answers are tried.
TEST(SuiteWalkTest, AnEmptySuiteIsEnteredAndLeftAndAnswersWhatLeaveSuiteAnswers) {
    for (const bool leaveAnswer : {true, false}) {
        TestSuite empty("E");
        ScriptedVisitor visitor;
        if (!leaveAnswer) {
            visitor.refuseLeave = {"E"};
        }
        EXPECT_EQ(empty.Accept(visitor), leaveAnswer);
        EXPECT_EQ(visitor.events, (Log{"enter E", "leave E"}));
    }
}

TEST(SuiteOwnershipTest, DeletesChildrenFirstToLastAndEachSubtreeBeforeTheNextSibling) {
    // Declared outside the inner block so that it outlives root, whose destruction at the end of
    // that block fills it.
    Log log;
    {
        LoggingSuite root("root", &log);
        root.AddTest(new LoggingCase("Z", &log));
        auto* s1 = new LoggingSuite("S1", &log);
        root.AddTest(s1);
        s1->AddTest(new LoggingCase("B", &log));
        auto* s2 = new LoggingSuite("S2", &log);
        s1->AddTest(s2);
        s2->AddTest(new LoggingCase("C", &log));
        // D follows S2 so that the log can show S2's child C going before S2's next sibling: ~S2,
        // ~C, ~D.
        s1->AddTest(new LoggingCase("D", &log));
        root.AddTest(new LoggingCase("A", &log));
        // Building the tree must destroy nothing, so all entries checked below come from root's
        // destruction.
        EXPECT_TRUE(log.empty());
    }
    EXPECT_EQ(log, (Log{"~root", "~Z", "~S1", "~B", "~S2", "~C", "~D", "~A"}));
}

TEST(SuiteOwnershipTest, AddTestAppendsInOrderAndRejectsNullWithoutAddingIt) {
    TestSuite suite("S");
    auto* first = new LoggingCase("first");
    auto* second = new LoggingCase("second");
    suite.AddTest(first);
    suite.AddTest(second);

    try {
        suite.AddTest(nullptr);
        ADD_FAILURE() << "AddTest(nullptr) did not throw";
    } catch (const std::invalid_argument& error) {
        EXPECT_NE(std::string(error.what()).find("null"), std::string::npos) << error.what();
    }
    // Compares pointers, not names: the suite holds the very objects it was given, and the failed
    // call left no null entry behind.
    EXPECT_EQ(suite.GetChildren(), (std::vector<zuvunittesting::Test*>{first, second}));
}

TEST(SuiteNameTest, TakesTheNarrowNameUpToItsFirstNul) {
    struct Case {
        std::string narrow;
        UTF16String expected;
    };
    // The explicit length 5 keeps the NUL inside the std::string, where a plain literal would end
    // at it. The cut to "ab" is thus the suite's own work. The lone byte 0xE9, not valid UTF-8 by
    // itself, must become U+00E9.
    const Case cases[] = {
        {"root", u"root"}, {std::string("ab\0cd", 5), u"ab"}, {std::string("\0tail", 5), u""},
        {"", u""},         {"caf\xE9", u"caf\u00E9"},
    };
    for (const Case& c : cases) {
        const TestSuite suite(c.narrow);
        EXPECT_EQ(suite.GetName(), c.expected) << Utf8(c.expected);
    }
}

// Not derived from std::exception, so a handler for that type would not match it. Catching it by
// its own type with value 7 shows that it was neither wrapped nor replaced.
struct Thrown {
    int value;
};

// Global because TestFunction is given a plain function pointer, which can carry no state. A test
// must reset it before counting.
int calls = 0;
void CountCall() {
    ++calls;
}
void ThrowSeven() {
    throw Thrown{7};
}

TEST(TestFunctionTest, RunTestCallsTheFunctionAndLetsItsExceptionOutUnchanged) {
    TestContext context;
    TestFunction counting(u"Counting", &CountCall);
    calls = 0;
    counting.RunTest(context);
    counting.RunTest(context);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(counting.GetName(), u"Counting");

    // A name built for the node and handed over, and one that the caller keeps, give the same name.
    const UTF16String kept(u"A name longer than the string's own small buffer");
    TestFunction fromKept(kept, &CountCall);
    TestFunction fromMoved(UTF16String(kept), &CountCall);
    EXPECT_EQ(fromKept.GetName(), kept);
    EXPECT_EQ(fromMoved.GetName(), kept);
    // The second node was built from a temporary copy, so the caller's string must still hold its
    // text.
    EXPECT_EQ(kept, u"A name longer than the string's own small buffer");

    TestFunction throwing(u"Throwing", &ThrowSeven);
    try {
        throwing.RunTest(context);
        ADD_FAILURE() << "RunTest did not throw";
    } catch (const Thrown& thrown) {
        EXPECT_EQ(thrown.value, 7);
    }
}

TEST(TestCaseBaseTest, CopyAndAssignmentCopyTheName) {
    const LoggingCase original("Original");
    LoggingCase copy(original);
    EXPECT_EQ(copy.GetName(), u"Original");

    LoggingCase assigned("Other");
    // The implicit assignment calls that of TestCaseBase, which must replace "Other". The
    // reference it returns has to be the assigned object itself.
    LoggingCase& result = (assigned = original);
    EXPECT_EQ(&result, &assigned);
    EXPECT_EQ(assigned.GetName(), u"Original");
    EXPECT_EQ(original.GetName(), u"Original");
}

}  // namespace
}  // namespace zuvunittesting
