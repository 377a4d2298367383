// The verdict of a test by its CaseRules: allowed failures dropped, broken rules added as failures.
#include "run/CaseVerdict.h"

#include <string>
#include <utility>
#include <vector>

#include <zuvcore/TextConversion.h>
#include <zuvunittesting/LineEnd.h>

#include "run/RunningTest.h"

namespace zuvunittesting {
namespace internal {

namespace {

// Settles a test's result once its body is over. ApplyCaseRules takes the collected failures, adds
// the one that ended the test and judges their number against the expectation. Allowed failures go
// to the trace stream, others are added again, and a broken expectation or time limit becomes a
// further line. Where RunningTest::Add returns false, the line is thrown as a TestFailure, which
// ends the judging there.
void AddLine(const std::string& text) {
    UTF16String line = zuvcore::utility::UTF8to16(text.data(), text.size(), nullptr);
    UTF16String name;
    if (RunningTest::DisplayName(name)) {
        line += u"; function: ";
        line += name;
    }
    if (!RunningTest::Add(line)) {
        throw TestFailure(std::move(line));
    }
}

// std::to_string gives six decimals: "2.500000" becomes "2.5", and "10.000000" is cut to "10." and
// then "10", since the point stops the loop before the zero of the 10.
std::string Seconds(double seconds) {
    std::string text = std::to_string(seconds);
    while (text.size() > 1 && text.back() == '0') {
        text.pop_back();
    }
    if (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    return text;
}

}  // namespace

void ApplyCaseRules(const CaseRules& rules, std::chrono::steady_clock::time_point started, const TestFailure* ended) {
    std::vector<UTF16String> lines = RunningTest::TakeFailures();
    if (ended != nullptr) {
        lines.push_back(ended->GetMessage());
    }
    const std::size_t failed = lines.size();
    bool allowed = false;
    std::string broken;
    switch (rules.expect) {
        case CaseRules::Expect::kPass:
            break;
        case CaseRules::Expect::kMayFail:
            allowed = true;
            break;
        case CaseRules::Expect::kShouldFail:
            allowed = failed != 0;
            if (failed == 0) {
                broken = "the test passed, but it should fail";
            }
            break;
        case CaseRules::Expect::kFailures:
            // The sign is tested before the cast, which would turn -1 into a huge count. With
            // failures = 2, two failures are dropped, but three are all kept and the message is
            // added to them.
            allowed = rules.failures >= 0 && failed == static_cast<std::size_t>(rules.failures);
            if (!allowed) {
                broken = "expected " + std::to_string(rules.failures) + " failed checks, got " + std::to_string(failed);
            }
            break;
    }
    TestContext* context = RunningTest::ContextOnRunner();
    if (allowed) {
        // Without a context, allowed failures are dropped untraced.
        if (context != nullptr) {
            for (const UTF16String& line : lines) {
                context->TraceOut() << u"Allowed failure: " << line << LineEnd;
            }
        }
        lines.clear();
    }
    for (UTF16String& line : lines) {
        if (!RunningTest::Add(line)) {
            throw TestFailure(std::move(line));
        }
    }
    if (!broken.empty()) {
        AddLine(broken);
    }
    // Independent of the expectation: even a test that may fail gets this line. The time is
    // compared only after the run, so a slow test is not interrupted; zero or less means no limit.
    if (rules.timeoutSeconds > 0) {
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
        if (took.count() > rules.timeoutSeconds) {
            AddLine("the test ran longer than its time limit of " + Seconds(rules.timeoutSeconds) + " s");
        }
    }
}

}  // namespace internal
}  // namespace zuvunittesting
