// TestRunner: runs the selected test cases of a walk, each under its own record and timer.
#include "TestRunner.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <tuple>
#include <utility>

#include <zuvcore/TextConversion.h>
#include <zuvunittesting/LineEnd.h>
#include <zuvunittesting/TestFailure.h>

#include "Isolation.h"
#include "RunEvents.h"
#include "RunningTest.h"
#include "TestSelection.h"
#include "TraceCapture.h"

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

bool TestPathLess::operator()(const UTF16String& left, const UTF16String& right) const noexcept {
    const std::size_t common = std::min(left.size(), right.size());
    const zuvcore::UTF16Char* a = left.data();
    const zuvcore::UTF16Char* b = right.data();
    std::size_t i = 0;
    // Four code units per step until the first block that differs.
    constexpr std::size_t kBlockUnits = sizeof(std::uint64_t) / sizeof(zuvcore::UTF16Char);
    for (; i + kBlockUnits <= common; i += kBlockUnits) {
        std::uint64_t blockA;
        std::uint64_t blockB;
        std::memcpy(&blockA, a + i, sizeof blockA);
        std::memcpy(&blockB, b + i, sizeof blockB);
        if (blockA != blockB) {
            break;
        }
    }
    for (; i < common; ++i) {
        if (a[i] != b[i]) {
            return a[i] < b[i];
        }
    }
    return left.size() < right.size();
}

namespace {

// The message lines of a record: everything after its header and its timing line.
UTF16String MessageLines(const TestRecord& record) {
    const UTF16String& log = record.GetLog().view();
    const std::size_t headerEnd = log.find(u'\n');
    const std::size_t timingEnd = headerEnd == UTF16String::npos ? headerEnd : log.find(u'\n', headerEnd + 1);
    return timingEnd == UTF16String::npos ? UTF16String() : log.substr(timingEnd + 1);
}

}  // namespace

TestRunner::TestRunner(TestContext& inContext, internal::TestSelection* inSelection)
    : records(), context(&inContext), selection(inSelection), events(internal::RunEvents::Active()), openSuites() {}

TestRunner::~TestRunner() = default;

bool TestRunner::EnterSuite(TestSuite& suite) {
    TestQualifier::EnterSuite(suite);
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
        if (events) {
            StartOpenSuites();
        }
        if (context->IsVerbose()) {
            zuvcore::UTF16OutputStream& out = context->TraceOut();
            // The formatted insertion of the first piece has reset the field width, so the plain
            // writes of the display name give exactly what inserting it would.
            out << RunningText();
            WriteDisplayName(out, name);
            out << LineEnd;
        }
        RunTestCase(testCase, std::move(testPath));
    }
    return !context->ShouldStop();
}

bool TestRunner::LeaveSuite(TestSuite& suite) {
    TestQualifier::LeaveSuite(suite);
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
    // A walk visits the cases mostly in ascending path order: with the end as the hint, such a path
    // is placed after a single comparison, any other after the usual search. The key is copied
    // before the record takes the path over, since a pair constructs its key first.
    const RecordMap::size_type before = records.size();
    auto slot = records.emplace_hint(records.end(), std::piecewise_construct, std::forward_as_tuple(movedPath),
                                     std::forward_as_tuple(std::move(movedPath)));
    if (records.size() == before) {
        // A case whose full path was run before gets a fresh record, so that its log starts with its
        // own header: the old record goes and a new one takes its place.
        UTF16String again = slot->first;
        slot = records.erase(slot);
        slot = records.emplace_hint(slot, std::piecewise_construct, std::forward_as_tuple(again),
                                    std::forward_as_tuple(std::move(again)));
    }
    TestRecord& record = slot->second;
    const UTF16String& testPath = record.GetTestPath();

    // Non-fatal checks of the body, on any thread, collect their failures for this test; they come
    // first in its log, before the text of whatever ended the body.
    internal::RunningTest::Begin(testPath, *context);
    const EndsRunningTest endsRunningTest;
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
        // logs the outcome.
        TestTimer timer(record);
        try {
            if (internal::IsolationOn()) {
                internal::RunIsolated(testCase, *context);
            } else {
                testCase.RunTest(*context);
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
        if (outcome == TestOutcome::kSkipped) {
            internal::RunEvents::TestSkipped(testPath, skipReason);
        }
        TestResult result;
        result.outcome = outcome;
        result.duration = record.GetElapsed();
        if (outcome == TestOutcome::kSkipped) {
            result.failureText = skipReason + u"\r\n";
        } else if (outcome != TestOutcome::kPassed) {
            // A passing test's log has no message lines.
            result.failureText = MessageLines(record);
        }
        result.traceText = std::move(traceText);
        const UTF16String& name = internal::NameOf(testCase);
        if (name.find(u'.') != UTF16String::npos) {
            // The reports can tell the name from the path only when it holds no separator.
            result.name = name;
        }
        // The record's own path is no longer needed (its log has it), and a copy per test would cost
        // an allocation and a tenth of a passing test's instructions (bench/run.sh, callgrind).
        result.path = record.TakeTestPath();
        internal::RunEvents::TestEnd(std::move(result));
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
