// The JSON report of finished runs, of the schema in docs/report-schema.json.
#include <cstdio>
#include <string>
#include <vector>

#include <zuvunittesting/Reports.h>
#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <nlohmann/json.hpp>

#include "results/ReportFacts.h"

namespace zuvunittesting {
namespace reports {

namespace {

using Json = nlohmann::ordered_json;
using internal::OutcomeCounts;
using internal::ToUtf8;

constexpr int kSchemaVersion = 1;

const char* OutcomeName(TestOutcome outcome) {
    switch (outcome) {
        case TestOutcome::kPassed:
            return "passed";
        case TestOutcome::kFailed:
            return "failed";
        case TestOutcome::kError:
            return "error";
        case TestOutcome::kUnknownError:
            return "unknownError";
        case TestOutcome::kSkipped:
            return "skipped";
    }
    return "unknownError";
}

// "2026-12-23T20:05:02.000123Z", or null for a run that never started.
Json StartTime(const boost::posix_time::ptime& time) {
    if (time.is_special()) {
        return nullptr;
    }
    const std::int64_t fraction = time.time_of_day().total_microseconds() % 1000000;
    char text[16];
    std::snprintf(text, sizeof text, ".%06lldZ", static_cast<long long>(fraction));
    return internal::TimestampText(time) + text;
}

// The duration in seconds and, exactly, in microseconds.
void AddDuration(Json& object, std::int64_t microseconds) {
    object["duration"] = static_cast<double>(microseconds) / 1e6;
    object["durationMicroseconds"] = microseconds;
}

Json Counts(const OutcomeCounts& counts) {
    Json object = Json::object();
    object["tests"] = counts.tests;
    object["passed"] = counts.passed;
    object["failed"] = counts.failed;
    object["errors"] = counts.errors;
    object["unknownErrors"] = counts.unknownErrors;
    object["skipped"] = counts.skipped;
    return object;
}

Json Test(const TestResult& test) {
    Json object = Json::object();
    object["path"] = ToUtf8(test.path);
    object["suite"] = ToUtf8(internal::SuiteName(test));
    object["name"] = ToUtf8(internal::CaseName(test));
    object["outcome"] = OutcomeName(test.outcome);
    AddDuration(object, internal::Microseconds(test.duration));
    object["failureText"] = ToUtf8(test.failureText);
    object["traceText"] = ToUtf8(test.traceText);
    return object;
}

}  // namespace

std::string MakeJsonReport(const std::vector<RunResults>& runs) {
    Json runList = Json::array();
    OutcomeCounts totals;
    for (const RunResults& run : runs) {
        OutcomeCounts counts;
        Json tests = Json::array();
        for (const TestResult& test : run.tests) {
            counts.Add(test);
            tests.push_back(Test(test));
        }
        totals.Add(counts);
        Json object = Json::object();
        object["selection"] = ToUtf8(run.selection);
        object["startTime"] = StartTime(run.startTime);
        AddDuration(object, internal::Microseconds(run.totalDuration));
        object["terminated"] = run.terminated;
        object["counts"] = Counts(counts);
        object["tests"] = std::move(tests);
        runList.push_back(std::move(object));
    }
    Json report = Json::object();
    report["schemaVersion"] = kSchemaVersion;
    report["runs"] = std::move(runList);
    Json total = Counts(totals);
    total["runs"] = static_cast<std::int64_t>(runs.size());
    AddDuration(total, totals.microseconds);
    report["totals"] = std::move(total);
    // Every text is well-formed UTF-8 by now, so dump never meets an encoding error.
    std::string text = report.dump(2, ' ', false, Json::error_handler_t::strict);
    text += '\n';
    return text;
}

}  // namespace reports
}  // namespace zuvunittesting
