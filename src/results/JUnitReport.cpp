// The JUnit XML report of finished runs: a testsuite per suite and run, a testcase per case that ran.
#include <string>
#include <utility>
#include <vector>

#include <zuvunittesting/Reports.h>

#include "results/ReportFacts.h"
#include "results/ReportText.h"
#include "results/XmlText.h"

namespace zuvunittesting {
namespace reports {

namespace {

// The name is made on the first call, so it can be set even while other static objects are being
// initialized. It is shared by the whole process and takes no lock: set it before reports are
// made, not during.
std::string& ReportName() {
    static std::string name;
    return name;
}

// Held in the same way as the name. A vector of pairs keeps the given order and allows a name to
// occur twice.
std::vector<std::pair<std::string, std::string>>& ReportProperties() {
    static std::vector<std::pair<std::string, std::string>> properties;
    return properties;
}

using internal::OutcomeCounts;
using internal::SuiteGroup;
using internal::ToUtf8;

// Writes a leading space, the name and the quoted value, so it must be called between an element's
// name and its ">". Only the value is escaped; the name must already be valid in XML.
void AppendAttribute(std::string& out, const char* name, const std::string& utf8Value) {
    out += ' ';
    out += name;
    out += "=\"";
    internal::AppendXmlAttribute(out, utf8Value);
    out += '"';
}

// The number becomes a std::string first, which selects the overload above and not this one again.
void AppendAttribute(std::string& out, const char* name, std::int64_t number) {
    AppendAttribute(out, name, std::to_string(number));
}

// tests, failures, errors (TestError and unknown errors together), skipped and time.
void AppendCounts(std::string& out, const OutcomeCounts& counts) {
    AppendAttribute(out, "tests", counts.tests);
    AppendAttribute(out, "failures", counts.failed);
    // With 1 TestError and 2 unknown errors this is 3. No attribute holds the passed cases: they
    // are what remains of the tests after the other three counts.
    AppendAttribute(out, "errors", counts.errors + counts.unknownErrors);
    AppendAttribute(out, "skipped", counts.skipped);
    AppendAttribute(out, "time", internal::SecondsText(counts.microseconds));
}

// Indented for the properties of a testsuite; AppendTestCase puts two more spaces in front, as its
// own lie one level deeper.
void AppendProperty(std::string& out, const char* name, const std::string& utf8Value) {
    out += "      <property";
    AppendAttribute(out, "name", name);
    AppendAttribute(out, "value", utf8Value);
    out += "/>\n";
}

// A failure or error element: the text without its last line end as message, the whole text as body.
void AppendProblem(std::string& out, const char* element, const char* type, const UTF16String& text) {
    out += "      <";
    out += element;
    // A text "a" with a line end after it gives the message "a", while the body below keeps the
    // line end.
    AppendAttribute(out, "message", ToUtf8(internal::WithoutLastLineEnd(text)));
    AppendAttribute(out, "type", type);
    out += '>';
    internal::AppendXmlText(out, ToUtf8(text));
    out += "</";
    out += element;
    out += ">\n";
}

// Writes the attributes first and then the child elements in a fixed order: properties, the
// outcome's element, the trace. The suite's name comes from the caller, which has it from the
// grouping already.
void AppendTestCase(std::string& out, const UTF16String& suiteName, const TestResult& test) {
    out += "    <testcase";
    AppendAttribute(out, "name", ToUtf8(internal::CaseName(test)));
    AppendAttribute(out, "classname", ToUtf8(suiteName));
    AppendAttribute(out, "time", internal::SecondsText(internal::Microseconds(test.duration)));
    if (!test.file.empty()) {
        AppendAttribute(out, "file", test.file);
        AppendAttribute(out, "line", static_cast<std::int64_t>(test.line));
    }
    // The short form is for a passed case with nothing more to tell. A skipped case never takes
    // it, even without a text, because its child element is what marks it as skipped.
    if (test.outcome == TestOutcome::kPassed && test.traceText.empty() && test.tags.empty() &&
        test.properties.empty()) {
        out += "/>\n";
        return;
    }
    out += ">\n";
    if (!test.tags.empty() || !test.properties.empty()) {
        out += "      <properties>\n";
        // Tags have no element of their own here, so "[fast][db]" becomes two properties, both
        // named "tag".
        for (const std::string& tag : internal::TagNames(ToUtf8(test.tags))) {
            out += "  ";
            AppendProperty(out, "tag", tag);
        }
        for (const auto& property : test.properties) {
            out += "  ";
            AppendProperty(out, property.first.c_str(), property.second);
        }
        out += "      </properties>\n";
    }
    switch (test.outcome) {
        case TestOutcome::kPassed:
            // A pass is told by the absence of a failure, error or skipped element.
            break;
        case TestOutcome::kFailed:
            AppendProblem(out, "failure", "TestFailure", test.failureText);
            break;
        case TestOutcome::kError:
            AppendProblem(out, "error", "TestError", test.failureText);
            break;
        case TestOutcome::kUnknownError:
            AppendProblem(out, "error", "UnknownError", test.failureText);
            break;
        case TestOutcome::kSkipped:
            out += "      <skipped";
            // For a skipped case failureText is used as the message, and the attribute is left out
            // when there is none.
            if (!test.failureText.empty()) {
                AppendAttribute(out, "message", ToUtf8(internal::WithoutLastLineEnd(test.failureText)));
            }
            out += "/>\n";
            break;
    }
    // Independent of the outcome: a passed case with a trace gets this element too.
    if (!test.traceText.empty()) {
        out += "      <system-out>";
        internal::AppendXmlText(out, ToUtf8(test.traceText));
        out += "</system-out>\n";
    }
    out += "    </testcase>\n";
}

}  // namespace

namespace internal {

// Writes the totals, then for each run its suites in the order of their first case, each with its
// counts, its properties and its cases.
void MakeJUnitReport(RunList runs, ReportText& text) {
    // The totals head the report, so they are counted before any suite is written.
    OutcomeCounts totals;
    for (const RunResults& run : runs) {
        for (const TestResult& test : run.tests) {
            totals.Add(test);
        }
    }
    std::string& out = text.Out();
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites";
    if (!ReportName().empty()) {
        AppendAttribute(out, "name", ReportName());
    }
    AppendCounts(out, totals);
    // Without cases there are no groups and so no suites, and the root element closes itself. This
    // way out needs its own call of End.
    if (totals.tests == 0) {
        out += "/>\n";
        text.End();
        return;
    }
    out += ">\n";
    // Counts on across the runs: if the first run has two suites, with ids 0 and 1, the second run
    // starts at 2. A suite that ran in both runs thus gets two ids.
    std::int64_t suiteId = 0;
    for (std::size_t runIndex = 0; runIndex < runs.count; ++runIndex) {
        const RunResults& run = runs.first[runIndex];
        const std::string timestamp = internal::TimestampText(run.startTime);
        for (const SuiteGroup& group : internal::GroupBySuite(run)) {
            // A suite's counts are attributes of its opening tag, so its cases are gone through
            // once here and again below to be written.
            OutcomeCounts counts;
            for (const TestResult* test : group.tests) {
                counts.Add(*test);
            }
            out += "  <testsuite";
            AppendAttribute(out, "name", ToUtf8(group.name));
            AppendCounts(out, counts);
            if (!timestamp.empty()) {
                AppendAttribute(out, "timestamp", timestamp);
            }
            AppendAttribute(out, "id", suiteId++);
            out += ">\n    <properties>\n";
            // Suites of different runs stand side by side under one root, so each one carries the
            // facts of its run. The number starts at 1.
            AppendProperty(out, "run", std::to_string(runIndex + 1));
            AppendProperty(out, "selection", ToUtf8(run.selection));
            AppendProperty(out, "terminated", run.terminated ? "true" : "false");
            if (run.shuffled) {
                AppendProperty(out, "seed", std::to_string(run.seed));
            }
            // Repeated in every suite of every run, after the run's own properties.
            for (const auto& property : ReportProperties()) {
                AppendProperty(out, property.first.c_str(), property.second);
            }
            out += "    </properties>\n";
            for (const TestResult* test : group.tests) {
                AppendTestCase(out, group.name, *test);
                text.ElementDone();
            }
            out += "  </testsuite>\n";
        }
    }
    out += "</testsuites>\n";
    text.End();
}

}  // namespace internal

// Holds for every later JUnit report until it is set again; an empty name leaves the attribute
// out.
void SetReportName(const std::string& name) {
    ReportName() = name;
}

// Replaces the whole list and adds nothing to the earlier one, so an empty list removes them all.
void SetReportProperties(const std::vector<std::pair<std::string, std::string>>& properties) {
    ReportProperties() = properties;
}

// Makes the whole report in memory, with the name and properties as they are set at the time of
// the call.
std::string MakeJUnitReport(const std::vector<RunResults>& runs) {
    internal::ReportText text;
    internal::MakeJUnitReport({runs.data(), runs.size()}, text);
    return text.Take();
}

}  // namespace reports
}  // namespace zuvunittesting
