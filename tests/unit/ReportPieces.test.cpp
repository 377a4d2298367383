// Tests of reports made piece by piece: the JSON layout against a JSON library's dump of the same
// document, and report files written in pieces against the reports made whole.
#include <zuvunittesting/Reports.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ReportResults.h"
#include "results/ReportFacts.h"

namespace zuvunittesting {
namespace reports {
namespace {

using zuvtest::MakeRun;
using zuvtest::Result;

// A run of every outcome, a skip directly under the root, texts with line ends.
RunResults MixedRun() {
    return MakeRun("2026-12-23 20:05:02.000123",
                   {
                       Result(u"root.Math.Add", TestOutcome::kPassed, 2, u"", u"sum 4\r\n"),
                       Result(u"root.Math.Divide", TestOutcome::kFailed, 1500000,
                              u"Divide(1, 0) == 0; file: Math.cpp; line: 9; function: Divide\r\n"),
                       Result(u"root.Top", TestOutcome::kSkipped, 0, u"no network\r\n"),
                       Result(u"root.Io.Open", TestOutcome::kUnknownError, 30, u"Unknown Error!\r\n"),
                   },
                   u"Math Top Io", true);
}

// Run lists that every layout rule meets: none, a run without tests, runs of every outcome, texts
// that JSON escapes (quotes, controls, an unpaired surrogate), and a run of several 64 KiB pieces.
std::vector<std::vector<RunResults>> LayoutCases() {
    RunResults empty = MakeRun("2026-12-23 20:05:02", {}, u"Nothing", false);
    std::vector<TestResult> many;
    for (int i = 0; i < 3000; ++i) {
        const UTF16String index(1, static_cast<char16_t>(u'0' + i % 10));
        many.push_back(Result(u"root.Many.Case" + index, i % 7 == 0 ? TestOutcome::kFailed : TestOutcome::kPassed, i,
                              i % 7 == 0 ? u"a \"quoted\" <failure> & more\r\n" : u"",
                              u"trace \x1b[1m\u00e9\U0001F600 " + index + u"\r\n"));
    }
    std::vector<RunResults> odd = {MixedRun()};
    odd.push_back(
        MakeRun("2026-12-23 20:05:03", {Result(u"root.Odd.Surrogate", TestOutcome::kError, 1,
                                               UTF16String(1, u'\xD800') + u"x", UTF16String(u"nul \0 end", 9))}));
    return {{}, {empty}, {MixedRun()}, {empty, MixedRun(), empty}, odd, {MakeRun("2026-12-23 20:05:04", many)}};
}

// The document that a JSON library would build of the runs, dumped as the report was before it was
// written piece by piece: the layout must stay byte for byte.
std::string LibraryDump(const std::vector<RunResults>& runs) {
    using Json = nlohmann::ordered_json;
    using internal::ToUtf8;
    const char* const outcomes[] = {"passed", "failed", "error", "unknownError", "skipped"};
    auto counts = [](const internal::OutcomeCounts& c) {
        return Json{{"tests", c.tests},
                    {"passed", c.passed},
                    {"failed", c.failed},
                    {"errors", c.errors},
                    {"unknownErrors", c.unknownErrors},
                    {"skipped", c.skipped}};
    };
    Json list = Json::array();
    internal::OutcomeCounts totals;
    for (const RunResults& run : runs) {
        internal::OutcomeCounts runCounts;
        Json tests = Json::array();
        for (const TestResult& test : run.tests) {
            runCounts.Add(test);
            const std::int64_t us = internal::Microseconds(test.duration);
            tests.push_back(Json{{"path", ToUtf8(test.path)},
                                 {"suite", ToUtf8(internal::SuiteName(test))},
                                 {"name", ToUtf8(internal::CaseName(test))},
                                 {"outcome", outcomes[static_cast<int>(test.outcome)]},
                                 {"duration", static_cast<double>(us) / 1e6},
                                 {"durationMicroseconds", us},
                                 {"failureText", ToUtf8(test.failureText)},
                                 {"traceText", ToUtf8(test.traceText)}});
        }
        totals.Add(runCounts);
        const std::int64_t us = internal::Microseconds(run.totalDuration);
        Json start = nullptr;
        if (!run.startTime.is_special()) {
            char fraction[16];
            std::snprintf(fraction, sizeof fraction, ".%06lldZ",
                          static_cast<long long>(run.startTime.time_of_day().total_microseconds() % 1000000));
            start = internal::TimestampText(run.startTime) + fraction;
        }
        list.push_back(Json{{"selection", ToUtf8(run.selection)},
                            {"startTime", start},
                            {"duration", static_cast<double>(us) / 1e6},
                            {"durationMicroseconds", us},
                            {"terminated", run.terminated},
                            {"counts", counts(runCounts)},
                            {"tests", tests}});
    }
    Json total = counts(totals);
    total["runs"] = static_cast<std::int64_t>(runs.size());
    total["duration"] = static_cast<double>(totals.microseconds) / 1e6;
    total["durationMicroseconds"] = totals.microseconds;
    const Json report{{"schemaVersion", 1}, {"runs", list}, {"totals", total}};
    return report.dump(2, ' ', false, Json::error_handler_t::strict) + "\n";
}

TEST(JsonReportTest, KeepsTheLayoutOfAJsonLibrarysDump) {
    for (const std::vector<RunResults>& runs : LayoutCases()) {
        SCOPED_TRACE(runs.size());
        EXPECT_EQ(MakeJsonReport(runs), LibraryDump(runs));
    }
}

// A report written to a file piece by piece holds the very bytes of the report made whole.
TEST(ReportTest, WritesTheSameBytesToAFilePieceByPiece) {
    char pattern[] = "/tmp/zuv-report-pieces-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string path = std::string(pattern) + "/report";
    for (const std::vector<RunResults>& runs : LayoutCases()) {
        for (const ReportFormat format : {ReportFormat::kJUnit, ReportFormat::kJson}) {
            SCOPED_TRACE(ReportFormatName(format) + " of " + std::to_string(runs.size()) + " run(s)");
            WriteReportFile(path, format, runs);
            std::ifstream in(path, std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            EXPECT_EQ(bytes.str(), MakeReport(format, runs));
        }
    }
    EXPECT_EQ(unlink(path.c_str()), 0);
    EXPECT_EQ(rmdir(pattern), 0);
}

}  // namespace
}  // namespace reports
}  // namespace zuvunittesting
