// Tests of TestRunner: the lines of a run, the outcomes, stopping, records and the context's results.
#include "run/TestRunner.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <zuvcore/Config.h>
#include <zuvcore/Debug.h>
#include <zuvunittesting/LineEnd.h>

#include "TestSupport.h"

namespace zuvunittesting {
namespace {

using zuvtest::MaskTimings;
using zuvtest::U;
using zuvtest::Utf8;

using Body = std::function<void(TestContext&)>;

// A test case whose body is a function; counts how often it ran.
class ScriptedCase : public TestCaseBase {
public:
    ScriptedCase(const char* name, Body body) : TestCaseBase(U(name)), body_(std::move(body)) {}

    // Counts before the body is called, so a run that ends in an exception is counted too. The
    // exception goes on to the runner.
    void RunTest(TestContext& context) override {
        ++runs;
        body_(context);
    }

    int runs = 0;

private:
    Body body_;
};

// Takes the context only to fit Body. AddCase uses it when a test gives no body.
void Passes(TestContext&) {}

// Turns the context's lists into UTF-8 texts, so that they can be compared with literals and read
// in a failure message.
std::vector<std::string> Strings(const std::vector<UTF16String>& texts) {
    std::vector<std::string> result;
    for (const UTF16String& text : texts) {
        result.push_back(Utf8(text));
    }
    return result;
}

// A runner that notes each visit and its answer, to show how far the walk went.
class SpyRunner : public TestRunner {
public:
    using TestRunner::TestRunner;

    // The runner's own call is an argument and so is complete before Note starts. An event
    // therefore means that the call returned; one that throws leaves no event.
    bool EnterSuite(TestSuite& suite) override {
        return Note("enter " + Utf8(suite.GetName()), TestRunner::EnterSuite(suite));
    }
    bool VisitTestCase(TestCaseBase& testCase) override {
        return Note("visit " + Utf8(testCase.GetName()), TestRunner::VisitTestCase(testCase));
    }
    bool LeaveSuite(TestSuite& suite) override {
        return Note("leave " + Utf8(suite.GetName()), TestRunner::LeaveSuite(suite));
    }

    std::vector<std::string> events;

private:
    // Hands the answer back unchanged, so the walk goes the way it would without the spy. An entry
    // reads "visit Add false", for example.
    bool Note(const std::string& event, bool answer) {
        events.push_back(event + (answer ? " true" : " false"));
        return answer;
    }
};

// A root suite, a context selecting everything (verbose unless told otherwise) writing to a
// recording stream.
class TestRunnerRun : public ::testing::Test {
protected:
    // Runs before every test body. A test that wants another selection resets the context first
    // and then makes its settings again.
    void SetUp() override {
        context.SetTraceOut(out);
        context.Specify(UTF16String());
        context.SetVerbose(true);
    }

    // The returned pointer is for reading the run count. The node belongs to the tree under root,
    // so the pointer can be used for as long as the fixture exists.
    ScriptedCase* AddCase(TestSuite& suite, const char* name, Body body = &Passes) {
        ScriptedCase* testCase = new ScriptedCase(name, std::move(body));
        suite.AddTest(testCase);
        return testCase;
    }
    TestSuite* AddSuite(TestSuite& suite, const char* name) {
        TestSuite* child = new TestSuite(name);
        suite.AddTest(child);
        return child;
    }

    // Masked, because the measured times differ from run to run. Expected texts must use the
    // placeholders.
    std::string Trace() const { return MaskTimings(Utf8(out.view())); }
    std::vector<std::string> Passed() const { return Strings(context.GetPassedTests()); }
    std::vector<std::string> Failed() const { return Strings(context.GetFailedTests()); }

    // Declared before context, so it is destroyed after the context that writes to it.
    zuvtest::RecordingStream out;
    TestContext context;
    TestSuite root{"root"};
};

// The announcement uses the path without the root's name, while the record and the result lists
// use the full path.
const std::string kRunning = "Running: Math.Add\r\n";
// Ends without the empty line that follows a record in the trace, so it can be compared with a
// record's log as well.
const std::string kRecord =
    "Test: root.Math.Add\r\n"
    "Elapsed Time: <duration> clock ticks.   (<ms> ms)\r\n";
// In a verbose run it comes after the record's empty line. A quiet run prints it too.
const std::string kTerminated = "Test sequence terminated!\r\n";
const std::vector<std::string> kNone;
const std::vector<std::string> kMathAdd{"root.Math.Add"};

// One case Math.Add per outcome, in a verbose and in a quiet run.
TEST(TestRunnerOutcome, LinesAndResultsOfEachOutcome) {
    // The flag stops stands for two things that must agree: Accept answers false, and the context
    // says that the run should stop.
    struct Row {
        const char* outcome;
        Body body;
        std::string verboseText;
        std::string quietText;
        bool passed;
        bool stops;
    };
    // Only TestFailure lets the run go on after a failed case. A std::exception is treated like a
    // thrown int: its own text "index 7" does not appear, just "Unknown Error!". In a quiet run
    // nothing but the termination line is printed.
    const Row rows[] = {
        {"passing", &Passes, kRunning + kRecord + "\r\n", "", true, false},
        {"TestFailure", [](TestContext&) { throw TestFailure(U("Expected 2; file: a.cpp")); },
         kRunning + kRecord + "Expected 2; file: a.cpp\r\n\r\n", "", false, false},
        {"TestError", [](TestContext&) { throw TestError(); },
         kRunning + kRecord + "class TestError!\r\n\r\n" + kTerminated, kTerminated, false, true},
        {"int", [](TestContext&) { throw 42; }, kRunning + kRecord + "Unknown Error!\r\n\r\n" + kTerminated,
         kTerminated, false, true},
        {"std::exception", [](TestContext&) { throw std::out_of_range("index 7"); },
         kRunning + kRecord + "Unknown Error!\r\n\r\n" + kTerminated, kTerminated, false, true},
    };
    for (bool verbose : {true, false}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(::testing::Message() << row.outcome << (verbose ? " verbose" : " quiet"));
            zuvtest::RecordingStream trace;
            TestContext runContext;
            runContext.SetTraceOut(trace);
            runContext.Specify(U("Math"));
            runContext.SetVerbose(verbose);
            TestSuite tree("root");
            TestSuite* math = new TestSuite("Math");
            tree.AddTest(math);
            // Each row builds a new tree and a new context, so no result or stop request is
            // carried over to the next row.
            math->AddTest(new ScriptedCase("Add", row.body));
            {
                // Its block holds all the checks, because the record found below belongs to the
                // runner.
                TestRunner runner(runContext);
                EXPECT_EQ(tree.Accept(runner), !row.stops);

                EXPECT_EQ(MaskTimings(Utf8(trace.view())), verbose ? row.verboseText : row.quietText);
                EXPECT_EQ(Strings(runContext.GetPassedTests()), row.passed ? kMathAdd : kNone);
                EXPECT_EQ(Strings(runContext.GetFailedTests()), row.passed ? kNone : kMathAdd);
                EXPECT_EQ(runContext.ShouldStop(), row.stops);

                // A record is made in a quiet run too, although it is not printed there.
                ASSERT_EQ(runner.GetRecords().size(), 1u);
                ASSERT_NE(runner.FindRecord(U("root.Math.Add")), nullptr);
                const TestRecord& record = *runner.FindRecord(U("root.Math.Add"));
                if (verbose) {
                    // The printout is the record's whole log followed by one empty line.
                    EXPECT_EQ(MaskTimings(Utf8(record.GetLog())) + "\r\n" + (row.stops ? kTerminated : ""),
                              row.verboseText.substr(kRunning.size()));
                }
                // With a single case the total equals that case's time, whether it passed or
                // failed.
                EXPECT_EQ(runContext.GetTotalDuration(), record.GetElapsed());
            }
        }
    }
}

TEST_F(TestRunnerRun, CaseNotSelectedLeavesNoTrace) {
    // Drops the selection made in SetUp. Verbose is set again afterwards, so that the empty trace
    // below cannot be the result of a quiet run.
    context.Reset();
    context.Specify(U("Text"));
    context.SetVerbose(true);
    TestSuite* math = AddSuite(root, "Math");
    ScriptedCase* add = AddCase(*math, "Add");

    SpyRunner runner(context);
    EXPECT_TRUE(root.Accept(runner));
    EXPECT_EQ(add->runs, 0);
    EXPECT_EQ(Trace(), "");
    // A skipped case does not even flush the stream.
    EXPECT_EQ(out.flushCount, 0);
    EXPECT_TRUE(runner.GetRecords().empty());
    EXPECT_EQ(Passed(), kNone);
    EXPECT_EQ(Failed(), kNone);
    EXPECT_EQ(context.GetTotalDuration(), boost::posix_time::time_duration());
    // The selection is applied at the case and not at the suites, which are entered and left as
    // usual. The skipped case answers true, so the walk goes on.
    EXPECT_EQ(runner.events, (std::vector<std::string>{"enter root true", "enter Math true", "visit Add true",
                                                       "leave Math true", "leave root true"}));
}

TEST_F(TestRunnerRun, FailureDoesNotStopTheRun) {
    TestSuite* math = AddSuite(root, "Math");
    AddCase(*math, "Add", [](TestContext&) { throw TestFailure(U("wrong sum")); });
    ScriptedCase* sub = AddCase(*math, "Sub");

    TestRunner runner(context);
    // The answer tells whether the walk ran to its end, not whether the cases passed, so it is
    // true despite the failure.
    EXPECT_TRUE(root.Accept(runner));
    EXPECT_EQ(sub->runs, 1);
    // The failure's text stands in the record of Add, after the timing line; the record of Sub has
    // nothing of it.
    EXPECT_EQ(Trace(), kRunning + kRecord + "wrong sum\r\n\r\n" +
                           "Running: Math.Sub\r\n"
                           "Test: root.Math.Sub\r\n"
                           "Elapsed Time: <duration> clock ticks.   (<ms> ms)\r\n\r\n");
    EXPECT_EQ(Passed(), (std::vector<std::string>{"root.Math.Sub"}));
    EXPECT_EQ(Failed(), kMathAdd);
    EXPECT_FALSE(context.ShouldStop());
}

TEST_F(TestRunnerRun, ErrorInTheFirstCaseEndsTheWalkLeavingEveryOpenSuite) {
    TestSuite* math = AddSuite(root, "Math");
    TestSuite* integer = AddSuite(*math, "Int");
    AddCase(*integer, "Add", [](TestContext&) { throw TestError(); });
    ScriptedCase* second = AddCase(*integer, "Sub");
    ScriptedCase* third = AddCase(*math, "Mul");
    TestSuite* text = AddSuite(root, "Text");
    ScriptedCase* later = AddCase(*text, "Len");

    SpyRunner runner(context);
    EXPECT_FALSE(root.Accept(runner));
    // The three cases cover the rest of the same suite, the suite around it and a later sibling.
    // Counts cannot be negative, so a sum of 0 means that none of them ran.
    EXPECT_EQ(second->runs + third->runs + later->runs, 0);
    EXPECT_EQ(Trace(),
              "Running: Math.Int.Add\r\n"
              "Test: root.Math.Int.Add\r\n"
              "Elapsed Time: <duration> clock ticks.   (<ms> ms)\r\n"
              "class TestError!\r\n"
              "\r\n" +
                  kTerminated);
    // Each suite that was entered is also left, from the inside out, and passes the false on. Mul
    // is not visited and Text is not entered.
    EXPECT_EQ(runner.events,
              (std::vector<std::string>{"enter root true", "enter Math true", "enter Int true", "visit Add false",
                                        "leave Int false", "leave Math false", "leave root false"}));
    EXPECT_EQ(Failed(), (std::vector<std::string>{"root.Math.Int.Add"}));
    EXPECT_EQ(Passed(), kNone);
}

TEST_F(TestRunnerRun, BodyThatCallsStopPassesAndEndsTheRun) {
    TestSuite* math = AddSuite(root, "Math");
    // Stop only asks for the end of the run. The body returns normally, so the case counts as
    // passed.
    AddCase(*math, "Add", [](TestContext& runContext) { runContext.Stop(); });
    ScriptedCase* next = AddCase(*math, "Sub");

    TestRunner runner(context);
    EXPECT_FALSE(root.Accept(runner));
    EXPECT_EQ(next->runs, 0);
    // The request takes effect after the case: its record is printed in full, and then comes the
    // termination line.
    EXPECT_EQ(Trace(), kRunning + kRecord + "\r\n" + kTerminated);
    EXPECT_EQ(Passed(), kMathAdd);
    EXPECT_EQ(Failed(), kNone);
}

TEST_F(TestRunnerRun, AlreadyStoppedRunVisitsNothing) {
    TestSuite* math = AddSuite(root, "Math");
    ScriptedCase* add = AddCase(*math, "Add");
    // Set before the walk starts, so the first EnterSuite already answers false.
    context.Stop();

    SpyRunner runner(context);
    EXPECT_FALSE(root.Accept(runner));
    EXPECT_EQ(add->runs, 0);
    // There is no termination line either, unlike in a run that is stopped during one of its
    // cases.
    EXPECT_EQ(Trace(), "");
    // The root is left although entering it was refused. A visitor must therefore expect
    // LeaveSuite after an EnterSuite that answered false.
    EXPECT_EQ(runner.events, (std::vector<std::string>{"enter root false", "leave root false"}));
}

TEST_F(TestRunnerRun, RepeatedFullPathRunsBothAndKeepsTheSecondRecord) {
    TestSuite* math = AddSuite(root, "Math");
    ScriptedCase* first = AddCase(*math, "Add", [](TestContext&) { throw TestFailure(U("first failed")); });
    ScriptedCase* second = AddCase(*math, "Add");

    TestRunner runner(context);
    EXPECT_TRUE(root.Accept(runner));
    EXPECT_EQ(first->runs, 1);
    EXPECT_EQ(second->runs, 1);
    EXPECT_EQ(Trace(), kRunning + kRecord + "first failed\r\n\r\n" + kRunning + kRecord + "\r\n");
    // The second run has a fresh record: its log holds only its own lines.
    ASSERT_EQ(runner.GetRecords().size(), 2u);
    ASSERT_NE(runner.FindRecord(U("root.Math.Add")), nullptr);
    EXPECT_EQ(MaskTimings(Utf8(runner.FindRecord(U("root.Math.Add"))->GetLog())), kRecord);
    // The same path stands in both lists: the second run passed, and the first run's failure is
    // not taken back.
    EXPECT_EQ(Passed(), kMathAdd);
    EXPECT_EQ(Failed(), kMathAdd);
}

TEST_F(TestRunnerRun, BodyOutputStandsBetweenRunningAndTheRecord) {
    TestSuite* math = AddSuite(root, "Math");
    // Writes straight to the trace while the case is running. The record is printed only after the
    // case, so this line comes before it.
    AddCase(*math, "Add", [](TestContext& runContext) { runContext.TraceOut() << U("1 + 1 = 2") << LineEnd; });

    TestRunner runner(context);
    root.Accept(runner);
    EXPECT_EQ(Trace(), kRunning + "1 + 1 = 2\r\n" + kRecord + "\r\n");
}

TEST_F(TestRunnerRun, CaseUnderTheRootIsAnnouncedByItsBareName) {
    AddCase(root, "Smoke");

    TestRunner runner(context);
    root.Accept(runner);
    // The announcement has no suite name to show, since the relative path directly under the root
    // is empty. The record still begins with "root.".
    EXPECT_EQ(Trace(),
              "Running: Smoke\r\n"
              "Test: root.Smoke\r\n"
              "Elapsed Time: <duration> clock ticks.   (<ms> ms)\r\n\r\n");
}

TEST_F(TestRunnerRun, TotalDurationIsTheSumOfTheRecordedTimes) {
    TestSuite* math = AddSuite(root, "Math");
    AddCase(*math, "Add");
    // A failing case is included on purpose, because its time must count in the total as well.
    AddCase(*math, "Sub", [](TestContext&) { throw TestFailure(U("off by one")); });
    AddCase(root, "Len");

    TestRunner runner(context);
    root.Accept(runner);
    // The list follows the order of the run: Math with its cases was added before Len.
    EXPECT_EQ(Passed(), (std::vector<std::string>{"root.Math.Add", "root.Len"}));
    EXPECT_EQ(Failed(), (std::vector<std::string>{"root.Math.Sub"}));
    ASSERT_EQ(runner.GetRecords().size(), 3u);
    // Starts at zero, the value of a default time_duration.
    boost::posix_time::time_duration sum;
    for (const TestRecord& record : runner.GetRecords()) {
        sum += record.GetElapsed();
    }
    // Durations are whole numbers of ticks, so the sum is exact and can be compared without a
    // tolerance.
    EXPECT_EQ(context.GetTotalDuration(), sum);
}

// The validity check reports every suite as invalid, so the contract error leaves the first
// EnterSuite and the walk with it.
bool NeverValid(const void*, std::size_t, bool) {
    return false;
}
// Declines the break. The two hooks for the debugger are left at their defaults in the test below,
// so no break may be asked for.
bool NoBreak(const char*, const char*, long) {
    return false;
}

TEST_F(TestRunnerRun, ContractErrorLeavesTheWalk) {
    TestSuite* math = AddSuite(root, "Math");
    ScriptedCase* add = AddCase(*math, "Add");

    zuvcore::debug::ContractHooks hooks;
    hooks.isValidAddressRange = &NeverValid;
    hooks.breakAfterContractDialog = &NoBreak;
    // The fixture does not handle hooks, so the former ones are kept here and put back by hand.
    const zuvcore::debug::ContractHooks previous = zuvcore::debug::SetContractHooks(hooks);
    TestRunner runner(context);
    // The error is not turned into the outcome of a case; it passes through Accept to the caller.
    // The macro catches it, so the line that restores the hooks is reached.
    EXPECT_THROW(root.Accept(runner), zuvcore::config::Error);
    zuvcore::debug::SetContractHooks(previous);

    EXPECT_EQ(add->runs, 0);
    EXPECT_EQ(Trace(), "");
    EXPECT_EQ(Passed(), kNone);
    EXPECT_EQ(Failed(), kNone);
    // The error leaves no stop request behind, and no case is listed as passed or failed.
    EXPECT_FALSE(context.ShouldStop());
}

TEST_F(TestRunnerRun, RepeatedPathGetsAFreshRecord) {
    TestSuite* math = AddSuite(root, "Math");
    AddCase(*math, "Add", [](TestContext&) { throw TestFailure(U("first failed")); });
    AddCase(*math, "Sub");
    // Has the same path as the first case, with Sub between them, so the repetition is not
    // directly behind the original.
    AddCase(*math, "Add");

    TestRunner runner(context);
    EXPECT_TRUE(root.Accept(runner));
    // The second run of the path has a record of its own, which holds only its own lines.
    ASSERT_EQ(runner.GetRecords().size(), 3u);
    ASSERT_NE(runner.FindRecord(U("root.Math.Add")), nullptr);
    EXPECT_EQ(MaskTimings(Utf8(runner.FindRecord(U("root.Math.Add"))->GetLog())), kRecord);
    // Of the three records the first and the last have this path. The search gives the last one,
    // the newest.
    EXPECT_EQ(runner.FindRecord(U("root.Math.Add")), &runner.GetRecords().back());
}

TEST_F(TestRunnerRun, CasesInDescendingOrderAllKeepTheirRecords) {
    TestSuite* math = AddSuite(root, "Math");
    // Added in descending order of their names, so an order by path would be Add, Mul, Sub and
    // could not be mistaken for the order of the run.
    AddCase(*math, "Sub");
    AddCase(*math, "Mul");
    AddCase(*math, "Add");

    TestRunner runner(context);
    root.Accept(runner);
    std::vector<std::string> keys;
    for (const TestRecord& record : runner.GetRecords()) {
        keys.push_back(Utf8(record.GetTestPath()));
    }
    // The records stand in the order in which the cases ran, and none was lost or moved.
    EXPECT_EQ(keys, (std::vector<std::string>{"root.Math.Sub", "root.Math.Mul", "root.Math.Add"}));
}

}  // namespace
}  // namespace zuvunittesting
