// TestRunner: runs the selected test cases of a walk, each under its own record and timer.
#include "run/TestRunner.h"

#include <optional>
#include <string>
#include <utility>

#include <zuvcore/TextConversion.h>
#include <zuvunittesting/LineEnd.h>
#include <zuvunittesting/TestFailure.h>

#include "run/FanOut.h"
#include "run/Isolation.h"
#include "run/PropertyStore.h"
#include "run/RunEvents.h"
#include "run/RunScopes.h"
#include "run/RunningTest.h"
#include "run/SectionRuns.h"
#include "run/ShuffledWalk.h"
#include "run/TraceCapture.h"
#include "selection/TestSelection.h"
#include "tree/TestMarks.h"

namespace zuvunittesting {

namespace {

const UTF16String& RunningText() {
    static const UTF16String text = zuvcore::utility::AsciiToUTF16("Running: ", 9);
    return text;
}

const UTF16String& UnknownErrorText() {
    static const UTF16String text = zuvcore::utility::AsciiToUTF16("Unknown Error!", 14);
    return text;
}

const UTF16String& TerminatedText() {
    static const UTF16String text = zuvcore::utility::AsciiToUTF16("Test sequence terminated!", 25);
    return text;
}

// Tells RunningTest that the test is over when the runner is done with it, however it leaves.
struct EndsRunningTest {
    EndsRunningTest() = default;
    EndsRunningTest(const EndsRunningTest&) = delete;
    EndsRunningTest& operator=(const EndsRunningTest&) = delete;
    ~EndsRunningTest() { internal::RunningTest::Close(); }
};

// Writes the failures that the body's non-fatal checks collected into the record, one line each.
void LogCollectedFailures(TestRecord& record) {
    internal::RunningTest::Close();
    if (internal::RunningTest::HasFailures()) {
        for (const UTF16String& line : internal::RunningTest::TakeFailures()) {
            record.LogMessage(line);
        }
    }
}

}  // namespace

TestRunner::TestRunner(TestContext& inContext, internal::TestSelection* inSelection, std::size_t expectedTests)
    : records(), context(&inContext), selection(inSelection), events(internal::RunEvents::Active()), openSuites() {
    if (internal::AnyRunScopes()) {
        scopes = std::make_unique<internal::RunScopes>();
    }
    if (expectedTests != 0) {
        // One allocation of the final size each, rather than doublings that leave up to half unused.
        records.reserve(expectedTests);
        context->passedTests_.reserve(context->passedTests_.size() + expectedTests);
    }
}

TestRunner::~TestRunner() {
    // A walk that an exception ended still tears down what it set up.
    scopes.reset();
    HandOverRecords();
}

const TestRecord* TestRunner::FindRecord(const UTF16String& testPath) const {
    for (auto record = records.rbegin(); record != records.rend(); ++record) {
        if (record->GetTestPath() == testPath) {
            return &*record;
        }
    }
    return nullptr;
}

void TestRunner::HandOverRecords() noexcept {
    if (handedOver || !events) {
        return;
    }
    handedOver = true;
    internal::RunEvents::KeepRecords(std::move(records));
    records.clear();
}

void TestRunner::FanOutTo(internal::FanOut* inFanOut) {
    fanOut = inFanOut;
    if (fanOut != nullptr) {
        // The workers set up what their tests need; this process runs no code of the tests.
        scopes.reset();
    }
}

bool TestRunner::EnterSuite(TestSuite& suite) {
    TestQualifier::EnterSuite(suite);
    ++depth;
    if (events) {
        // The suite's path without the separator that ends it.
        openSuites.push_back(OpenSuite{path.substr(0, path.empty() ? 0 : path.size() - 1), false});
    }
    return !context->ShouldStop();
}

void TestRunner::StartOpenSuites() {
    for (OpenSuite& suite : openSuites) {
        if (!suite.started) {
            suite.started = true;
            internal::RunEvents::SuiteStart(suite.path);
        }
    }
}

bool TestRunner::VisitTestCase(TestCaseBase& testCase) {
    const UTF16String& name = internal::NameOf(testCase);
    UTF16String testPath = TestPathOf(name);

    if (selection != nullptr ? selection->Includes(*context, testPath) : context->IncludesTest(testPath)) {
        // A disabled case is selected but not run; the results carry it as skipped.
        if (internal::IsDisabledPath(testPath) && !internal::RunsDisabled()) {
            if (events) {
                internal::RunEvents::KeepDisabled(std::move(testPath));
            }
            return !context->ShouldStop();
        }
        if (scopes) {
            // The environments come before the listeners hear of the first suite; a fixture's
            // suite set-up after they heard of its suite, in the process that runs the walk.
            scopes->EnterRun();
        }
        if (events) {
            StartOpenSuites();
        }
        if (scopes) {
            standIn = scopes->EnterCase(testCase, depth);
        }
        if (context->IsVerbose()) {
            WriteRunningLine(context->TraceOut(), name);
        }
        RunTestCase(testCase, std::move(testPath));
    }
    return !context->ShouldStop();
}

void TestRunner::WriteRunningLine(zuvcore::UTF16OutputStream& out, const UTF16String& name) const {
    const UTF16String::size_type relative = RelativePathStart();
    const std::size_t pathUnits = path.size() - relative;
    constexpr std::size_t kPrefixUnits = 9;
    zuvcore::UTF16Char line[256];
    if (out.width() == 0 && kPrefixUnits + pathUnits + name.size() + 2 <= sizeof line / sizeof line[0]) {
        // The usual line in one write (bench/run.sh: instructions per test): without a pending field
        // width the formatted insertion of its first piece writes the same units.
        using Traits = std::char_traits<zuvcore::UTF16Char>;
        Traits::copy(line, RunningText().data(), kPrefixUnits);
        Traits::copy(line + kPrefixUnits, path.data() + relative, pathUnits);
        Traits::copy(line + kPrefixUnits + pathUnits, name.data(), name.size());
        const std::size_t length = kPrefixUnits + pathUnits + name.size();
        line[length] = u'\r';
        line[length + 1] = u'\n';
        out.write(line, length + 2);
        out.flush();
        return;
    }
    // The formatted insertion of the first piece has reset the field width, so the plain writes of
    // the display name give exactly what inserting it would.
    out << RunningText();
    WriteDisplayName(out, name);
    out << LineEnd;
}

bool TestRunner::LeaveSuite(TestSuite& suite) {
    TestQualifier::LeaveSuite(suite);
    depth -= depth != 0 ? 1 : 0;
    if (scopes) {
        scopes->Leave(depth);
    }
    if (events && !openSuites.empty()) {
        const OpenSuite left = std::move(openSuites.back());
        openSuites.pop_back();
        if (left.started) {
            internal::RunEvents::SuiteEnd(left.path);
        }
    }
    return !context->ShouldStop();
}

void TestRunner::RunTestCase(TestCaseBase& testCase, UTF16String&& movedPath) {
    records.emplace_back(std::move(movedPath));
    TestRecord& record = records.back();
    const UTF16String& testPath = record.GetTestPath();

    // Non-fatal checks of the body, on any thread, collect their failures for this test; they come
    // first in its log, before the text of whatever ended the body.
    internal::RunningTest::Begin(testPath, *context);
    const EndsRunningTest endsRunningTest;
    internal::ClearTestProperties();
    if (events) {
        internal::RunEvents::TestStart(testPath);
    }
    // What the body writes to the trace stream is kept for the results; the stream stays the one
    // the user sees.
    std::optional<internal::TraceCapture> capture;
    if (events) {
        capture.emplace(*context);
    }
    TestOutcome outcome = TestOutcome::kPassed;
    UTF16String skipReason;
    bool passRecorded = false;
    bool collectedOnly = false;
    try {
        // The timer lives inside the block so that the timing line is logged before any handler
        // logs the outcome. A replayed result stops the record's clock itself at the worker's time,
        // before it throws, and reads no clock here (bench/parallel_bench.py: Trivial).
        TestTimer timer(record, fanOut == nullptr || standIn != nullptr);
        try {
            if (standIn != nullptr) {
                // Its set-up failed: the test fails (or skips) with that, and its body does not run.
                standIn->Replay(*context);
            } else if (fanOut != nullptr) {
                fanOut->Replay(fanOutNext++, record);
            } else if (internal::IsolationOn()) {
                internal::RunIsolated(testCase, *context);
            } else {
                // Once, or once per leaf section.
                internal::RunBody(testCase, *context);
            }
        } catch (const internal::SkipSignal& skip) {
            // A skipped test ends as one that returned.
            outcome = TestOutcome::kSkipped;
            if (events) {
                skipReason = skip.reason;
            }
        }
        if (events) {
            // The listeners' own checks of the test count as its checks.
            internal::RunEvents::TestBodyEnd(testPath);
        }
        // Every failure of the test, from any thread, has landed once this returns.
        internal::RunningTest::Close();
        if (internal::RunningTest::HasFailures()) {
            collectedOnly = true;
            outcome = TestOutcome::kFailed;
        } else {
            context->AddPassedTest(testPath);
            passRecorded = true;
        }
    } catch (const TestFailure& failure) {
        outcome = TestOutcome::kFailed;
        LogCollectedFailures(record);
        record.LogFailure(failure);
        context->AddFailedTest(testPath);
    } catch (const TestError& error) {
        outcome = TestOutcome::kError;
        LogCollectedFailures(record);
        record.LogError(error);
        context->AddFailedTest(testPath);
        context->Stop();
    } catch (...) {
        outcome = TestOutcome::kUnknownError;
        if (passRecorded) {
            // The timer failed to write its line after the body had passed (out of memory): the
            // test counts once, as the failure that it has become.
            context->passedTests_.pop_back();
            passRecorded = false;
        }
        // Likewise a body whose checks failed counts once, as this failure.
        collectedOnly = false;
        LogCollectedFailures(record);
        record.LogMessage(UnknownErrorText());
        context->AddFailedTest(testPath);
        context->Stop();
    }
    if (collectedOnly) {
        LogCollectedFailures(record);
        context->AddFailedTest(testPath);
    }
    if (events) {
        UTF16String traceText = std::move(capture->Captured());
        capture.reset();
        TestResult result;
        result.outcome = outcome;
        result.duration = record.GetElapsed();
        if (outcome == TestOutcome::kSkipped) {
            result.failureText = skipReason + u"\r\n";
        } else if (outcome != TestOutcome::kPassed) {
            // A passing test's log has no message lines.
            result.failureText = record.GetMessageLines();
        }
        result.traceText = std::move(traceText);
        result.properties = internal::TakeTestProperties();
        const UTF16String& name = internal::NameOf(testCase);
        if (name.find(u'.') != UTF16String::npos) {
            // The reports can tell the name from the path only when it holds no separator.
            result.name = name;
        }
        // Lent to the listeners rather than copied: the results keep the record itself at the end of
        // the run (bench/run.sh: an allocation per test).
        result.path = record.TakeTestPath();
        // The listeners' checks in these events count for the test, as in its body; without listeners
        // of the process (the driver's own fails none) a plain run pays nothing for it.
        const bool listened = internal::RunEvents::HasListeners();
        if (listened) {
            internal::RunningTest::Begin(result.path, *context);
        }
        if (outcome == TestOutcome::kSkipped) {
            internal::RunEvents::TestSkipped(result.path, skipReason);
        }
        internal::RunEvents::TestEnd(result);
        if (listened) {
            internal::RunningTest::Close();
        }
        if (listened && internal::RunningTest::HasFailures()) {
            LogCollectedFailures(record);
            if (passRecorded) {
                context->passedTests_.pop_back();
                context->AddFailedTest(result.path);
            }
            if (result.outcome == TestOutcome::kPassed || result.outcome == TestOutcome::kSkipped) {
                result.outcome = TestOutcome::kFailed;
            }
            result.failureText = record.GetMessageLines();
        }
        internal::RunEvents::KeepResult(result);
        record.RestoreTestPath(std::move(result.path));
    }
    if (context->IsVerbose()) {
        context->TraceOut() << record << LineEnd;
    }
    if (context->ShouldStop()) {
        context->TraceOut() << TerminatedText() << LineEnd;
    }
    context->AddDuration(record.GetElapsed());
}

}  // namespace zuvunittesting
