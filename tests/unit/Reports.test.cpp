// Tests of the JUnit and JSON reports: whole texts of fixed runs, format names.
#include <zuvunittesting/Reports.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ReportResults.h"

namespace zuvunittesting {
namespace reports {
namespace {

using zuvtest::MakeRun;
using zuvtest::Result;

// A small run with every kind of element: a passed case with trace text, a failure, a skip directly
// under the root, and an unknown error that stopped the run.
std::vector<RunResults> SmallRun() {
    // The durations are microseconds: 2 + 1500000 + 0 + 30 = 1500032, which both reports must show
    // as 1.500032 seconds. The start has a fraction so that the tests can tell which report keeps
    // it. Both whole-text tests build on these values, so a change here changes both expected
    // texts.
    return {MakeRun("2026-12-23 20:05:02.000123",
                    {
                        Result(u"root.Math.Add", TestOutcome::kPassed, 2, u"", u"sum 4\r\n"),
                        Result(u"root.Math.Divide", TestOutcome::kFailed, 1500000,
                               u"Divide(1, 0) == 0; file: Math.cpp; line: 9; function: Divide\r\n"),
                        Result(u"root.Top", TestOutcome::kSkipped, 0, u"no network\r\n"),
                        Result(u"root.Io.Open", TestOutcome::kUnknownError, 30, u"Unknown Error!\r\n"),
                    },
                    u"Math Top Io", true)};
}

// The cases are grouped into one testsuite per suite, here in the order in which the suites first
// occur: Math, root, Io. A case directly under the root belongs to a suite named "root", while the
// other suites lose that prefix. Each testsuite repeats the start, selection and terminated flag
// of its run, and has its own sums, such as 2 + 1500000 microseconds = 1.500002 for Math.
TEST(JUnitReportTest, WritesTheWholeReportOfARun) {
    // The carriage return must appear as &#13;, since an XML parser turns a bare CR LF into a
    // single LF. The message attribute drops the closing line end that the element's text keeps.
    // The unknown error counts under errors and differs only in its type, and the timestamp loses
    // the fraction .000123.
    EXPECT_EQ(MakeJUnitReport(SmallRun()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<testsuites tests=\"4\" failures=\"1\" errors=\"1\" skipped=\"1\" time=\"1.500032\">\n"
              "  <testsuite name=\"Math\" tests=\"2\" failures=\"1\" errors=\"0\" skipped=\"0\" time=\"1.500002\" "
              "timestamp=\"2026-12-23T20:05:02\" id=\"0\">\n"
              "    <properties>\n"
              "      <property name=\"run\" value=\"1\"/>\n"
              "      <property name=\"selection\" value=\"Math Top Io\"/>\n"
              "      <property name=\"terminated\" value=\"true\"/>\n"
              "    </properties>\n"
              "    <testcase name=\"Add\" classname=\"Math\" time=\"0.000002\">\n"
              "      <system-out>sum 4&#13;\n</system-out>\n"
              "    </testcase>\n"
              "    <testcase name=\"Divide\" classname=\"Math\" time=\"1.500000\">\n"
              "      <failure message=\"Divide(1, 0) == 0; file: Math.cpp; line: 9; function: Divide\" "
              "type=\"TestFailure\">Divide(1, 0) == 0; file: Math.cpp; line: 9; function: Divide&#13;\n</failure>\n"
              "    </testcase>\n"
              "  </testsuite>\n"
              "  <testsuite name=\"root\" tests=\"1\" failures=\"0\" errors=\"0\" skipped=\"1\" time=\"0.000000\" "
              "timestamp=\"2026-12-23T20:05:02\" id=\"1\">\n"
              "    <properties>\n"
              "      <property name=\"run\" value=\"1\"/>\n"
              "      <property name=\"selection\" value=\"Math Top Io\"/>\n"
              "      <property name=\"terminated\" value=\"true\"/>\n"
              "    </properties>\n"
              "    <testcase name=\"Top\" classname=\"root\" time=\"0.000000\">\n"
              "      <skipped message=\"no network\"/>\n"
              "    </testcase>\n"
              "  </testsuite>\n"
              "  <testsuite name=\"Io\" tests=\"1\" failures=\"0\" errors=\"1\" skipped=\"0\" time=\"0.000030\" "
              "timestamp=\"2026-12-23T20:05:02\" id=\"2\">\n"
              "    <properties>\n"
              "      <property name=\"run\" value=\"1\"/>\n"
              "      <property name=\"selection\" value=\"Math Top Io\"/>\n"
              "      <property name=\"terminated\" value=\"true\"/>\n"
              "    </properties>\n"
              "    <testcase name=\"Open\" classname=\"Io\" time=\"0.000030\">\n"
              "      <error message=\"Unknown Error!\" type=\"UnknownError\">Unknown Error!&#13;\n</error>\n"
              "    </testcase>\n"
              "  </testsuite>\n"
              "</testsuites>\n");
}

// Unlike the JUnit report, this one keeps the cases in one flat list in run order, gives the
// fraction of the start time, and counts unknown errors apart from errors: errors is 0 here
// although the JUnit text says 1.
TEST(JsonReportTest, WritesTheWholeReportOfARun) {
    // In a raw string the \r\n of the texts are the JSON escapes themselves, while the real line
    // breaks are the layout. A duration in seconds is written in a short form that may have an
    // exponent, so 2 microseconds are 2e-06 and none are 0.0; durationMicroseconds gives the same
    // time as a whole number.
    EXPECT_EQ(MakeJsonReport(SmallRun()),
              R"({
  "schemaVersion": 1,
  "runs": [
    {
      "selection": "Math Top Io",
      "startTime": "2026-12-23T20:05:02.000123Z",
      "duration": 1.500032,
      "durationMicroseconds": 1500032,
      "terminated": true,
      "counts": {
        "tests": 4,
        "passed": 1,
        "failed": 1,
        "errors": 0,
        "unknownErrors": 1,
        "skipped": 1
      },
      "tests": [
        {
          "path": "root.Math.Add",
          "suite": "Math",
          "name": "Add",
          "outcome": "passed",
          "duration": 2e-06,
          "durationMicroseconds": 2,
          "failureText": "",
          "traceText": "sum 4\r\n"
        },
        {
          "path": "root.Math.Divide",
          "suite": "Math",
          "name": "Divide",
          "outcome": "failed",
          "duration": 1.5,
          "durationMicroseconds": 1500000,
          "failureText": "Divide(1, 0) == 0; file: Math.cpp; line: 9; function: Divide\r\n",
          "traceText": ""
        },
        {
          "path": "root.Top",
          "suite": "root",
          "name": "Top",
          "outcome": "skipped",
          "duration": 0.0,
          "durationMicroseconds": 0,
          "failureText": "no network\r\n",
          "traceText": ""
        },
        {
          "path": "root.Io.Open",
          "suite": "Io",
          "name": "Open",
          "outcome": "unknownError",
          "duration": 3e-05,
          "durationMicroseconds": 30,
          "failureText": "Unknown Error!\r\n",
          "traceText": ""
        }
      ]
    }
  ],
  "totals": {
    "tests": 4,
    "passed": 1,
    "failed": 1,
    "errors": 0,
    "unknownErrors": 1,
    "skipped": 1,
    "runs": 1,
    "duration": 1.500032,
    "durationMicroseconds": 1500032
  }
}
)");
}

// Two runs of the same case: each run its own testsuite, the case in both, the totals over both; a
// run that never started has no timestamp.
TEST(JUnitReportTest, KeepsEveryRunsCases) {
    // The start given here is only a placeholder that the next line takes away. The duration of
    // 1000001 microseconds, just over a second, makes the total depend on both runs: 5 + 1000001
    // gives 1.000006 seconds.
    RunResults again = MakeRun("2026-12-23 21:00:00", {Result(u"root.Math.Add", TestOutcome::kPassed, 1000001)});
    again.startTime = boost::posix_time::ptime(boost::posix_time::not_a_date_time);
    // The fraction .999999 shows that the timestamp is cut and not rounded: it must read 20:05:02,
    // not 20:05:03.
    const std::vector<RunResults> runs = {
        MakeRun("2026-12-23 20:05:02.999999", {Result(u"root.Math.Add", TestOutcome::kPassed, 5)}, u"Math"), again};
    // Both testsuites are named Math and still stay apart. The id counts from 0 across the runs,
    // while the run property counts from 1. Without a start time the timestamp attribute is left
    // out altogether, not written empty. A passed case without trace text is a single closed
    // element.
    EXPECT_EQ(MakeJUnitReport(runs),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<testsuites tests=\"2\" failures=\"0\" errors=\"0\" skipped=\"0\" time=\"1.000006\">\n"
              "  <testsuite name=\"Math\" tests=\"1\" failures=\"0\" errors=\"0\" skipped=\"0\" time=\"0.000005\" "
              "timestamp=\"2026-12-23T20:05:02\" id=\"0\">\n"
              "    <properties>\n"
              "      <property name=\"run\" value=\"1\"/>\n"
              "      <property name=\"selection\" value=\"Math\"/>\n"
              "      <property name=\"terminated\" value=\"false\"/>\n"
              "    </properties>\n"
              "    <testcase name=\"Add\" classname=\"Math\" time=\"0.000005\"/>\n"
              "  </testsuite>\n"
              "  <testsuite name=\"Math\" tests=\"1\" failures=\"0\" errors=\"0\" skipped=\"0\" time=\"1.000001\" "
              "id=\"1\">\n"
              "    <properties>\n"
              "      <property name=\"run\" value=\"2\"/>\n"
              "      <property name=\"selection\" value=\"\"/>\n"
              "      <property name=\"terminated\" value=\"false\"/>\n"
              "    </properties>\n"
              "    <testcase name=\"Add\" classname=\"Math\" time=\"1.000001\"/>\n"
              "  </testsuite>\n"
              "</testsuites>\n");
}

// The same two runs in JSON: both kept whole, the case in both, a null start time for the run that
// never started, and the totals over both.
TEST(JsonReportTest, KeepsEveryRunsCases) {
    RunResults again = MakeRun("2026-12-23 21:00:00", {Result(u"root.Math.Add", TestOutcome::kPassed, 1000001)});
    // This special value is what the report must write as null. The startTime key itself stays, so
    // a reader finds the same keys in every run.
    again.startTime = boost::posix_time::ptime(boost::posix_time::not_a_date_time);
    const std::vector<RunResults> runs = {
        MakeRun("2026-12-23 20:05:02.999999", {Result(u"root.Math.Add", TestOutcome::kPassed, 5)}, u"Math"), again};
    // The first run keeps all six digits of its fraction, .999999Z. The totals add the two runs'
    // counts and have a key that a run's own counts lack, runs, which is 2 here.
    EXPECT_EQ(MakeJsonReport(runs), R"({
  "schemaVersion": 1,
  "runs": [
    {
      "selection": "Math",
      "startTime": "2026-12-23T20:05:02.999999Z",
      "duration": 5e-06,
      "durationMicroseconds": 5,
      "terminated": false,
      "counts": {
        "tests": 1,
        "passed": 1,
        "failed": 0,
        "errors": 0,
        "unknownErrors": 0,
        "skipped": 0
      },
      "tests": [
        {
          "path": "root.Math.Add",
          "suite": "Math",
          "name": "Add",
          "outcome": "passed",
          "duration": 5e-06,
          "durationMicroseconds": 5,
          "failureText": "",
          "traceText": ""
        }
      ]
    },
    {
      "selection": "",
      "startTime": null,
      "duration": 1.000001,
      "durationMicroseconds": 1000001,
      "terminated": false,
      "counts": {
        "tests": 1,
        "passed": 1,
        "failed": 0,
        "errors": 0,
        "unknownErrors": 0,
        "skipped": 0
      },
      "tests": [
        {
          "path": "root.Math.Add",
          "suite": "Math",
          "name": "Add",
          "outcome": "passed",
          "duration": 1.000001,
          "durationMicroseconds": 1000001,
          "failureText": "",
          "traceText": ""
        }
      ]
    }
  ],
  "totals": {
    "tests": 2,
    "passed": 2,
    "failed": 0,
    "errors": 0,
    "unknownErrors": 0,
    "skipped": 0,
    "runs": 2,
    "duration": 1.000006,
    "durationMicroseconds": 1000006
  }
}
)");
}

TEST(ReportTest, WritesEmptyReportsOfNoRuns) {
    // With nothing inside, the root element closes itself, but its counts and its time with six
    // decimals are still written.
    EXPECT_EQ(MakeJUnitReport({}),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<testsuites tests=\"0\" failures=\"0\" errors=\"0\" skipped=\"0\" time=\"0.000000\"/>\n");
    // An empty list stays on one line as [], and the duration is 0.0 rather than 0, so it remains
    // a floating-point number even without runs.
    EXPECT_EQ(MakeJsonReport({}), R"({
  "schemaVersion": 1,
  "runs": [],
  "totals": {
    "tests": 0,
    "passed": 0,
    "failed": 0,
    "errors": 0,
    "unknownErrors": 0,
    "skipped": 0,
    "runs": 0,
    "duration": 0.0,
    "durationMicroseconds": 0
  }
}
)");
}

TEST(ReportFormatTest, ParsesTheKnownNamesAndRejectsOthers) {
    EXPECT_EQ(ParseReportFormat("junit"), ReportFormat::kJUnit);
    EXPECT_EQ(ParseReportFormat("json"), ReportFormat::kJson);
    EXPECT_EQ(ReportFormatName(ReportFormat::kJUnit), "junit");
    EXPECT_EQ(ReportFormatName(ReportFormat::kJson), "json");
    // The names are checked in both directions, so that the text of a format leads back to the
    // same format.
    EXPECT_EQ(ParseReportFormat("html"), ReportFormat::kHtml);
    EXPECT_EQ(ReportFormatName(ReportFormat::kHtml), "html");
    // The whole name must match: another case, a space before or after it, or a path joined with a
    // colon makes it unknown. The empty name is an error too and does not choose a default.
    for (const char* name : {"", "JUnit", "JSON", "HTML", "list", "xml", "junit ", " json", "junit:out.xml"}) {
        SCOPED_TRACE(name);
        try {
            ParseReportFormat(name);
            // Reached only if the call above did not throw; without it a wrongly accepted name
            // would pass unnoticed. It does not end the test, so the remaining names are still
            // tried.
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& error) {
            // The rejected name is quoted unchanged, spaces included, so "junit " appears as
            // 'junit '. The message lists the known formats, so a new format changes this text as
            // well.
            EXPECT_EQ(std::string(error.what()),
                      "unknown report format '" + std::string(name) + "' (known formats: junit, json, html)");
        }
    }
}

TEST(ReportFormatTest, MakesTheReportOfTheFormat) {
    // The whole texts are fixed by the tests above, so here it is enough that the format picks the
    // right function. SmallRun builds equal runs on each call, which makes the two sides
    // comparable.
    EXPECT_EQ(MakeReport(ReportFormat::kJUnit, SmallRun()), MakeJUnitReport(SmallRun()));
    EXPECT_EQ(MakeReport(ReportFormat::kJson, SmallRun()), MakeJsonReport(SmallRun()));
}

}  // namespace
}  // namespace reports
}  // namespace zuvunittesting
