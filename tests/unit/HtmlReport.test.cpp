// Tests of the HTML report (the page's tree, counts and escaping, whole) and of the cases' places in
// the JUnit and JSON reports.
#include <zuvunittesting/Reports.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ReportResults.h"

namespace zuvunittesting {
namespace reports {
namespace {

using zuvtest::MakeRun;
using zuvtest::Result;

// Builds one finished run in memory and compares the reports made from it with expected text; no
// driver or test run is involved. TreeRun feeds all three tests, so a change to its data changes
// what each of them expects. Placed gives one of the four cases a file and a line, which lets the
// tests tell a known place from an unknown one. Body cuts the page down to the part between its
// controls and its script, so that the exact comparison leaves those two out.
TestResult Placed(TestResult result, const char* file, long line) {
    result.file = file;
    result.line = line;
    return result;
}

// Nested suites, a case under the root, every outcome, texts that need escaping (a CR LF, a lone CR,
// ESC, markup) and a case with its place.
std::vector<RunResults> TreeRun() {
    // The durations are in microseconds: 2 + 1500000 + 30 + 0 make the 1.500032 s of the page's
    // totals. The fraction in the start time does not appear on the page, which shows whole
    // seconds.
    return {MakeRun("2026-12-23 20:05:02.000123",
                    {
                        Placed(Result(u"root.Math.Add", TestOutcome::kPassed, 2), "tests/Math.cpp", 12),
                        Result(u"root.Math.Deep.Divide", TestOutcome::kFailed, 1500000,
                               u"a < b & \"c\"\r\nlone\rcr \x1b[2J\r\n", u"trace\r\n"),
                        Result(u"root.Math.Deep.Zero", TestOutcome::kError, 30, u"class TestError!\r\n"),
                        Result(u"root.Top", TestOutcome::kSkipped, 0, u"no network\r\n"),
                    },
                    u"Math <Top>", true)};
}

// The page between its controls and its script: the data itself.
std::string Body(const std::string& page) {
    const std::string from = "</div>\n<section";
    // The pattern includes the end tag before the first section, so a section elsewhere in the
    // page's head or controls is not taken for the data.
    const std::size_t begin = page.find(from);
    const std::size_t end = page.find("<script>");
    // ASSERT returns without a value and so cannot be used in a function that returns a string.
    EXPECT_NE(begin, std::string::npos);
    EXPECT_NE(end, std::string::npos);
    // The 7 characters are the end tag and its line feed. They are skipped at the front and taken
    // off the length, so the result starts at the section and ends right before the script.
    return page.substr(begin + 7, end - begin - 7);
}

TEST(HtmlReportTest, WritesTheTreeOfARunWithItsCountsAndTexts) {
    const std::string page = MakeHtmlReport(TreeRun());
    // A backward search from position 0 can match only at the very start, so this checks how the
    // page begins.
    EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n", 0), 0U);
    // Failures and errors count together here: Divide failed and Zero ended in an error, which
    // makes 2 failed.
    EXPECT_NE(page.find("<p class=\"totals\" id=\"totals\">1 run: <span class=\"counts\">4 tests, 1 passed, "
                        "<span class=\"bad\">2 failed</span>, 1 skipped, 1.500032 s</span></p>"),
              std::string::npos);
    // A suite counts the cases of the suites inside it: Math has 3 tests, of which Deep holds 2
    // with 1.500030 s. The case directly under the root gets a suite named root. A CR LF becomes
    // one line feed, while a lone CR and an ESC turn into the visible symbols U+240D and U+241B. A
    // case without texts is a plain row; the others unfold to show theirs.
    EXPECT_EQ(Body(page),
              "<section class=\"run\"><h2>Run 1: Math &lt;Top&gt; <span class=\"counts\">2026-12-23T20:05:02 "
              "UTC</span> <span class=\"counts\"><span class=\"bad\">terminated</span></span></h2>\n"
              "<details class=\"suite\" open><summary>Math<span class=\"counts\">3 tests, 1 passed, <span "
              "class=\"bad\">2 failed</span>, 1.500032 s</span></summary>\n"
              "<div class=\"tests\">\n"
              "<div class=\"test passed\" data-path=\"root.Math.Add\" data-outcome=\"passed\" data-us=\"2\"><span "
              "class=\"line\"><span class=\"outcome\">passed</span><span class=\"name\">Add</span><span "
              "class=\"time\">0.000002 s</span><span class=\"place\">tests/Math.cpp:12</span></span></div>\n"
              "</div>\n"
              "<details class=\"suite\" open><summary>Deep<span class=\"counts\">2 tests, 0 passed, <span "
              "class=\"bad\">2 failed</span>, 1.500030 s</span></summary>\n"
              "<div class=\"tests\">\n"
              "<div class=\"test failed\" data-path=\"root.Math.Deep.Divide\" data-outcome=\"failed\" "
              "data-us=\"1500000\"><details><summary><span class=\"line\"><span class=\"outcome\">FAILED</span><span "
              "class=\"name\">Divide</span><span class=\"time\">1.500000 s</span></span></summary><pre "
              "class=\"failure\">a &lt; b &amp; &quot;c&quot;\nlone\xE2\x90\x8D"
              "cr \xE2\x90\x9B[2J\n</pre><pre class=\"trace\">trace\n</pre></details></div>\n"
              "<div class=\"test error\" data-path=\"root.Math.Deep.Zero\" data-outcome=\"error\" "
              "data-us=\"30\"><details><summary><span class=\"line\"><span class=\"outcome\">ERROR</span><span "
              "class=\"name\">Zero</span><span class=\"time\">0.000030 s</span></span></summary><pre "
              "class=\"failure\">class TestError!\n</pre></details></div>\n"
              "</div>\n"
              "</details>\n"
              "</details>\n"
              "<details class=\"suite\" open><summary>root<span class=\"counts\">1 test, 0 passed, 1 skipped, "
              "0.000000 s</span></summary>\n"
              "<div class=\"tests\">\n"
              "<div class=\"test skipped\" data-path=\"root.Top\" data-outcome=\"skipped\" "
              "data-us=\"0\"><details><summary><span class=\"line\"><span class=\"outcome\">skipped</span><span "
              "class=\"name\">Top</span><span class=\"time\">0.000000 s</span></span></summary><pre "
              "class=\"failure\">no network\n</pre></details></div>\n"
              "</div>\n"
              "</details>\n"
              "</section>\n");
}

TEST(HtmlReportTest, HoldsEverythingItselfAndIsTheFormatsReport) {
    const std::string page = MakeHtmlReport(TreeRun());
    // Each of these texts would be a sign that the page loads or links to something outside
    // itself.
    for (const char* loads : {"http", "src=", "href=", "@import", "url("}) {
        EXPECT_EQ(page.find(loads), std::string::npos) << loads;
    }
    // TreeRun() builds equal data at each call, so the general function must give the same page,
    // character for character.
    EXPECT_EQ(MakeReport(ReportFormat::kHtml, TreeRun()), page);
    // A report of no runs is still a page, with zero counts and without the parts for failed and
    // skipped cases.
    EXPECT_NE(MakeHtmlReport({}).find("0 runs: <span class=\"counts\">0 tests, 0 passed, 0.000000 s</span>"),
              std::string::npos);
}

TEST(CasePlacesTest, JUnitAndJsonGiveFileAndLineOnlyWhenKnown) {
    const std::vector<RunResults> runs = TreeRun();
    const std::string junit = MakeJUnitReport(runs);
    EXPECT_NE(junit.find("<testcase name=\"Add\" classname=\"Math\" time=\"0.000002\" file=\"tests/Math.cpp\" "
                         "line=\"12\"/>"),
              std::string::npos);
    // The tag closes right after the time, so a case without a place gets neither attribute.
    EXPECT_NE(junit.find("<testcase name=\"Divide\" classname=\"Math.Deep\" time=\"1.500000\">"), std::string::npos);
    const std::string json = MakeJsonReport(runs);
    // The place follows the trace text, and the line is written as a number without quotes.
    EXPECT_NE(json.find("\"traceText\": \"\",\n          \"file\": \"tests/Math.cpp\",\n          \"line\": 12\n"),
              std::string::npos);
    // The first and the last occurrence are the same, so one of the four cases has the key. The
    // check above has shown that it occurs; without that, two failed searches would also be equal.
    EXPECT_EQ(json.find("\"file\""), json.rfind("\"file\""));
}

}  // namespace
}  // namespace reports
}  // namespace zuvunittesting
