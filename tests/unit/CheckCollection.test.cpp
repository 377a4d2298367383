// Tests of non-fatal checks in a run: failures collected per test, in order, with whatever ended the
// body, never carried to the next test; skipping; escaped standard exceptions.
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <zuvunittesting/Check.h>
#include <zuvunittesting/TestContext.h>
#include <zuvunittesting/TestFailure.h>
#include <zuvunittesting/TestThreads.h>

#include "FailingAllocator.h"
#include "TestSupport.h"
#include "checks/HelperSuites.h"
#include "run/TestRunner.h"

namespace zuvunittesting {
namespace {

using zuvtest::MaskTimings;
using zuvtest::U;
using zuvtest::Utf8;

// A hand-written case, as modules write them, whose body is a function.
class HandCase : public TestCaseBase {
public:
    HandCase(const char* name, std::function<void()> body) : TestCaseBase(U(name)), body_(std::move(body)) {}
    void RunTest(TestContext&) override { body_(); }

private:
    std::function<void()> body_;
};

// Runs the suite "S" of the given cases verbosely and returns the masked output.
class CollectionRun : public ::testing::Test {
protected:
    std::string Run(std::initializer_list<zuvunittesting::Test*> cases) {
        TestSuite root("root");
        auto* suite = new TestSuite("S");
        root.AddTest(suite);
        for (zuvunittesting::Test* testCase : cases) {
            suite->AddTest(testCase);
        }
        context.SetTraceOut(stream);
        context.Specify(UTF16String());
        context.SetVerbose(true);
        TestRunner runner(context);
        root.Accept(runner);
        return MaskTimings(Utf8(stream.view()));
    }

    zuvtest::RecordingStream stream;
    TestContext context;
};

// The failure line of a check on the given line of this file in test S.<name>.
std::string Line(const std::string& description, int line, const std::string& test) {
    return description + "; file: " + __FILE__ + "; line: " + std::to_string(line) + "; function: S." + test + "\r\n";
}

const char* const kTimed = "Elapsed Time: <duration> clock ticks.   (<ms> ms)\r\n";

TEST_F(CollectionRun, FailedChecksOfOneTestAreItsFailureInOrderThenTheFatalOne) {
    const int line = __LINE__;
    const std::string out = Run({new HandCase("Checks",
                                              [] {
                                                  ZUV_CHECK_EQUAL(1 + 1, 3);
                                                  ZUV_CHECK(false) << "goes on";
                                                  ZUV_CHECK_LT(7, 3);
                                                  ZUV_REQUIRE_GE(1, 2);
                                                  ZUV_FAIL_CHECK("never reached");
                                              }),
                                 new HandCase("Next", [] {})});
    EXPECT_EQ(out, std::string("Running: S.Checks\r\nTest: root.S.Checks\r\n") + kTimed +
                       Line("1 + 1 == 3 (2 != 3)", line + 3, "Checks") + Line("false: goes on", line + 4, "Checks") +
                       Line("7 < 3 (7 >= 3)", line + 5, "Checks") + Line("1 >= 2 (1 < 2)", line + 6, "Checks") +
                       "\r\nRunning: S.Next\r\nTest: root.S.Next\r\n" + kTimed + "\r\n");
    EXPECT_EQ(context.GetFailedTests().size(), 1u);
    EXPECT_EQ(context.GetPassedTests().size(), 1u);
}

TEST_F(CollectionRun, CollectedFailuresSurviveAnErrorThatStopsTheRun) {
    const int line = __LINE__;
    const std::string out = Run({new HandCase("Errs",
                                              [] {
                                                  ZUV_CHECK_NE(2, 2);
                                                  throw TestError();
                                              }),
                                 new HandCase("NeverRuns", [] {})});
    EXPECT_EQ(out, std::string("Running: S.Errs\r\nTest: root.S.Errs\r\n") + kTimed +
                       Line("2 != 2 (2 == 2)", line + 3, "Errs") +
                       "class TestError!\r\n\r\nTest sequence terminated!\r\n");
}

TEST_F(CollectionRun, AHandWrittenCaseThatThrowsAStandardExceptionKeepsTheRunnersRule) {
    const int line = __LINE__;
    const std::string out = Run({new HandCase("Std", [] {
        ZUV_CHECK(1 == 2);
        throw std::runtime_error("boom");
    })});
    EXPECT_EQ(out, std::string("Running: S.Std\r\nTest: root.S.Std\r\n") + kTimed +
                       Line("1 == 2 (1 != 2)", line + 2, "Std") +
                       "Unknown Error!\r\n\r\nTest sequence terminated!\r\n");
}

TEST_F(CollectionRun, AHelperCaseFailsWithTheEscapedExceptionsTypeAndTextAndTheRunGoesOn) {
    struct Bodies {
        static void Throws() { throw std::out_of_range("index 3"); }
    };
    static const registration::CaseSpec spec{
        "S", "Escapes", &registration::CallFunction, {&Bodies::Throws, nullptr, nullptr}, "Defs.cpp", 9};
    const std::string out = Run({new internal::HelperCase(U("Escapes"), spec), new HandCase("After", [] {})});
    EXPECT_EQ(out, std::string("Running: S.Escapes\r\nTest: root.S.Escapes\r\n") + kTimed +
                       "exception escaped the test: std::out_of_range \"index 3\"; file: Defs.cpp; line: 9; "
                       "function: S.Escapes\r\n\r\nRunning: S.After\r\nTest: root.S.After\r\n" +
                       kTimed + "\r\n");
}

TEST_F(CollectionRun, ASkippedTestPassesAndTellsWhy) {
    const std::string out = Run({new HandCase("Later",
                                              [] {
                                                  ZUV_SKIP("needs a network") << " (offline)";
                                                  ZUV_FAIL("not reached");
                                              }),
                                 new HandCase("SkipAfterFailure", [] {
                                     ZUV_FAIL_CHECK("counts");
                                     ZUV_SKIP("too late");
                                 })});
    EXPECT_EQ(out.substr(0, out.find("Running: S.Skip")),
              std::string("Running: S.Later\r\nSkipped: needs a network (offline)\r\nTest: root.S.Later\r\n") + kTimed +
                  "\r\n");
    EXPECT_EQ(context.GetPassedTests().size(), 1u);
    EXPECT_EQ(context.GetFailedTests().size(), 1u);
}

// A run of one skipping test from a tree of its own, leaving nothing behind but what the thread keeps.
void RunOneSkippingTest() {
    TestSuite root("root");
    root.AddTest(new HandCase("Skips", [] { ZUV_SKIP("the reason, long enough to need a block of its own") << 7; }));
    zuvtest::RecordingStream stream;
    TestContext context;
    context.SetTraceOut(stream);
    context.Specify(UTF16String());
    context.SetVerbose(true);
    TestRunner runner(context);
    root.Accept(runner);
    ASSERT_EQ(context.GetPassedTests().size(), 1u);
}

TEST(SkipMemory, ManySkippedRunsOnOneThreadHoldNoMoreMemoryThanOne) {
    // The first run makes whatever a thread keeps for good (its buffers of held texts).
    RunOneSkippingTest();
    const long before = zuvtest::allocation::LiveBlocks();
    for (int run = 0; run < 500; ++run) {
        RunOneSkippingTest();
    }
    EXPECT_EQ(zuvtest::allocation::LiveBlocks(), before);
}

TEST_F(CollectionRun, ContextOfScopesIsAppendedToEveryFailureInside) {
    const int line = __LINE__;
    const std::string out = Run({new HandCase("Context", [] {
        const int row = 4;
        ZUV_CAPTURE(row);
        {
            ZUV_INFO("phase " << 2);
            ZUV_CHECK_EQUAL(row, 5) << "row " << row;
        }
        ZUV_CHECK(row < 0);
    })});
    EXPECT_EQ(out, std::string("Running: S.Context\r\nTest: root.S.Context\r\n") + kTimed +
                       Line("row == 5 (4 != 5): row 4; info: row := 4; info: phase 2", line + 6, "Context") +
                       Line("row < 0 (4 >= 0); info: row := 4", line + 8, "Context") + "\r\n");
}

TEST(CheckOutsideARun, AFailedNonFatalCheckThrowsSinceNothingWouldCollectIt) {
    EXPECT_THROW(ZUV_CHECK(false), TestFailure);
    bool threw = false;
    try {
        ZUV_CHECK_EQUAL(1, 2);
    } catch (const TestFailure&) {
        threw = true;
    }
    EXPECT_TRUE(threw);
}

}  // namespace
}  // namespace zuvunittesting

namespace zuvunittesting {
namespace {

TEST_F(CollectionRun, HasFailureAndHasFatalFailureAnswerForTheRunningTestOnly) {
    std::vector<std::string> seen;
    auto note = [&seen](const char* when) {
        seen.push_back(std::string(when) + (zuvunittesting::HasFailure() ? ": failure" : ": none") +
                       (zuvunittesting::HasFatalFailure() ? ", fatal" : ""));
    };
    Run({new HandCase("A",
                      [&] {
                          note("start");
                          ZUV_CHECK(false);
                          note("after a check");
                          TestThread([] { ZUV_REQUIRE(false); }).join();
                          note("after a fatal check on its thread");
                      }),
         new HandCase("B",
                      [&] {
                          note("the next test");
                          try {
                              ZUV_REQUIRE(false);
                          } catch (const TestFailure&) {
                              note("while a fatal check unwinds");
                          }
                      }),
         new HandCase("C", [&] { note("the test after"); })});
    note("outside a test");
    EXPECT_EQ(seen, (std::vector<std::string>{"start: none", "after a check: failure",
                                              "after a fatal check on its thread: failure, fatal",
                                              "the next test: none", "while a fatal check unwinds: failure, fatal",
                                              "the test after: none", "outside a test: none"}));
}

// Counts the objects alive on a TestThread, to show that a fatal check there unwinds its stack.
struct Alive {
    explicit Alive(int& count) : count_(count) { ++count_; }
    ~Alive() { --count_; }
    int& count_;
};

TEST_F(CollectionRun, ATestThreadEndsAtAFatalCheckAndRecordsAnEscapedException) {
    int alive = 0;
    bool swallowedGoesOn = false;
    const int line = __LINE__;
    const std::string out = Run({new HandCase("Threads", [&] {
        TestThread fatal(
            [&alive](int expected) {
                const Alive one(alive);
                ZUV_REQUIRE_EQUAL(expected, 5) << "ends the thread";
                ZUV_FAIL_CHECK("never reached");
            },
            4);
        fatal.join();
        TestThread([&] {
            try {
                ZUV_REQUIRE(false) << "caught by the thread's own catch";
            } catch (...) {
                swallowedGoesOn = true;
            }
        }).join();
        {
            const TestThread escapes([] { throw std::invalid_argument("bad row"); });
        }  // its destructor joins
        TestThread([] { throw 7; }).join();
        ZUV_CHECK_EQUAL(alive, 0);
    })});
    EXPECT_EQ(out, std::string("Running: S.Threads\r\nTest: root.S.Threads\r\n") + kTimed +
                       Line("expected == 5 (4 != 5): ends the thread", line + 5, "Threads") +
                       Line("false: caught by the thread's own catch", line + 12, "Threads") +
                       "exception escaped a TestThread: std::invalid_argument \"bad row\"; function: S.Threads\r\n"
                       "exception escaped a TestThread: an exception of an unknown type; function: S.Threads\r\n\r\n");
    EXPECT_TRUE(swallowedGoesOn);
    EXPECT_EQ(alive, 0);
}

// RecordFatalFailure records a fatal failure without ending the test: what follows still runs, and
// HasFatalFailure sees it; ZUV_SUCCEED records nothing and never evaluates its message.
TEST_F(CollectionRun, AFatalFailureThatReturnsLetsTheCallerGoOnAndSucceedRecordsNothing) {
    bool after = false;
    bool fatalSeen = false;
    bool messageBuilt = false;
    const auto built = [&messageBuilt] {
        messageBuilt = true;
        return "built";
    };
    const int line = __LINE__;
    const std::string out = Run({new HandCase("Returns", [&] {
        ZUV_SUCCEED() << built();
        check::RecordFatalFailure(check::Failed("helper failed"), check::Site{__FILE__, line, ""}, check::Message());
        after = true;
        fatalSeen = zuvunittesting::HasFatalFailure();
    })});
    EXPECT_TRUE(after);
    EXPECT_TRUE(fatalSeen);
    EXPECT_FALSE(messageBuilt);
    EXPECT_EQ(out, "Running: S.Returns\r\nTest: root.S.Returns\r\n" + std::string(kTimed) +
                       Line("helper failed", line, "Returns") + "\r\n");
}

}  // namespace
}  // namespace zuvunittesting
