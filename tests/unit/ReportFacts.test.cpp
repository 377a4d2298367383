// Tests of what the reports take from run results: suite and case names, groups, times, line ends,
// tags, disabled tests and the seed.
#include "results/ReportFacts.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zuvunittesting/Reports.h>
#include <boost/date_time/posix_time/posix_time.hpp>

#include "ReportResults.h"
#include "TestSupport.h"

namespace zuvunittesting {
namespace reports {
namespace internal {
namespace {

using zuvtest::MakeRun;
using zuvtest::Result;
using zuvtest::Utf8;

// The name field decides the split only if it ends the path and a separator stands before it, or
// if it is the whole path. Otherwise the last separator decides. A leading root component is then
// dropped from the suite, unless nothing else is left.
TEST(ReportNamesTest, SplitsThePathIntoSuiteAndCase) {
    struct Case {
        UTF16String path;
        UTF16String name;
        std::string suite;
        std::string caseName;
    };
    // For example, dd does end root.Math.Add, but no separator stands before it, so the case stays
    // Add. In root.rootish.Case only the whole component root goes, not the same letters at the
    // start of rootish. A path without a separator counts as a case directly under root.
    const Case cases[] = {
        {u"root.Math.Add", u"", "Math", "Add"},
        {u"root.Outer.Inner.Deep", u"", "Outer.Inner", "Deep"},
        {u"root.Top", u"", "root", "Top"},
        {u"Loose", u"", "root", "Loose"},
        {u"other.Suite.Case", u"", "other.Suite", "Case"},
        // A name that holds the separator, known from the name field; without it the path is split at
        // its last separator.
        {u"root.Parse.Version 1.5", u"Version 1.5", "Parse", "Version 1.5"},
        {u"root.Parse.Version 1.5", u"", "Parse.Version 1", "5"},
        {u"root.a.b", u"a.b", "root", "a.b"},
        // A name field that does not end the path is not believed.
        {u"root.Math.Add", u"Sub", "Math", "Add"},
        {u"root.Math.Add", u"dd", "Math", "Add"},
        {u"Add", u"Add", "root", "Add"},
        // Empty names: a case's gives an empty case name, a suite's an empty component.
        {u"root.Math.", u"", "Math", ""},
        {u"root..Case", u"", "", "Case"},
        {u"root.rootish.Case", u"", "rootish", "Case"},
    };
    for (const Case& row : cases) {
        TestResult test = Result(row.path, TestOutcome::kPassed, 0);
        // Set after Result has built the test, so that the row alone decides the name, including
        // the rows where it is empty.
        test.name = row.name;
        SCOPED_TRACE(Utf8(row.path) + " / " + Utf8(row.name));
        EXPECT_EQ(Utf8(SuiteName(test)), row.suite);
        EXPECT_EQ(Utf8(CaseName(test)), row.caseName);
    }
}

// A nested suite forms a group of its own and is not counted into its parent.
TEST(ReportNamesTest, GroupsARunsCasesBySuiteInTheOrderOfTheirFirstCase) {
    // The cases of Outer are interrupted by other suites, so grouping only neighbours would fail
    // here. The path at index 0 comes again at index 4, and both must be kept as separate tests.
    const RunResults run = MakeRun("2026-12-23 20:05:02", {
                                                              Result(u"root.Outer.A", TestOutcome::kPassed, 0),
                                                              Result(u"root.Outer.Inner.B", TestOutcome::kPassed, 0),
                                                              Result(u"root.Outer.C", TestOutcome::kPassed, 0),
                                                              Result(u"root.D", TestOutcome::kPassed, 0),
                                                              Result(u"root.Outer.A", TestOutcome::kPassed, 0),
                                                          });
    std::string groups;
    for (const SuiteGroup& group : GroupBySuite(run)) {
        groups += Utf8(group.name) + ":";
        for (const TestResult* test : group.tests) {
            // Gives the test's index in the run. The subtraction is valid only because the groups
            // point into run.tests and hold no copies, so the run must also outlive its groups.
            groups += " " + std::to_string(test - run.tests.data());
        }
        groups += "\n";
    }
    // Outer comes first through index 0, Outer.Inner through 1 and root through 3. Within a group
    // the tests keep the order of the run.
    EXPECT_EQ(groups, "Outer: 0 2 4\nOuter.Inner: 1\nroot: 3\n");
}

TEST(ReportTimesTest, WritesSecondsWithSixDecimals) {
    struct Case {
        std::int64_t microseconds;
        const char* text;
    };
    // 3723000001 is 3723 whole seconds and 1 microsecond, so the fraction needs its leading zeros.
    // For -1 the whole part is 0 and cannot carry the sign, which has to be written separately.
    // The minimum has no positive counterpart in 64 bits, so negating it as a signed value would
    // overflow.
    const Case cases[] = {
        {0, "0.000000"},
        {1, "0.000001"},
        {999999, "0.999999"},
        {1000000, "1.000000"},
        {3723000001, "3723.000001"},
        {-1, "-0.000001"},
        {-1500000, "-1.500000"},
        {std::numeric_limits<std::int64_t>::max(), "9223372036854.775807"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854.775808"},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(SecondsText(row.microseconds), row.text) << row.microseconds;
    }
}

TEST(ReportTimesTest, CountsSpecialDurationsAsZero) {
    using boost::posix_time::time_duration;
    // An ordinary negative duration passes through unchanged; only the special values below become
    // 0.
    EXPECT_EQ(Microseconds(boost::posix_time::microseconds(-12)), -12);
    EXPECT_EQ(Microseconds(time_duration(boost::posix_time::not_a_date_time)), 0);
    EXPECT_EQ(Microseconds(time_duration(boost::posix_time::pos_infin)), 0);
    EXPECT_EQ(Microseconds(time_duration(boost::posix_time::neg_infin)), 0);
}

TEST(ReportTimesTest, WritesTimestampsToTheSecond) {
    using boost::posix_time::ptime;
    using boost::posix_time::time_from_string;
    // The fraction is cut off and not rounded, or this time would give 05:03.
    EXPECT_EQ(TimestampText(time_from_string("2026-12-23 20:05:02.999999")), "2026-12-23T20:05:02");
    // Close to the earliest date that Boost's calendar can hold, which begins with the year 1400.
    EXPECT_EQ(TimestampText(time_from_string("1400-01-02 03:04:05")), "1400-01-02T03:04:05");
    // Special values have no calendar fields to write, so they give an empty text.
    EXPECT_EQ(TimestampText(ptime(boost::posix_time::not_a_date_time)), "");
    EXPECT_EQ(TimestampText(ptime(boost::posix_time::pos_infin)), "");
}

TEST(ReportTextsTest, DropsOnlyTheLastLineEnd) {
    struct Case {
        UTF16String text;
        std::string expected;
    };
    // CR LF counts as one line end, and a lone CR or LF counts as well. Of two line ends in a row
    // only the last goes, so one CR LF CR LF keeps its first pair. Line ends inside the text stay
    // as they are.
    const Case cases[] = {
        {u"", ""},         {u"one\r\n", "one"}, {u"one\r\ntwo\r\n", "one\r\ntwo"},
        {u"one\n", "one"}, {u"one\r", "one"},   {u"one\r\n\r\n", "one\r\n"},
        {u"one", "one"},   {u"\r\n", ""},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(Utf8(WithoutLastLineEnd(row.text)), row.expected) << Utf8(row.text);
    }
}

TEST(TagNamesTest, TakesTheNamesBetweenTheBrackets) {
    // The parentheses around the expected vector are needed: the preprocessor would otherwise
    // split the macro's arguments at the comma inside the braces.
    EXPECT_EQ(TagNames("[slow][db]"), (std::vector<std::string>{"slow", "db"}));
    EXPECT_EQ(TagNames("[a]"), (std::vector<std::string>{"a"}));
    // No tags give an empty list, not a list with one empty name.
    EXPECT_EQ(TagNames(""), std::vector<std::string>());
}

// A shuffled run with a tagged case and a disabled one, which the reports mark and the others lack.
std::vector<RunResults> MarkedRun() {
    // Builds a new run on each call, so the JUnit and the JSON report start from equal data. The
    // start time has microseconds to show that JSON writes them and JUnit does not.
    std::vector<RunResults> runs = {
        MakeRun("2026-12-23 20:05:02.000123",
                {
                    Result(u"root.Db.Query", TestOutcome::kPassed, 2),
                    Result(u"root.Db.DISABLED_Old", TestOutcome::kSkipped, 0, u"disabled\r\n"),
                },
                u"Db", false)};
    // Only the first test gets tags and only the second is disabled, so each also shows that the
    // other's mark is left out when it does not apply.
    runs[0].tests[0].tags = u"[slow][db]";
    runs[0].tests[1].disabled = true;
    runs[0].shuffled = true;
    // The largest unsigned 64-bit value. It would not survive a signed type or a double, which
    // holds every integer exactly only up to 2 to the power of 53; the JSON report writes the seed
    // as a string.
    runs[0].seed = 18446744073709551615ULL;
    return runs;
}

// Compares both reports whole, so a change to the order of members, the indentation or the final
// line break also fails here and needs the expected text updated.
TEST(ReportTest, CarryTheTagsTheDisabledTestsAndTheSeed) {
    // The tags become one property each, in their order, and the seed a property of the suite. The
    // disabled test appears as skipped, with its reason stripped of the final CR LF. Query has no
    // trace text and so no system-out element. The suite's time is the sum of its cases, 2 plus 0
    // microseconds.
    EXPECT_EQ(reports::MakeJUnitReport(MarkedRun()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<testsuites tests=\"2\" failures=\"0\" errors=\"0\" skipped=\"1\" time=\"0.000002\">\n"
              "  <testsuite name=\"Db\" tests=\"2\" failures=\"0\" errors=\"0\" skipped=\"1\" time=\"0.000002\" "
              "timestamp=\"2026-12-23T20:05:02\" id=\"0\">\n"
              "    <properties>\n"
              "      <property name=\"run\" value=\"1\"/>\n"
              "      <property name=\"selection\" value=\"Db\"/>\n"
              "      <property name=\"terminated\" value=\"false\"/>\n"
              "      <property name=\"seed\" value=\"18446744073709551615\"/>\n"
              "    </properties>\n"
              "    <testcase name=\"Query\" classname=\"Db\" time=\"0.000002\">\n"
              "      <properties>\n"
              "        <property name=\"tag\" value=\"slow\"/>\n"
              "        <property name=\"tag\" value=\"db\"/>\n"
              "      </properties>\n"
              "    </testcase>\n"
              "    <testcase name=\"DISABLED_Old\" classname=\"Db\" time=\"0.000000\">\n"
              "      <skipped message=\"disabled\"/>\n"
              "    </testcase>\n"
              "  </testsuite>\n"
              "</testsuites>\n");
    // The literal is raw, so the backslashes in the failure text are the characters of the JSON
    // escapes, and the reason keeps its CR LF here. Durations stand twice, as seconds in floating
    // point and as whole microseconds, so 2 microseconds give 2e-06 and 2. Empty failure and trace
    // texts are still written, whereas tags and disabled appear only on the test that has them.
    // With a single run the totals repeat its counts.
    EXPECT_EQ(reports::MakeJsonReport(MarkedRun()), R"({
  "schemaVersion": 1,
  "runs": [
    {
      "selection": "Db",
      "startTime": "2026-12-23T20:05:02.000123Z",
      "duration": 2e-06,
      "durationMicroseconds": 2,
      "terminated": false,
      "seed": "18446744073709551615",
      "counts": {
        "tests": 2,
        "passed": 1,
        "failed": 0,
        "errors": 0,
        "unknownErrors": 0,
        "skipped": 1
      },
      "tests": [
        {
          "path": "root.Db.Query",
          "suite": "Db",
          "name": "Query",
          "outcome": "passed",
          "duration": 2e-06,
          "durationMicroseconds": 2,
          "failureText": "",
          "traceText": "",
          "tags": [
            "slow",
            "db"
          ]
        },
        {
          "path": "root.Db.DISABLED_Old",
          "suite": "Db",
          "name": "DISABLED_Old",
          "outcome": "skipped",
          "duration": 0.0,
          "durationMicroseconds": 0,
          "failureText": "disabled\r\n",
          "traceText": "",
          "disabled": true
        }
      ]
    }
  ],
  "totals": {
    "tests": 2,
    "passed": 1,
    "failed": 0,
    "errors": 0,
    "unknownErrors": 0,
    "skipped": 1,
    "runs": 1,
    "duration": 2e-06,
    "durationMicroseconds": 2
  }
}
)");
}

}  // namespace
}  // namespace internal
}  // namespace reports
}  // namespace zuvunittesting
