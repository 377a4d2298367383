// Running out of memory while a slow test's timing line is written: after a normal end of the body
// the test becomes an unknown error that stops the run; while the body's own exception unwinds, only
// the timing line is lost and the body's outcome stands. A record keeps its timing line as text only
// when the global locale changes the duration text (here a decimal comma); with the default text the
// line costs no allocation and cannot be lost.
#include <chrono>
#include <locale>
#include <new>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <zuvunittesting/TestContext.h>
#include <zuvunittesting/TestFailure.h>
#include <zuvunittesting/TestTree.h>

#include "FailingAllocator.h"
#include "TestSupport.h"
#include "run/TestRunner.h"

namespace zuvunittesting {
namespace {

using zuvtest::U;
using zuvtest::Utf8;
using zuvtest::allocation::FailureMode;

// Armed allocation number for the current sweep step; the slow bodies arm the allocator with it at
// their very end, after everything that their own work allocates.
long armAt = 0;

// Over 10 ms, so that the timing line "(NN ms)" is longer than the room that a record keeps for it.
void Sleep() {
    std::this_thread::sleep_for(std::chrono::milliseconds(12));
}

void SlowPass() {
    Sleep();
    zuvtest::allocation::Arm(armAt, FailureMode::kOnce);
}

void SlowFailure() {
    Sleep();
    TestFailure failure(U("slow check failed"));
    zuvtest::allocation::Arm(armAt, FailureMode::kOnce);
    throw failure;
}

// What a run of root.Slow.Body came to with the nth allocation after the body's end failing. The
// context's stop flag tells whether a following test would have run.
struct Outcome {
    bool walkThrewBadAlloc = false;
    bool failureMet = false;
    std::string bodyLog;
    std::vector<std::string> passed;
    std::vector<std::string> failed;
    bool stopped = false;
};

Outcome RunWithFailureAt(long nth, TestFunctionPointer body) {
    TestSuite root("root");
    auto* suite = new TestSuite("Slow");
    root.AddTest(suite);
    suite->AddTest(new TestFunction(U("Body"), body));

    zuvcore::oUTF16StringStream trace;
    TestContext context;
    context.SetTraceOut(trace);
    context.SetVerbose(true);
    context.Specify(U(""));

    Outcome outcome;
    armAt = nth;
    {
        TestRunner runner(context);
        try {
            root.Accept(runner);
        } catch (const std::bad_alloc&) {
            outcome.walkThrewBadAlloc = true;
        }
        outcome.failureMet = zuvtest::allocation::HasFailed();
        zuvtest::allocation::Disarm();
        const TestRecord* record = runner.FindRecord(U("root.Slow.Body"));
        if (record != nullptr) {
            outcome.bodyLog = Utf8(record->GetLog());
        }
    }
    for (const UTF16String& path : context.GetPassedTests()) {
        outcome.passed.push_back(Utf8(path));
    }
    for (const UTF16String& path : context.GetFailedTests()) {
        outcome.failed.push_back(Utf8(path));
    }
    outcome.stopped = context.ShouldStop();
    return outcome;
}

// The global locale with a decimal comma, for the life of the object.
class DecimalCommaLocale {
public:
    DecimalCommaLocale() : previous_(std::locale::global(std::locale(std::locale::classic(), new Comma))) {}
    ~DecimalCommaLocale() { std::locale::global(previous_); }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

private:
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    std::locale previous_;
};

constexpr long kSweepLimit = 200;
const std::string kHeader = "Test: root.Slow.Body\r\n";
using Paths = std::vector<std::string>;

TEST(TimerOutOfMemory, LostTimingLineAfterAPassingBodyIsAnUnknownErrorThatStopsTheRun) {
    const DecimalCommaLocale comma;
    bool timingLineLost = false;
    long nth = 1;
    for (; nth <= kSweepLimit; ++nth) {
        SCOPED_TRACE("allocation " + std::to_string(nth));
        const Outcome outcome = RunWithFailureAt(nth, &SlowPass);
        if (!outcome.failureMet) {
            EXPECT_EQ(outcome.passed, Paths{"root.Slow.Body"});
            break;
        }
        if (outcome.walkThrewBadAlloc) {
            continue;  // outside the protected block, where the runner lets it pass
        }
        // Counted once, as failed, and the run stops.
        EXPECT_EQ(outcome.passed, Paths{});
        EXPECT_EQ(outcome.failed, Paths{"root.Slow.Body"});
        EXPECT_TRUE(outcome.stopped);
        if (outcome.bodyLog == kHeader + "Unknown Error!\r\n") {
            timingLineLost = true;
        }
    }
    EXPECT_LE(nth, kSweepLimit);
    EXPECT_TRUE(timingLineLost) << "no allocation of the timing line failed";
}

TEST(TimerOutOfMemory, LostTimingLineWhileTheBodysFailureUnwindsKeepsTheFailure) {
    const DecimalCommaLocale comma;
    bool timingLineLost = false;
    long nth = 1;
    for (; nth <= kSweepLimit; ++nth) {
        SCOPED_TRACE("allocation " + std::to_string(nth));
        const Outcome outcome = RunWithFailureAt(nth, &SlowFailure);
        if (!outcome.failureMet) {
            EXPECT_EQ(outcome.failed, Paths{"root.Slow.Body"});
            EXPECT_EQ(outcome.passed, Paths{});
            break;
        }
        if (outcome.walkThrewBadAlloc) {
            continue;
        }
        EXPECT_EQ(outcome.failed, Paths{"root.Slow.Body"});
        EXPECT_EQ(outcome.passed, Paths{});
        if (outcome.bodyLog == kHeader + "slow check failed\r\n") {
            // The failure itself was thrown; only the timing line is gone, and the run goes on.
            timingLineLost = true;
            EXPECT_FALSE(outcome.stopped);
        }
    }
    EXPECT_LE(nth, kSweepLimit);
    EXPECT_TRUE(timingLineLost) << "no allocation of the timing line failed";
}

TEST(TimerOutOfMemory, DefaultTimingLineIsNeverLost) {
    long nth = 1;
    for (; nth <= kSweepLimit; ++nth) {
        SCOPED_TRACE("allocation " + std::to_string(nth));
        bool anyFailureMet = false;
        for (TestFunctionPointer body : {&SlowPass, &SlowFailure}) {
            const Outcome outcome = RunWithFailureAt(nth, body);
            if (!outcome.failureMet) {
                continue;
            }
            anyFailureMet = true;
            EXPECT_EQ(outcome.bodyLog.compare(0, kHeader.size() + 14, kHeader + "Elapsed Time: "), 0)
                << outcome.bodyLog;
        }
        // Past the last allocation of either body's run, the sweep is done.
        if (!anyFailureMet) {
            break;
        }
    }
    EXPECT_LE(nth, kSweepLimit);
}

}  // namespace
}  // namespace zuvunittesting
