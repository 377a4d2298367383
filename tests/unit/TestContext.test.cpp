// Tests of the run context: path selection, flags, results, durations, reset and copies.
#include <zuvunittesting/TestContext.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace zuvunittesting {
namespace {

using boost::posix_time::time_duration;
using zuvtest::U;
using zuvtest::Utf8;

// Keeps the order in which the context returns its patterns, so the tests that compare this list
// check that order too.
std::vector<std::string> SelectedPaths(const TestContext& context) {
    std::vector<std::string> paths;
    for (const UTF16String& path : context.GetSelectedPaths()) {
        paths.push_back(Utf8(path));
    }
    return paths;
}

// A pattern that begins with exactly "root" is stored as given, even with no dot after it, as in
// "rootX". Anything else gets "root." in front. The check respects case, so "Root.A" becomes
// "root.Root.A", and an empty pattern becomes "root.".
TEST(SpecifyTest, NormalisesEveryPatternToBeginWithRoot) {
    struct Case {
        std::string argument;
        std::string stored;
    };
    const Case cases[] = {
        {"A.B", "root.A.B"},       {"", "root."},
        {"root", "root"},          {"root.A", "root.A"},
        {"rootX", "rootX"},        {"rooted.A", "rooted.A"},
        {"X.root", "root.X.root"}, {"Root.A", "root.Root.A"},
        {"ROOT.A", "root.ROOT.A"},
    };
    for (const Case& c : cases) {
        TestContext context;
        context.Specify(U(c.argument));
        EXPECT_EQ(SelectedPaths(context), std::vector<std::string>{c.stored}) << "argument: " << c.argument;
    }
}

TEST(SpecifyTest, StoresAPatternOnceAndKeepsEveryDifferentOne) {
    TestContext context;
    context.Specify(U("B"));
    context.Specify(U("A"));
    context.Specify(U("root.A"));
    context.Specify(U("a"));
    // "A" and "root.A" are the same pattern once stored, while "a" stays separate although
    // matching ignores its case. The list is sorted by character code, capitals before small
    // letters, and not by the order of the calls.
    EXPECT_EQ(SelectedPaths(context), (std::vector<std::string>{"root.A", "root.B", "root.a"}));
}

TEST(IncludesTestTest, SelectsByFoldedTextPrefix) {
    struct Case {
        std::vector<std::string> patterns;
        std::string path;
        bool included;
    };
    // The stored pattern has to be a prefix of the path, with no need to end at a dot: "A" is
    // stored as "root.A" and so takes "root.A2.T" and "root.AB.T" too. A path shorter than the
    // pattern never matches, which is why "" (stored as "root.") does not select "root". Only
    // ASCII letters are folded. The "@" and "[" rows use characters that differ from their
    // partners by the same code distance as a capital from its small letter, so folding by that
    // distance alone would fail them.
    const Case cases[] = {
        {{""}, "root.T", true},
        {{""}, "root.A.T", true},
        {{"root"}, "root.A.T", true},
        {{"root"}, "rootless.T", true},
        {{"A"}, "root.A.T", true},
        {{"A"}, "root.a.T", true},
        {{"a"}, "ROOT.A.T", true},
        {{"A"}, "root.A2.T", true},
        {{"A"}, "root.AB.T", true},
        {{"A"}, "root.B.T", false},
        {{"A"}, "root.A", true},
        {{"A.T"}, "root.A", false},
        {{"A"}, "root.", false},
        {{"rootA"}, "root.A.T", false},
        {{"rootA"}, "rootA.T", true},
        {{"Root.A"}, "root.A.T", false},
        {{"Root.A"}, "root.root.a.T", true},
        {{"ROOT.A"}, "root.A.T", false},
        {{"ROOT.A"}, "Root.Root.a.T", true},
        {{"\xC3\x84"}, "root.\xC3\xA4.T", false},
        {{"\xC3\x84"}, "root.\xC3\x84.T", true},
        {{"@"}, "root.`.T", false},
        {{"["}, "root.{.T", false},
        {{"A", "B"}, "root.B.T", true},
        {{"A", "B"}, "root.A.T", true},
        {{"A", "B"}, "root.C.T", false},
        {{}, "root.A.T", false},
        {{""}, "", false},
        {{"root"}, "", false},
        {{"root"}, "r", false},
        {{""}, "root", false},
    };
    for (const Case& c : cases) {
        TestContext context;
        // One matching pattern is enough, and with no pattern at all nothing is selected.
        for (const std::string& pattern : c.patterns) {
            context.Specify(U(pattern));
        }
        EXPECT_EQ(context.IncludesTest(U(c.path)), c.included)
            << "path " << c.path << " against " << ::testing::PrintToString(c.patterns);
    }
}

TEST(TestContextTest, StartsWithNothingSelectedNoFlagsNoResultsAndNoStream) {
    TestContext context;
    EXPECT_FALSE(context.IncludesTest(U("root.A.T")));
    EXPECT_FALSE(context.ShouldStop());
    EXPECT_FALSE(context.IsVerbose());
    // Asking this way does not throw, unlike TraceOut() on a context without a stream.
    EXPECT_FALSE(context.HasTraceOut());
    EXPECT_TRUE(context.GetPassedTests().empty());
    EXPECT_TRUE(context.GetFailedTests().empty());
    // The total has to start at zero and not at a special value, because a special value would
    // swallow the finite durations added later.
    EXPECT_EQ(context.GetTotalDuration(), time_duration(0, 0, 0, 0));
}

TEST(TestContextTest, TraceOutWithoutAStreamThrowsAClearLogicError) {
    const TestContext context;
    try {
        context.TraceOut();
        ADD_FAILURE() << "TraceOut did not throw";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "TestContext: no trace stream is set; call SetTraceOut first");
    }
}

TEST(TestContextTest, FlagsAndResultsAreKeptAsRecorded) {
    TestContext context;
    context.SetVerbose(true);
    EXPECT_TRUE(context.IsVerbose());
    context.SetVerbose(false);
    EXPECT_FALSE(context.IsVerbose());
    // Stopping twice is the same as stopping once; the second call does not switch the flag back.
    context.Stop();
    context.Stop();
    EXPECT_TRUE(context.ShouldStop());

    context.AddPassedTest(U("root.A"));
    context.AddFailedTest(U("root.A"));
    context.AddPassedTest(U("root.B"));
    context.AddPassedTest(U("root.A"));
    // Results keep their order and their duplicates, unlike the selected patterns. The two lists
    // are independent: "root.A" stays in both, and passing again does not take it off the failed
    // list.
    EXPECT_EQ(context.GetPassedTests(), (std::vector<UTF16String>{U("root.A"), U("root.B"), U("root.A")}));
    EXPECT_EQ(context.GetFailedTests(), (std::vector<UTF16String>{U("root.A")}));
}

TEST(AddDurationTest, AddsUnderTimeDurationArithmeticSpecialValuesIncluded) {
    const time_duration nadt(boost::posix_time::not_a_date_time);
    const time_duration plusInf(boost::posix_time::pos_infin);
    const time_duration minusInf(boost::posix_time::neg_infin);
    const time_duration ms(0, 0, 0, 1000);
    struct Case {
        std::vector<time_duration> added;
        time_duration expected;
    };
    // Finite durations add up as ticks: 1000 + 234 + 1000000 gives 1001234, and 1000 - 1500 gives
    // -500. An infinity stays as it is when finite values are added, while opposite infinities
    // give not-a-date-time, which then absorbs whatever follows.
    const Case cases[] = {
        {{}, time_duration(0, 0, 0, 0)},
        {{ms, time_duration(0, 0, 0, 234), time_duration(0, 0, 1, 0)}, time_duration(0, 0, 0, 1001234)},
        {{ms, time_duration(0, 0, 0, -1500)}, time_duration(0, 0, 0, -500)},
        {{ms, nadt, ms}, nadt},
        {{plusInf, nadt}, nadt},
        {{plusInf, minusInf}, nadt},
        {{minusInf, plusInf}, nadt},
        {{ms, plusInf, ms}, plusInf},
        {{minusInf, ms, minusInf}, minusInf},
    };
    for (const Case& c : cases) {
        TestContext context;
        for (const time_duration& d : c.added) {
            context.AddDuration(d);
        }
        const time_duration total = context.GetTotalDuration();
        EXPECT_EQ(total.is_not_a_date_time(), c.expected.is_not_a_date_time());
        EXPECT_EQ(total.is_pos_infinity(), c.expected.is_pos_infinity());
        EXPECT_EQ(total.is_neg_infinity(), c.expected.is_neg_infinity());
        // The ticks of a special duration are only its internal marker, so they are compared for
        // finite totals alone; the three checks above settle the special kinds.
        if (!c.expected.is_special()) {
            EXPECT_EQ(total.ticks(), c.expected.ticks());
        }
    }
}

// A context with something in every member, and the stream it writes to.
class FilledContextTest : public ::testing::Test {
protected:
    // Each value set here differs from that of a new context, so a member that a copy or an
    // assignment left out would show up in ExpectFilled.
    FilledContextTest() {
        context.SetTraceOut(stream);
        context.Specify(U("A"));
        context.Stop();
        context.SetVerbose(true);
        context.AddPassedTest(U("root.A.T1"));
        context.AddFailedTest(U("root.A.T2"));
        context.AddDuration(time_duration(0, 0, 0, 42));
    }

    void ExpectFilled(const TestContext& c) {
        EXPECT_EQ(SelectedPaths(c), std::vector<std::string>{"root.A"});
        // Compares addresses, since a copy must write to the very same stream and not to one with
        // equal text.
        EXPECT_EQ(&c.TraceOut(), &stream);
        EXPECT_TRUE(c.ShouldStop());
        EXPECT_TRUE(c.IsVerbose());
        EXPECT_EQ(c.GetPassedTests(), std::vector<UTF16String>{U("root.A.T1")});
        EXPECT_EQ(c.GetFailedTests(), std::vector<UTF16String>{U("root.A.T2")});
        EXPECT_EQ(c.GetTotalDuration(), time_duration(0, 0, 0, 42));
    }

    // Declared before the context so that it is destroyed after it; the context refers to this
    // stream and does not hold one of its own.
    zuvtest::RecordingStream stream;
    TestContext context;
};

TEST_F(FilledContextTest, ResetClearsEverythingButTheStream) {
    context.Reset();
    EXPECT_TRUE(context.GetSelectedPaths().empty());
    // The pattern "root.A" selected this path before the reset, so this shows that matching uses
    // the cleared list as well.
    EXPECT_FALSE(context.IncludesTest(U("root.A.T1")));
    EXPECT_FALSE(context.ShouldStop());
    EXPECT_FALSE(context.IsVerbose());
    EXPECT_TRUE(context.GetPassedTests().empty());
    EXPECT_TRUE(context.GetFailedTests().empty());
    EXPECT_EQ(context.GetTotalDuration(), time_duration(0, 0, 0, 0));
    EXPECT_EQ(&context.TraceOut(), &stream);
    // Resetting neither writes to the stream nor flushes it; the stream only stays attached.
    EXPECT_TRUE(stream.view().empty());
    EXPECT_EQ(stream.flushCount, 0);
}

TEST_F(FilledContextTest, ACopySharesTheStreamButNotTheSelectionOrResults) {
    TestContext copy(context);
    ExpectFilled(copy);

    // The copy is first added to and then cleared, so a list shared with the original would show
    // up either as an extra entry or as a missing one.
    copy.Specify(U("B"));
    copy.AddPassedTest(U("root.B.T"));
    copy.AddFailedTest(U("root.B.T"));
    copy.AddDuration(time_duration(0, 0, 1, 0));
    copy.Reset();
    ExpectFilled(context);
    // The copy has been reset by now, and a reset leaves the stream in place, so it still writes
    // to the original's stream.
    EXPECT_EQ(&copy.TraceOut(), &stream);
}

TEST_F(FilledContextTest, AssignmentCopiesEveryMemberAndSelfAssignmentChangesNothing) {
    zuvtest::RecordingStream otherStream;
    // The target starts with its own stream, pattern and failed test. Assignment has to replace
    // them: a leftover "root.Z" would make ExpectFilled fail.
    TestContext assigned;
    assigned.SetTraceOut(otherStream);
    assigned.Specify(U("Z"));
    assigned.AddFailedTest(U("root.Z"));
    TestContext& result = (assigned = context);
    EXPECT_EQ(&result, &assigned);
    ExpectFilled(assigned);

    // Clearing the target must leave the source filled, which shows that the assignment copied the
    // lists.
    assigned.Reset();
    ExpectFilled(context);

    // The reference names the same object, so this is a true self-assignment. An assignment that
    // cleared its target before copying would lose everything here.
    TestContext& self = context;
    context = self;
    ExpectFilled(context);
}

}  // namespace
}  // namespace zuvunittesting
