// Tests of listeners: the order and facts of a run's events, listeners added and removed during a run,
// failing listeners, and the last run that the driver keeps.
#include <zuvunittesting/TestListener.h>

#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <zuvunittesting/Check.h>
#include <zuvunittesting/Sections.h>
#include <zuvunittesting/TestDriver.h>

#include "LibrarySession.h"
#include "TestSupport.h"

namespace zuvunittesting {
namespace {

using zuvtest::U;
using zuvtest::Utf8;

// Runs small trees of suites through the library's command line and compares the event lines, the
// printed output and the driver's last run with exact expectations. The functions at the top are
// test bodies that pass, fail, throw or skip, and the fixture hangs some of them under the root.
// Each listener class either writes events down or misbehaves in a chosen event. A test adds
// listeners to the driver, calls Execute, then reads what they gathered. The driver is given plain
// pointers, so a listener has to be off its list before the object dies. Events pile up across
// runs unless a test clears them.
void Passes() {}
// Names the place of the ZUV_CHECK_EQUAL in Fails, which stands two lines further down. Nothing
// may be put between here and that check, not even a comment, unless the offset changes too:
// expected failure texts are built from this number.
constexpr int kFailsLine = __LINE__ + 2;
void Fails() {
    ZUV_CHECK_EQUAL(1, 2);
}
// The check fails on a second thread, which is joined before the body returns, so the failure
// arrives while this test is still running and is expected under its path. The check is a
// non-fatal one: an exception that left the lambda would end the whole process through
// std::terminate.
void FailsOnAThread() {
    std::thread([] { ZUV_CHECK(false); }).join();
}
// Leaves the body with an exception instead of a failed check. The result is expected to be
// kError, not kFailed, with "class TestError!" as its text.
void Throws() {
    throw TestError();
}

// Gives the word that ends a "test end" line and stands in SeeRun's results. A new outcome needs a
// case here, or its lines will read "?".
const char* OutcomeName(TestOutcome outcome) {
    switch (outcome) {
        case TestOutcome::kPassed:
            return "passed";
        case TestOutcome::kFailed:
            return "failed";
        case TestOutcome::kError:
            return "error";
        case TestOutcome::kUnknownError:
            return "unknown error";
        case TestOutcome::kSkipped:
            return "skipped";
    }
    // Reached only by a value that none of the cases names. It also gives the function a return on
    // every path.
    return "?";
}

// Writes down every event as a line.
class Recorder : public TestListener {
public:
    // One line for each event heard, in order of arrival, so that a test can compare a whole run
    // with one vector. OnTestBodyEnd is not overridden and leaves no line.
    std::vector<std::string> events;

    void OnRunStart(const RunStartEvent& event) override {
        events.push_back("run start " + Utf8(event.selection) + " selects " + std::to_string(event.selectedTests));
    }
    void OnSuiteStart(const UTF16String& suitePath) override { events.push_back("suite start " + Utf8(suitePath)); }
    void OnTestStart(const UTF16String& testPath) override { events.push_back("test start " + Utf8(testPath)); }
    void OnCheckFailed(const CheckFailureEvent& event) override {
        events.push_back(std::string("check failed in ") + Utf8(event.testPath) + (event.fatal ? " (fatal)" : ""));
    }
    void OnTestSkipped(const UTF16String& testPath, const UTF16String& reason) override {
        events.push_back("test skipped " + Utf8(testPath) + ": " + Utf8(reason));
    }
    void OnTestEnd(const TestResult& result) override {
        events.push_back("test end " + Utf8(result.path) + " " + OutcomeName(result.outcome));
    }
    void OnSuiteEnd(const UTF16String& suitePath) override { events.push_back("suite end " + Utf8(suitePath)); }
    // The endings appear only when they apply: a complete run gives "run end 3 run 2 failed", and
    // a stopped one "run end 2 run 1 failed terminated". Stray failures are added as a number only
    // when there are some, so an unexpected one breaks the comparison.
    void OnRunEnd(const RunEndEvent& event) override {
        events.push_back("run end " + std::to_string(event.testsRun) + " run " + std::to_string(event.testsFailed) +
                         " failed" + (event.terminated ? " terminated" : "") +
                         (event.strayFailures != 0 ? " " + std::to_string(event.strayFailures) + " stray" : ""));
    }
};

class TestListenerTest : public zuvtest::LibrarySession<> {
protected:
    // Builds five tests: Outer holds Pass and the suite Inner with Fail and Thread, and Other
    // holds Pass and Error. The order of adding matters, since the expected events follow it.
    // Tests that need a skipped case add their own Skips suite.
    void SetUp() override {
        LibrarySession::SetUp();
        // root.Outer.{Pass, Inner.{Fail, Thread}, Skipped.X}, root.Other.Pass
        auto* outer = new TestSuite("Outer");
        // The suite is handed over first and filled afterwards through the same pointer, so the
        // tree has to keep this very object.
        Root().AddTest(outer);
        outer->AddTest(new TestFunction(U("Pass"), &Passes));
        auto* inner = new TestSuite("Inner");
        outer->AddTest(inner);
        inner->AddTest(new TestFunction(U("Fail"), &Fails));
        inner->AddTest(new TestFunction(U("Thread"), &FailsOnAThread));
        auto* other = new TestSuite("Other");
        Root().AddTest(other);
        other->AddTest(new TestFunction(U("Pass"), &Passes));
        other->AddTest(new TestFunction(U("Error"), &Throws));
    }
    void TearDown() override {
        // The recorder is a member and dies with the fixture, so the driver must let go of it
        // first. This also runs for tests that never added it or have already removed it, so
        // removing an unknown listener has to do no harm.
        TestDriver::RemoveListener(&recorder);
        LibrarySession::TearDown();
    }

    // Runs one command line and returns its text. The stream is new for each call, so the output
    // of an earlier command never mixes with that of a later one.
    std::string Execute(const std::string& line) {
        zuvcore::oUTF16StringStream out;
        return Run(line, out);
    }

    Recorder recorder;
};

// The filter picks Fail and Thread from Outer.Inner and Pass from Other, hence "selects 3". Outer
// is started although its own Pass is left out, because a selected test lies below it. Both Inner
// tests fail, which gives "3 run 2 failed", and each suite ends only after everything inside it.
TEST_F(TestListenerTest, HearsTheEventsOfARunInOrderWithSuitesStartedOnlyForSelectedTests) {
    TestDriver::AddListener(&recorder);
    Execute("test.filter Outer.Inner.*:Other.Pass");
    const std::vector<std::string> expected = {
        "run start Outer.Inner.*:Other.Pass selects 3",
        "suite start root",
        "suite start root.Outer",
        "suite start root.Outer.Inner",
        "test start root.Outer.Inner.Fail",
        "check failed in root.Outer.Inner.Fail",
        "test end root.Outer.Inner.Fail failed",
        "test start root.Outer.Inner.Thread",
        "check failed in root.Outer.Inner.Thread",
        "test end root.Outer.Inner.Thread failed",
        "suite end root.Outer.Inner",
        "suite end root.Outer",
        "suite start root.Other",
        "test start root.Other.Pass",
        "test end root.Other.Pass passed",
        "suite end root.Other",
        "suite end root",
        "run end 3 run 2 failed",
    };
    EXPECT_EQ(recorder.events, expected);
}

void SkipsOffline() {
    // The streamed pieces are joined into one reason: "offline: ", 3 and " hosts unreachable"
    // become "offline: 3 hosts unreachable".
    ZUV_SKIP("offline: ") << 3 << " hosts unreachable";
}

// A skipped test still gets its start and its end, and counts as run but not as failed: "1 run 0
// failed".
TEST_F(TestListenerTest, HearsASkippedTestWithItsPathAndReasonBeforeItsEnd) {
    auto* skips = new TestSuite("Skips");
    Root().AddTest(skips);
    skips->AddTest(new TestFunction(U("Offline"), &SkipsOffline));
    TestDriver::AddListener(&recorder);
    Execute("test.run Skips");
    const std::vector<std::string> expected = {
        "run start Skips selects 1",
        "suite start root",
        "suite start root.Skips",
        "test start root.Skips.Offline",
        "test skipped root.Skips.Offline: offline: 3 hosts unreachable",
        "test end root.Skips.Offline skipped",
        "suite end root.Skips",
        "suite end root",
        "run end 1 run 0 failed",
    };
    EXPECT_EQ(recorder.events, expected);
}

TEST_F(TestListenerTest, TheLastRunKeepsEveryResultAfterTheContextIsReset) {
    // Must come before the first command, since it shows that a session begins without a last run.
    EXPECT_FALSE(TestDriver::Instance()->HasLastRun());
    Execute("test.run Other.");
    ASSERT_TRUE(TestDriver::Instance()->HasLastRun());
    const RunResults& run = TestDriver::Instance()->GetLastRun();
    // The context is already empty here, so the results read below cannot come from it; the driver
    // has to keep them separately.
    EXPECT_TRUE(TestDriver::Instance()->Context().GetPassedTests().empty());
    EXPECT_EQ(Utf8(run.selection), "Other.");
    // The run counts as terminated, yet both tests have a result, including the one that threw.
    EXPECT_TRUE(run.terminated);
    ASSERT_EQ(run.tests.size(), 2u);
    EXPECT_EQ(Utf8(run.tests[0].path), "root.Other.Pass");
    EXPECT_EQ(run.tests[0].outcome, TestOutcome::kPassed);
    EXPECT_EQ(Utf8(run.tests[0].failureText), "");
    EXPECT_EQ(Utf8(run.tests[1].path), "root.Other.Error");
    EXPECT_EQ(run.tests[1].outcome, TestOutcome::kError);
    EXPECT_EQ(Utf8(run.tests[1].failureText), "class TestError!\r\n");
    // The total is the exact sum of the two tests' durations, not a time measured around the run.
    EXPECT_EQ(run.totalDuration, run.tests[0].duration + run.tests[1].duration);
}

// What a listener and the last run learn of a run, and what it writes with its timings masked.
struct RunSeen {
    std::vector<std::string> events;
    std::string output;
    std::vector<std::string> results;
};

// The recorder comes by reference and is read only in the body, after the Execute call in the
// other argument has finished, so its events are those of that run. The results come from the
// driver's last run, so this must be called before another run replaces it.
RunSeen SeeRun(Recorder& recorder, const std::string& output) {
    RunSeen seen;
    // Matches a whole timing, such as "00:00:01.250000 clock ticks.   (1250 ms)", with or without
    // the six-digit fraction. Durations differ from run to run, so without the mask two equal runs
    // would compare as different.
    static const std::regex timing(R"(\d{2,}:\d{2}:\d{2}(\.\d{6})? clock ticks\.   \(\d+ ms\))");
    seen.output = std::regex_replace(output, timing, "<time>");
    seen.events = recorder.events;
    for (const TestResult& result : TestDriver::Instance()->GetLastRun().tests) {
        seen.results.push_back(Utf8(result.path) + " " + OutcomeName(result.outcome) + " " + Utf8(result.failureText) +
                               "|" + Utf8(result.traceText));
    }
    return seen;
}

// Each command runs once with one job and once with four, and the two must agree in events, masked
// output and results. This pins the order as well: tests that finish out of turn in a parallel run
// must still be reported in the serial order.
TEST_F(TestListenerTest, AParallelRunTellsTheListenersAndTheLastRunWhatTheSerialRunTells) {
    auto* skips = new TestSuite("Skips");
    Root().AddTest(skips);
    skips->AddTest(new TestFunction(U("Offline"), &SkipsOffline));
    TestDriver::AddListener(&recorder);
    for (const char* line : {"test.filter Outer.*:Skips.*:Other.Pass", "test.run", "test.rerun"}) {
        TestDriver::SetJobs(1);
        // The recorder keeps adding to its list, so it is emptied before each run; otherwise the
        // second half would also hold the events of the first.
        recorder.events.clear();
        const RunSeen serial = SeeRun(recorder, Execute(line));
        TestDriver::SetJobs(4);
        recorder.events.clear();
        const RunSeen parallel = SeeRun(recorder, Execute(line));
        // Puts the driver back to one job before anything is compared, so that later tests do not
        // inherit four.
        TestDriver::SetJobs(1);
        EXPECT_EQ(parallel.events, serial.events) << line;
        EXPECT_EQ(parallel.output, serial.output) << line;
        EXPECT_EQ(parallel.results, serial.results) << line;
        // Two empty lists would also be equal, so this makes sure that the comparison had
        // something to compare.
        EXPECT_FALSE(serial.events.empty()) << line;
    }
}

// TestListener.h's AddListener and RemoveListener work on the driver's own list: a listener added by
// both is added once, and each removes what the other added.
TEST_F(TestListenerTest, TheListenerHeadersAddAndRemoveAreTheDriversOwn) {
    // A listener that is added and removed before the run; its list has to stay empty.
    Recorder second;
    zuvunittesting::AddListener(&recorder);
    TestDriver::AddListener(&recorder);
    TestDriver::AddListener(&second);
    zuvunittesting::RemoveListener(&second);
    Execute("test.run Outer.Pass");
    const std::vector<std::string> once = {
        "run start Outer.Pass selects 1",
        "suite start root",
        "suite start root.Outer",
        "test start root.Outer.Pass",
        "test end root.Outer.Pass passed",
        "suite end root.Outer",
        "suite end root",
        "run end 1 run 0 failed",
    };
    // Had the two ways of adding kept separate entries, each line would stand here twice, 16
    // instead of 8.
    EXPECT_EQ(recorder.events, once);
    EXPECT_EQ(second.events, std::vector<std::string>{});
    // Removed through the driver although the free function added it first. The second run must
    // then leave the recorded events as they were.
    TestDriver::RemoveListener(&recorder);
    Execute("test.run Outer.Pass");
    EXPECT_EQ(recorder.events, once);
}

// Removes itself at its first event and a second listener at its second; throws from every event.
class Unruly : public TestListener {
public:
    // Keeps a plain pointer without owning it, so the victim has to live at least until
    // OnTestStart has run.
    explicit Unruly(TestListener* victim) : victim_(victim) {}
    void OnRunStart(const RunStartEvent& /*event*/) override { throw std::runtime_error("unruly at the start"); }
    // Both removals happen here, while the driver is still telling its listeners of this event, so
    // its list changes in the middle of a delivery. They come before the throw, which would
    // otherwise skip them.
    void OnTestStart(const UTF16String& /*testPath*/) override {
        TestDriver::RemoveListener(victim_);
        TestDriver::RemoveListener(this);
        // An int carries no message, unlike the runtime_error above, so the output can only say
        // "unknown exception".
        throw 7;
    }

private:
    TestListener* victim_;
};

// The order of adding matters: the unruly listener comes first, so its exceptions and removals
// take place before the other two hear the same event. Neither local is removed at the end,
// because OnTestStart has taken both off the list during the run.
TEST_F(TestListenerTest, AFailingOrRemovedListenerChangesNothingForTheRunOrTheOthers) {
    Recorder removed;
    Unruly unruly(&removed);
    TestDriver::AddListener(&unruly);
    TestDriver::AddListener(&recorder);
    TestDriver::AddListener(&removed);
    TestDriver::AddListener(&recorder);  // once only
    const std::string output = zuvtest::MaskTimings(Execute("test.run Outer.Pass"));
    EXPECT_EQ(output,
              "Running tests (Outer.Pass):\r\n"
              "---------------------------\r\n"
              "Listener error in OnRunStart: unruly at the start\r\n"
              "Running: Outer.Pass\r\n"
              "Listener error in OnTestStart: unknown exception\r\n"
              "Test: root.Outer.Pass\r\n"
              "Elapsed Time: <duration> clock ticks.   (<ms> ms)\r\n"
              "\r\n"
              "\r\n"
              "Total Test Time: <duration> clock ticks.   (<ms> ms)\r\n"
              "\r\n"
              "Test Summary:\r\n"
              "    1 test(s) were run.\r\n"
              "    0 test(s) failed.\r\n");
    // The recorder, added after the one that failed, heard every event; the removed one stopped
    // hearing at the event in which it was removed.
    EXPECT_EQ(recorder.events.size(), 8u);
    // The third listener heard the run and two suites start, but not the test start in which it
    // was removed, although it had been on the list when that event began.
    EXPECT_EQ(removed.events, (std::vector<std::string>{"run start Outer.Pass selects 1", "suite start root",
                                                        "suite start root.Outer"}));
}

// Fails a check, fatal or not, in one named event of every test.
class FailsInEvent : public TestListener {
public:
    // The event is given by the name of its method, such as "OnTestEnd". A name that no override
    // passes to Fail makes the listener do nothing.
    FailsInEvent(std::string event, bool fatal) : event_(std::move(event)), fatal_(fatal) {}
    // Names the place of the ZUV_FAIL in Fail, five lines further down; the ZUV_FAIL_CHECK in the
    // else branch stands three lines after that. Expected texts rely on both distances, so nothing
    // may be added in between, comments included, without changing them. The check right after
    // ZUV_FAIL would add a second failure if a fatal one did not leave the function.
    static constexpr int kLine = __LINE__ + 5;
    void Fail(const char* event) {
        if (event_ == event) {
            const std::string text = std::string("failed in ") + event;
            if (fatal_) {
                ZUV_FAIL(text.c_str());
                ZUV_FAIL_CHECK("never reached");
            } else {
                ZUV_FAIL_CHECK(text.c_str());
            }
        }
    }
    // Each override passes its own name to Fail, which acts only when it equals the one chosen, so
    // one class serves every case.
    void OnRunStart(const RunStartEvent& /*event*/) override { Fail("OnRunStart"); }
    void OnTestStart(const UTF16String& /*testPath*/) override { Fail("OnTestStart"); }
    void OnCheckFailed(const CheckFailureEvent& /*event*/) override { Fail("OnCheckFailed"); }
    void OnTestBodyEnd(const UTF16String& /*testPath*/) override { Fail("OnTestBodyEnd"); }
    void OnTestSkipped(const UTF16String& /*testPath*/, const UTF16String& /*reason*/) override {
        Fail("OnTestSkipped");
    }
    void OnTestEnd(const TestResult& /*result*/) override { Fail("OnTestEnd"); }

private:
    std::string event_;
    bool fatal_;
};

TEST_F(TestListenerTest, AFailedCheckInATestsEventCountsForThatTestWithItsText) {
    struct Case {
        const char* event;
        bool fatal;
        // The path without "root.". It serves as the command's argument and as the name expected
        // in the output.
        const char* test;
        // The lines of the test's failure (their place and test added), or null: it passes.
        std::vector<std::string> failures;
    };
    // The listener's fatal check stands on kLine, its other one three lines below; Fails's on kFailsLine.
    auto place = [](int line) { return std::string("; file: ") + __FILE__ + "; line: " + std::to_string(line); };
    // clang-format off
    const Case cases[] = {
        {"OnTestStart", false, "Outer.Pass", {"failed in OnTestStart"}},
        {"OnTestStart", true, "Outer.Pass", {"failed in OnTestStart"}},
        {"OnTestBodyEnd", true, "Outer.Pass", {"failed in OnTestBodyEnd"}},
        {"OnTestEnd", false, "Outer.Pass", {"failed in OnTestEnd"}},
        {"OnTestEnd", true, "Outer.Pass", {"failed in OnTestEnd"}},
        // After the test's own failure, and heard once: the listener's own failure is not told again.
        {"OnCheckFailed", false, "Outer.Inner.Fail", {"1 == 2 (1 != 2)", "failed in OnCheckFailed"}},
        {"OnCheckFailed", true, "Outer.Inner.Fail", {"1 == 2 (1 != 2)", "failed in OnCheckFailed"}},
        {"OnTestEnd", true, "Outer.Inner.Fail", {"1 == 2 (1 != 2)", "failed in OnTestEnd"}},
        // A skipped test fails too.
        {"OnTestSkipped", true, "Skips.Offline", {"failed in OnTestSkipped"}},
        {"OnTestEnd", false, "Skips.Offline", {"failed in OnTestEnd"}},
    };
    // clang-format on
    auto* skips = new TestSuite("Skips");
    Root().AddTest(skips);
    skips->AddTest(new TestFunction(U("Offline"), &SkipsOffline));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.event) + (c.fatal ? " fatal " : " ") + c.test);
        const bool skipped = std::string(c.test) == "Skips.Offline";
        FailsInEvent failing(c.event, c.fatal);
        TestDriver::AddListener(&failing);
        const std::string output = zuvtest::MaskTimings(Execute(std::string("test.run ") + c.test));
        // The listener lives for one round of the loop. It is removed before the checks, because
        // the ASSERT below can leave the test early.
        TestDriver::RemoveListener(&failing);
        std::string expectedLines;
        for (const std::string& failure : c.failures) {
            // Tells whose failure a text is: the listener's begin with "failed ", the test's own
            // with "1 == 2". This decides which source place is expected. For the non-fatal
            // OnCheckFailed case the first line gets kFailsLine and the second kLine + 3.
            const bool own = failure.compare(0, 7, "failed ") != 0;
            expectedLines += failure + place(own ? kFailsLine : FailsInEvent::kLine + (c.fatal ? 0 : 3)) +
                             "; function: " + c.test + "\r\n";
        }
        // The rule is as long as the heading: "Running tests (" and "):" make 17 characters, so
        // Outer.Pass with its 10 gets 27 dashes.
        const std::string heading = std::string("Running tests (") + c.test + "):\r\n" +
                                    std::string(std::string(c.test).size() + 17, '-') + "\r\n";
        // Compared as a whole, so a failure told twice or put under another test would show. A
        // skipped test keeps its "Skipped:" line even though the listener's failure makes it count
        // as failed.
        EXPECT_EQ(output, heading + "Running: " + c.test + "\r\n" +
                              (skipped ? "Skipped: offline: 3 hosts unreachable\r\n" : "") + "Test: root." + c.test +
                              "\r\nElapsed Time: <duration> clock ticks.   (<ms> ms)\r\n" + expectedLines +
                              "\r\n\r\nTotal Test Time: <duration> clock ticks.   (<ms> ms)\r\n\r\nTest Summary:\r\n"
                              "    1 test(s) were run.\r\n    1 test(s) failed.\r\n    Failed tests:\r\n        root." +
                              c.test + "\r\n");
        const RunResults& run = TestDriver::Instance()->GetLastRun();
        // Ends the test if there is not exactly one result, since tests[0] is read next.
        ASSERT_EQ(run.tests.size(), 1u);
        EXPECT_EQ(run.tests[0].outcome, TestOutcome::kFailed);
        EXPECT_EQ(Utf8(run.tests[0].failureText), expectedLines);
    }
}

// No test is open at the start of a run, so the failure has no test to count for. It is printed as
// a listener error that names the C++ function Fail where the other cases name a test, and the run
// still ends with no failed tests.
TEST_F(TestListenerTest, AFailedCheckOutsideATestsEventsIsAListenerErrorWithItsText) {
    FailsInEvent failing("OnRunStart", true);
    TestDriver::AddListener(&failing);
    const std::string output = zuvtest::MaskTimings(Execute("test.run Outer.Pass"));
    TestDriver::RemoveListener(&failing);
    // Keeps only what comes before the first test. The colon matters: "Running tests (" does not
    // match "Running: ".
    EXPECT_EQ(output.substr(0, output.find("Running: ")),
              "Running tests (Outer.Pass):\r\n---------------------------\r\nListener error in OnRunStart: failed in "
              "OnRunStart; file: " +
                  std::string(__FILE__) + "; line: " + std::to_string(FailsInEvent::kLine) + "; function: Fail\r\n");
    EXPECT_NE(output.find("    0 test(s) failed.\r\n"), std::string::npos);
}

// Stops the run at the first failed test, as --fail-fast does.
class FailFast : public TestListener {
public:
    void OnTestEnd(const TestResult& result) override {
        // Every outcome except kPassed stops the run, so errors and skipped tests do so too.
        if (result.outcome != TestOutcome::kPassed) {
            StopRun();
        }
    }
};

// "Outer." selects Pass, Fail and Thread. Pass succeeds, Fail stops the run and Thread is never
// started, which gives 2 run and 1 failed. The recorder still hears the end of the run as its last
// event.
TEST_F(TestListenerTest, AListenerCanStopTheRun) {
    FailFast failFast;
    TestDriver::AddListener(&failFast);
    TestDriver::AddListener(&recorder);
    const std::string output = Execute("test.run Outer.");
    TestDriver::RemoveListener(&failFast);
    EXPECT_NE(output.find("Test sequence terminated!\r\n"), std::string::npos);
    EXPECT_EQ(recorder.events.back(), "run end 2 run 1 failed terminated");
}

// Two leaves that fail, the second fatally, and one that passes.
void FailsInTwoLeaves() {
    // Nested names are joined in the failure text, as in "parse / empty input". The two checks use
    // different numbers, so each failure can be traced to its leaf.
    ZUV_SECTION("parse") {
        ZUV_SECTION("empty input") {
            ZUV_CHECK_EQUAL(1, 2);
        }
        ZUV_SECTION("one word") {
            ZUV_REQUIRE_EQUAL(3, 4);
        }
    }
    ZUV_SECTION("print") {}
}

// Writes down each failed check by its description, fatality and section.
class CheckRecorder : public Recorder {
public:
    // Cuts the middle out of a text such as "1 == 2 (1 != 2); file: ...; function: ...; section:
    // parse / empty input", leaving the description and the section. Without a section, find
    // returns npos and nothing is added.
    void OnCheckFailed(const CheckFailureEvent& event) override {
        const std::string text = Utf8(event.text);
        const std::size_t section = text.find("; section: ");
        events.push_back("check failed: " + text.substr(0, text.find("; file: ")) + (event.fatal ? " (fatal)" : "") +
                         (section == std::string::npos ? "" : text.substr(section)));
    }
};

// Two leaves fail, so there are two check events, but only one test start, one test end and "1 run
// 1 failed".
TEST_F(TestListenerTest, ATestWithSectionsIsOneTestAndEachLeafsFailedCheckIsOneEvent) {
    auto* sections = new TestSuite("Sections");
    Root().AddTest(sections);
    sections->AddTest(new TestFunction(U("Leaves"), &FailsInTwoLeaves));
    CheckRecorder checks;
    TestDriver::AddListener(&checks);
    const std::string output = Execute("test.run Sections");
    TestDriver::RemoveListener(&checks);
    const std::vector<std::string> expected = {
        "run start Sections selects 1",
        "suite start root",
        "suite start root.Sections",
        "test start root.Sections.Leaves",
        "check failed: 1 == 2 (1 != 2); section: parse / empty input",
        "check failed: 3 == 4 (3 != 4) (fatal); section: parse / one word",
        "test end root.Sections.Leaves failed",
        "suite end root.Sections",
        "suite end root",
        "run end 1 run 1 failed",
    };
    EXPECT_EQ(checks.events, expected);
    // One test in the output: one line of its own, one record with both failures.
    std::string shown = zuvtest::MaskTimings(output);
    for (std::size_t at = shown.find(__FILE__); at != std::string::npos; at = shown.find(__FILE__)) {
        shown.replace(at, std::string(__FILE__).size(), "<file>");
    }
    // Masks the places of the two checks, so that this expectation does not depend on where
    // FailsInTwoLeaves stands.
    shown = std::regex_replace(shown, std::regex("line: [0-9]+"), "line: <n>");
    EXPECT_EQ(shown,
              "Running tests (Sections):\r\n"
              "-------------------------\r\n"
              "Running: Sections.Leaves\r\n"
              "Test: root.Sections.Leaves\r\n"
              "Elapsed Time: <duration> clock ticks.   (<ms> ms)\r\n"
              "1 == 2 (1 != 2); file: <file>; line: <n>; function: Sections.Leaves; section: parse / empty input\r\n"
              "3 == 4 (3 != 4); file: <file>; line: <n>; function: Sections.Leaves; section: parse / one word\r\n"
              "\r\n"
              "\r\n"
              "Total Test Time: <duration> clock ticks.   (<ms> ms)\r\n"
              "\r\n"
              "Test Summary:\r\n"
              "    1 test(s) were run.\r\n"
              "    1 test(s) failed.\r\n"
              "    Failed tests:\r\n"
              "        root.Sections.Leaves\r\n");
}

}  // namespace
}  // namespace zuvunittesting
