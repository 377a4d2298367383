// TestRunner: runs the selected test cases of a walk, each under its own record and timer.
#include "TestRunner.h"

#include <tuple>
#include <utility>

#include <zuvcore/TextConversion.h>
#include <zuvunittesting/LineEnd.h>
#include <zuvunittesting/TestFailure.h>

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

}  // namespace

TestRunner::TestRunner(TestContext& inContext) : records(), context(&inContext) {}

TestRunner::~TestRunner() = default;

bool TestRunner::EnterSuite(TestSuite& suite) {
    TestQualifier::EnterSuite(suite);
    return !context->ShouldStop();
}

bool TestRunner::VisitTestCase(TestCaseBase& testCase) {
    const UTF16String name = testCase.GetName();
    UTF16String testPath;
    testPath.reserve(path.size() + name.size());
    testPath.append(path).append(name);

    if (context->IncludesTest(testPath)) {
        if (context->IsVerbose()) {
            context->TraceOut() << RunningText() << RelativePath() << name << LineEnd;
        }
        RunTestCase(testCase, testPath);
    }
    return !context->ShouldStop();
}

bool TestRunner::LeaveSuite(TestSuite& suite) {
    TestQualifier::LeaveSuite(suite);
    return !context->ShouldStop();
}

void TestRunner::RunTestCase(TestCaseBase& testCase, const UTF16String& testPath) {
    // A case whose full path was run before gets a fresh record, so its log starts with its header.
    auto slot = records.lower_bound(testPath);
    if (slot != records.end() && slot->first == testPath) {
        slot = records.erase(slot);
    }
    TestRecord& record = records
                             .emplace_hint(slot, std::piecewise_construct, std::forward_as_tuple(testPath),
                                           std::forward_as_tuple(testPath))
                             ->second;

    try {
        // The timer lives inside the block so that the timing line is logged before any handler
        // logs the outcome.
        TestTimer timer(record);
        testCase.RunTest(*context);
        context->AddPassedTest(testPath);
    } catch (const TestFailure& failure) {
        record.LogFailure(failure);
        context->AddFailedTest(testPath);
    } catch (const TestError& error) {
        record.LogError(error);
        context->AddFailedTest(testPath);
        context->Stop();
    } catch (...) {
        record.LogMessage(UnknownErrorText());
        context->AddFailedTest(testPath);
        context->Stop();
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
