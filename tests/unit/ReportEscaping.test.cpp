// Tests of the escaping in the JUnit and JSON reports: tables of awkward text, and every place that
// carries text.
#include <zuvunittesting/Reports.h>

#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ReportResults.h"

namespace zuvunittesting {
namespace reports {
namespace {

using zuvtest::MakeRun;
using zuvtest::Result;

// What XML and JSON make of awkward text: the UTF-16 input, the XML character data, the XML attribute
// value (both as written, UTF-8), and the JSON string as written.
struct EscapeCase {
    // Shown through SCOPED_TRACE, so a failed comparison names its row.
    const char* what;
    UTF16String text;
    std::string xmlText;
    std::string xmlAttribute;
    // Holds the surrounding quotes too, so the JSON test compares the whole string token.
    std::string json;
};

// Both escaping tests walk this one table, so a new row is checked as XML text, XML attribute and
// JSON string at once.
std::vector<EscapeCase> EscapeCases() {
    // Builds the text from single code units. A plain literal would end at its first NUL, and a
    // lone surrogate cannot be written as a universal character name.
    const auto units = [](std::initializer_list<char16_t> list) { return UTF16String(list); };
    // In XML a C0 control becomes its picture at U+2400 plus its code, so 0x1B gives U+241B,
    // written E2 90 9B. Tab and LF stay raw in character data but are references in an attribute,
    // where a parser would turn them into spaces. CR is a reference in both, since parsers
    // normalize line ends. Unpaired surrogates become U+FFFD, one for each unit. Where a hex
    // escape is followed by the letter a, the literal is split, or the a would be read as another
    // hex digit.
    return {
        {"markup and quotes", u"<&>\"'", "&lt;&amp;&gt;\"'", "&lt;&amp;&gt;&quot;'", R"("<&>\"'")"},
        {"a CDATA end", u"]]>", "]]&gt;", "]]&gt;", R"("]]>")"},
        {"backslash and slash", u"\\/", "\\/", "\\/", R"("\\/")"},
        {"tab, CR, LF", u"\t\r\nx", "\t&#13;\nx", "&#9;&#13;&#10;x", R"("\t\r\nx")"},
        {"NUL", units({0, u'x'}), "\xE2\x90\x80x", "\xE2\x90\x80x", R"("\u0000x")"},
        {"C0 controls", u"\x01\x08\x0B\x0C\x1B\x1F",
         "\xE2\x90\x81\xE2\x90\x88\xE2\x90\x8B\xE2\x90\x8C\xE2\x90\x9B\xE2\x90\x9F",
         "\xE2\x90\x81\xE2\x90\x88\xE2\x90\x8B\xE2\x90\x8C\xE2\x90\x9B\xE2\x90\x9F",
         R"("\u0001\b\u000b\f\u001b\u001f")"},
        {"DEL and C1 controls, which XML 1.0 allows", u"\x7F\x85\x9F", "\x7F\xC2\x85\xC2\x9F", "\x7F\xC2\x85\xC2\x9F",
         "\"\x7F\xC2\x85\xC2\x9F\""},
        {"the non-characters U+FFFE, U+FFFF", u"\xFFFE\xFFFF", "\xEF\xBF\xBD\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD",
         "\"\xEF\xBF\xBE\xEF\xBF\xBF\""},
        {"the characters next to them", u"\xD7FF\xE000\xFFFD", "\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBD",
         "\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBD", "\"\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBD\""},
        {"a character outside the BMP", u"\U0001F600", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
        {"the last character", u"\U0010FFFF", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF", "\"\xF4\x8F\xBF\xBF\""},
        {"a lone high surrogate", units({0xD83D, u'a'}),
         "\xEF\xBF\xBD"
         "a",
         "\xEF\xBF\xBD"
         "a",
         "\"\xEF\xBF\xBD"
         "a\""},
        {"a lone low surrogate", units({u'a', 0xDE00}), "a\xEF\xBF\xBD", "a\xEF\xBF\xBD", "\"a\xEF\xBF\xBD\""},
        {"a high surrogate at the end", units({0xD800}), "\xEF\xBF\xBD", "\xEF\xBF\xBD", "\"\xEF\xBF\xBD\""},
        {"a pair in the wrong order", units({0xDE00, 0xD83D}), "\xEF\xBF\xBD\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD",
         "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
}

// The lines of a one-case report that carry the failure text: the testcase's failure element for
// JUnit, the "failureText" member for JSON.
std::string FailureLines(const std::string& report, const std::string& start, const std::string& end) {
    // Takes the first match, which is enough because OneFailure puts a single test in the report.
    const std::size_t from = report.find(start);
    if (from == std::string::npos) {
        // Returned in place of the lines, so the comparison fails and its message shows which
        // start was missing.
        return "(no " + start + ")";
    }
    // The end is looked for from the start onwards, so the line breaks before it do not count. The
    // end itself is part of the result.
    return report.substr(from, report.find(end, from) + end.size() - from);
}

// The text is the only thing that varies between rows; run, path, outcome and duration stay the
// same.
std::vector<RunResults> OneFailure(const UTF16String& text) {
    return {MakeRun("2026-12-23 20:05:02", {Result(u"root.S.T", TestOutcome::kFailed, 1, text)})};
}

TEST(ReportEscapingTest, JUnitEscapesAndReplacesWhatXmlCannotCarry) {
    for (const EscapeCase& row : EscapeCases()) {
        SCOPED_TRACE(row.what);
        // The end is the closing tag and not a line break, because the character data may hold a
        // raw LF, as in the row with tab, CR and LF.
        EXPECT_EQ(FailureLines(MakeJUnitReport(OneFailure(row.text)), "<failure", "</failure>\n"),
                  "<failure message=\"" + row.xmlAttribute + "\" type=\"TestFailure\">" + row.xmlText + "</failure>\n");
    }
}

TEST(ReportEscapingTest, JsonEscapesControlsAndKeepsEveryOtherCharacter) {
    for (const EscapeCase& row : EscapeCases()) {
        SCOPED_TRACE(row.what);
        // A line break is a sufficient end here, since JSON writes an LF inside the string as an
        // escape. The comma is expected because another member follows.
        EXPECT_EQ(FailureLines(MakeJsonReport(OneFailure(row.text)), "\"failureText\"", "\n"),
                  "\"failureText\": " + row.json + ",\n");
    }
}

// Names and texts go through the same escaping wherever they stand.
TEST(ReportEscapingTest, JUnitEscapesNamesSelectionsAndTraceText) {
    // Each text has a character that needs escaping: the suite, the case, the selection, the skip
    // reason and the trace.
    std::vector<RunResults> runs = {
        MakeRun("2026-12-23 20:05:02",
                {Result(u"root.A&B.<T>", TestOutcome::kSkipped, 1, u"\"why\"\r\n", u"out\x1B\r\n")}, u"A&B \"x\"")};
    const std::string report = MakeJUnitReport(runs);
    EXPECT_NE(report.find("<testsuite name=\"A&amp;B\""), std::string::npos) << report;
    EXPECT_NE(report.find("<property name=\"selection\" value=\"A&amp;B &quot;x&quot;\"/>"), std::string::npos)
        << report;
    // The skip message loses its final CR LF, while the trace text keeps it, with the CR as a
    // reference and the LF raw.
    EXPECT_NE(report.find("    <testcase name=\"&lt;T&gt;\" classname=\"A&amp;B\" time=\"0.000001\">\n"
                          "      <skipped message=\"&quot;why&quot;\"/>\n"
                          "      <system-out>out\xE2\x90\x9B&#13;\n</system-out>\n"
                          "    </testcase>\n"),
              std::string::npos)
        << report;
}

}  // namespace
}  // namespace reports
}  // namespace zuvunittesting
