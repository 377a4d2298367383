// The HTML report of finished runs: one self-contained page with each run's tree of suites and cases.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <zuvunittesting/Reports.h>

#include "results/HtmlPage.h"
#include "results/ReportFacts.h"
#include "results/ReportText.h"

namespace zuvunittesting {
namespace reports {

namespace {

using internal::AppendHtmlText;
using internal::OutcomeCounts;
using internal::OutcomeName;
using internal::ToUtf8;

// A suite of the page's tree: its cases in the order they ran, its child suites in the order of their
// first case, and the counts of everything below it.
struct SuiteNode {
    std::string name;
    // The pointers lead into the run's own test list, so the run must outlive the tree and its
    // list must not change meanwhile.
    std::vector<const TestResult*> tests;
    // This list owns the child nodes and sets their order on the page. Each node sits behind a
    // unique_ptr, so its address holds when the list grows; byName and the chain in BuildTree rely
    // on that.
    std::vector<std::unique_ptr<SuiteNode>> children;
    // For lookup alone: it owns nothing, and walking it would give the suites sorted by name
    // instead of by first case.
    std::map<std::string, SuiteNode*> byName;
    OutcomeCounts counts;

    // Finds the child of this name or appends a new one, so a suite whose cases ran scattered
    // among others still gets a single node, at the place of its first case.
    SuiteNode& Child(const std::string& childName) {
        const auto found = byName.find(childName);
        if (found != byName.end()) {
            return *found->second;
        }
        children.push_back(std::make_unique<SuiteNode>());
        children.back()->name = childName;
        byName.emplace(childName, children.back().get());
        return *children.back();
    }
};

// The words a reader sees in a case's line. The class and data-outcome attributes take OutcomeName
// instead, so these can be reworded without touching the attributes.
const char* OutcomeWords(TestOutcome outcome) {
    switch (outcome) {
        case TestOutcome::kPassed:
            return "passed";
        case TestOutcome::kFailed:
            return "FAILED";
        case TestOutcome::kError:
            return "ERROR";
        case TestOutcome::kUnknownError:
            return "UNKNOWN ERROR";
        case TestOutcome::kSkipped:
            return "skipped";
    }
    // Reached only by a value that is none of the enumerators.
    return "UNKNOWN ERROR";
}

// The tree of a run: the suite names ("Outer.Inner", "root" for cases under the root) split at ".".
std::unique_ptr<SuiteNode> BuildTree(const RunResults& run) {
    auto top = std::make_unique<SuiteNode>();
    for (const TestResult& test : run.tests) {
        const std::string suite = ToUtf8(internal::SuiteName(test));
        // The path of nodes from the top down to the case's suite, kept so that the case can be
        // counted in each of them.
        std::vector<SuiteNode*> chain{top.get()};
        // "Outer.Inner" has 11 characters: the first pass takes 0 to 5 and moves to 6, the second
        // finds no more dots, takes 6 to 11 and moves to 12, which ends the loop. The "<=" lets an
        // empty name make one pass too, so a case lands in a child and not in the top node itself.
        for (std::size_t begin = 0; begin <= suite.size();) {
            std::size_t end = suite.find('.', begin);
            end = end == std::string::npos ? suite.size() : end;
            chain.push_back(&chain.back()->Child(suite.substr(begin, end - begin)));
            begin = end + 1;
        }
        chain.back()->tests.push_back(&test);
        // Counting along the whole chain gives a suite the sum of its own cases and those of its
        // nested suites, with no second walk over the tree.
        for (SuiteNode* node : chain) {
            node->counts.Add(test);
        }
    }
    return top;
}

// Failures, errors and unknown errors are shown as one number: 2 failed, 1 error and 1 unknown
// error read "4 failed". The failed and skipped parts are left out at zero, while the passed part
// stays even then.
void AppendCounts(std::string& out, const OutcomeCounts& counts) {
    const std::int64_t bad = counts.failed + counts.errors + counts.unknownErrors;
    out += "<span class=\"counts\">";
    out += std::to_string(counts.tests);
    out += counts.tests == 1 ? " test" : " tests";
    out += ", " + std::to_string(counts.passed) + " passed";
    if (bad != 0) {
        out += ", <span class=\"bad\">" + std::to_string(bad) + " failed</span>";
    }
    if (counts.skipped != 0) {
        out += ", " + std::to_string(counts.skipped) + " skipped";
    }
    out += ", " + internal::SecondsText(counts.microseconds) + " s</span>";
}

// Writes one case as a single line, or as a foldable element with that line as its summary when
// there is text to unfold. Outcome names and numbers go in as they are, since they hold nothing to
// escape; the path, name, place and texts go through AppendHtmlText.
void AppendTest(std::string& out, const TestResult& test) {
    const std::int64_t microseconds = internal::Microseconds(test.duration);
    const char* outcome = OutcomeName(test.outcome);
    out += "<div class=\"test ";
    out += outcome;
    out += "\" data-path=\"";
    AppendHtmlText(out, ToUtf8(test.path));
    out += "\" data-outcome=\"";
    out += outcome;
    // The exact count of microseconds, beside the seconds text meant for reading.
    out += "\" data-us=\"" + std::to_string(microseconds) + "\">";
    // Decided once, because the opening tags before the line and the closing tags after it must
    // agree.
    const bool hasText = !test.failureText.empty() || !test.traceText.empty();
    out += hasText ? "<details><summary>" : "";
    out += "<span class=\"line\"><span class=\"outcome\">";
    out += OutcomeWords(test.outcome);
    out += "</span><span class=\"name\">";
    AppendHtmlText(out, ToUtf8(internal::CaseName(test)));
    out += "</span><span class=\"time\">" + internal::SecondsText(microseconds) + " s</span>";
    if (!test.file.empty()) {
        out += "<span class=\"place\">";
        AppendHtmlText(out, test.file + ":" + std::to_string(test.line));
        out += "</span>";
    }
    out += "</span>";
    if (hasText) {
        out += "</summary>";
        if (!test.failureText.empty()) {
            out += "<pre class=\"failure\">";
            AppendHtmlText(out, ToUtf8(test.failureText));
            out += "</pre>";
        }
        if (!test.traceText.empty()) {
            out += "<pre class=\"trace\">";
            AppendHtmlText(out, ToUtf8(test.traceText));
            out += "</pre>";
        }
        out += "</details>";
    }
    out += "</div>\n";
}

// Writes a suite's own cases first and then its child suites, calling itself for each, so the
// recursion goes as deep as the suite names are nested.
void AppendSuite(internal::ReportText& text, const SuiteNode& suite) {
    std::string& out = text.Out();
    out += "<details class=\"suite\" open><summary>";
    AppendHtmlText(out, suite.name);
    AppendCounts(out, suite.counts);
    out += "</summary>\n";
    if (!suite.tests.empty()) {
        out += "<div class=\"tests\">\n";
        for (const TestResult* test : suite.tests) {
            AppendTest(out, *test);
            // Told after each case, when its markup is complete.
            text.ElementDone();
        }
        out += "</div>\n";
    }
    for (const auto& child : suite.children) {
        AppendSuite(text, *child);
    }
    text.Out() += "</details>\n";
}

}  // namespace

namespace internal {

// Goes over the runs twice: once for the totals, which stand above everything else on the page,
// and once to write a section for each run.
void MakeHtmlReport(RunList runs, ReportText& text) {
    OutcomeCounts totals;
    for (const RunResults& run : runs) {
        for (const TestResult& test : run.tests) {
            totals.Add(test);
        }
    }
    std::string& out = text.Out();
    out +=
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>Test report</title>\n"
        "<style>";
    // Style and script go in unescaped, because HTML does not decode references inside these
    // elements. Neither text may therefore contain the closing tag of its own element.
    out += kHtmlStyle;
    out += "</style>\n</head>\n<body>\n<h1>Test report</h1>\n<p class=\"totals\" id=\"totals\">";
    out += std::to_string(runs.count);
    out += runs.count == 1 ? " run: " : " runs: ";
    AppendCounts(out, totals);
    out +=
        "</p>\n<div class=\"controls\"><input id=\"filter\" type=\"search\" placeholder=\"Filter by path or outcome\" "
        "aria-label=\"Filter\"><button id=\"sort\" type=\"button\">Sort by time</button><span id=\"shown\"></span>"
        "</div>\n";
    // Counts by index because the heading needs the run's number, which starts at 1.
    for (std::size_t index = 0; index < runs.count; ++index) {
        const RunResults& run = runs.first[index];
        out += "<section class=\"run\"><h2>Run " + std::to_string(index + 1);
        if (!run.selection.empty()) {
            out += ": ";
            AppendHtmlText(out, ToUtf8(run.selection));
        }
        // Empty for a run without a real start time, whose heading then shows none.
        const std::string start = internal::TimestampText(run.startTime);
        if (!start.empty()) {
            out += " <span class=\"counts\">" + start + " UTC</span>";
        }
        if (run.terminated) {
            out += " <span class=\"counts\"><span class=\"bad\">terminated</span></span>";
        }
        if (run.shuffled) {
            out += " <span class=\"counts\">seed " + std::to_string(run.seed) + "</span>";
        }
        out += "</h2>\n";
        const std::unique_ptr<SuiteNode> tree = BuildTree(run);
        // The top node is only a holder and has no cases of its own, so starting at its children
        // loses nothing.
        for (const auto& suite : tree->children) {
            AppendSuite(text, *suite);
        }
        text.Out() += "</section>\n";
    }
    // A browser runs an inline script as soon as it reaches it, so the script stands at the end of
    // the body, where the elements above already exist.
    text.Out() += "<script>";
    text.Out() += kHtmlScript;
    text.Out() += "</script>\n</body>\n</html>\n";
    text.End();
}

}  // namespace internal

// Makes the whole report in memory. An empty list still gives a full page, whose totals read "0
// runs: 0 tests, 0 passed, 0.000000 s".
std::string MakeHtmlReport(const std::vector<RunResults>& runs) {
    internal::ReportText text;
    internal::MakeHtmlReport({runs.data(), runs.size()}, text);
    return text.Take();
}

}  // namespace reports
}  // namespace zuvunittesting
