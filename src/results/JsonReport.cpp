// The JSON report of finished runs, of the schema in docs/report-schema.json, written as it is made.
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include <zuvunittesting/Reports.h>
#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <nlohmann/json.hpp>

#include "results/ReportFacts.h"
#include "results/ReportText.h"

namespace zuvunittesting {
namespace reports {

namespace {

using Json = nlohmann::ordered_json;
using internal::OutcomeCounts;
using internal::OutcomeName;
using internal::ToUtf8;

constexpr int kSchemaVersion = 1;

// The layout of nlohmann's dump with an indent of two spaces, written member by member. No document is
// built: a whole one costs kilobytes per test, and its destructor allocates, so that running out of
// memory there ends the process. Only scalars go through nlohmann, for its exact number and string text.
class JsonWriter {
public:
    explicit JsonWriter(internal::ReportText& text) : text_(text), out_(text.Out()) {}

    void OpenObject() { Open('{'); }
    void CloseObject() { Close('}'); }
    void OpenArray() { Open('['); }
    void CloseArray() { Close(']'); }

    // The start of an element of the open array.
    void Element() { NextLine(); }

    // The start of a member of the open object: its key, for a value to follow.
    void Key(const char* key) {
        NextLine();
        out_ += '"';
        out_ += key;
        out_ += "\": ";
    }
    // The same for a key of any UTF-8 text, escaped as a string is.
    void Key(const std::string& key) {
        NextLine();
        Scalar(Json(key));
        out_ += ": ";
    }

    // Every text is well-formed UTF-8 by now, so dump never meets an encoding error.
    void String(std::string utf8) { Scalar(Json(std::move(utf8))); }
    void Number(std::int64_t number) { Scalar(Json(number)); }
    void Number(double number) { Scalar(Json(number)); }
    void Bool(bool value) { out_ += value ? "true" : "false"; }
    void Null() { out_ += "null"; }

    void ElementDone() { text_.ElementDone(); }

private:
    static constexpr std::size_t kMaxDepth = 8;

    void Scalar(const Json& value) { out_ += value.dump(-1, ' ', false, Json::error_handler_t::strict); }

    void Open(char bracket) {
        out_ += bracket;
        filled_[++depth_] = false;
    }

    // An empty array or object is written as "[]" or "{}", a filled one with its end on a line of its own.
    void Close(char bracket) {
        if (filled_[depth_]) {
            out_ += '\n';
            out_.append(2 * (depth_ - 1), ' ');
        }
        out_ += bracket;
        --depth_;
    }

    void NextLine() {
        out_ += filled_[depth_] ? ",\n" : "\n";
        filled_[depth_] = true;
        out_.append(2 * depth_, ' ');
    }

    internal::ReportText& text_;
    std::string& out_;
    std::size_t depth_ = 0;
    std::array<bool, kMaxDepth> filled_{};
};

// "2026-12-23T20:05:02.000123Z", or null for a run that never started.
void StartTime(JsonWriter& json, const boost::posix_time::ptime& time) {
    if (time.is_special()) {
        json.Null();
        return;
    }
    const std::int64_t fraction = time.time_of_day().total_microseconds() % 1000000;
    char text[16];
    std::snprintf(text, sizeof text, ".%06lldZ", static_cast<long long>(fraction));
    json.String(internal::TimestampText(time) + text);
}

// The duration in seconds and, exactly, in microseconds.
void Duration(JsonWriter& json, std::int64_t microseconds) {
    json.Key("duration");
    json.Number(static_cast<double>(microseconds) / 1e6);
    json.Key("durationMicroseconds");
    json.Number(microseconds);
}

// The members of a counts object, which the totals extend.
void CountMembers(JsonWriter& json, const OutcomeCounts& counts) {
    json.Key("tests");
    json.Number(counts.tests);
    json.Key("passed");
    json.Number(counts.passed);
    json.Key("failed");
    json.Number(counts.failed);
    json.Key("errors");
    json.Number(counts.errors);
    json.Key("unknownErrors");
    json.Number(counts.unknownErrors);
    json.Key("skipped");
    json.Number(counts.skipped);
}

void Test(JsonWriter& json, const TestResult& test) {
    json.OpenObject();
    json.Key("path");
    json.String(ToUtf8(test.path));
    json.Key("suite");
    json.String(ToUtf8(internal::SuiteName(test)));
    json.Key("name");
    json.String(ToUtf8(internal::CaseName(test)));
    json.Key("outcome");
    json.String(OutcomeName(test.outcome));
    Duration(json, internal::Microseconds(test.duration));
    json.Key("failureText");
    json.String(ToUtf8(test.failureText));
    json.Key("traceText");
    json.String(ToUtf8(test.traceText));
    // Only when they say something, so that a report of a run without them stays as it was.
    if (test.disabled) {
        json.Key("disabled");
        json.Bool(true);
    }
    if (!test.tags.empty()) {
        json.Key("tags");
        json.OpenArray();
        for (const std::string& tag : internal::TagNames(ToUtf8(test.tags))) {
            json.Element();
            json.String(tag);
        }
        json.CloseArray();
    }
    if (!test.properties.empty()) {
        json.Key("properties");
        json.OpenObject();
        for (const auto& property : test.properties) {
            json.Key(std::string(property.first));
            json.String(property.second);
        }
        json.CloseObject();
    }
    if (!test.file.empty()) {
        json.Key("file");
        json.String(test.file);
        json.Key("line");
        json.Number(static_cast<std::int64_t>(test.line));
    }
    json.CloseObject();
}

// A run, with its counts before its tests, which are therefore counted first.
void Run(JsonWriter& json, const RunResults& run, OutcomeCounts& totals) {
    OutcomeCounts counts;
    for (const TestResult& test : run.tests) {
        counts.Add(test);
    }
    totals.Add(counts);
    json.OpenObject();
    json.Key("selection");
    json.String(ToUtf8(run.selection));
    json.Key("startTime");
    StartTime(json, run.startTime);
    Duration(json, internal::Microseconds(run.totalDuration));
    json.Key("terminated");
    json.Bool(run.terminated);
    if (run.shuffled) {
        // A string: a 64-bit seed does not fit every reader's numbers.
        json.Key("seed");
        json.String(std::to_string(run.seed));
    }
    json.Key("counts");
    json.OpenObject();
    CountMembers(json, counts);
    json.CloseObject();
    json.Key("tests");
    json.OpenArray();
    for (const TestResult& test : run.tests) {
        json.Element();
        Test(json, test);
        json.ElementDone();
    }
    json.CloseArray();
    json.CloseObject();
}

}  // namespace

namespace internal {

void MakeJsonReport(RunList runs, ReportText& text) {
    JsonWriter json(text);
    OutcomeCounts totals;
    json.OpenObject();
    json.Key("schemaVersion");
    json.Number(static_cast<std::int64_t>(kSchemaVersion));
    json.Key("runs");
    json.OpenArray();
    for (const RunResults& run : runs) {
        json.Element();
        Run(json, run, totals);
    }
    json.CloseArray();
    json.Key("totals");
    json.OpenObject();
    CountMembers(json, totals);
    json.Key("runs");
    json.Number(static_cast<std::int64_t>(runs.count));
    Duration(json, totals.microseconds);
    json.CloseObject();
    json.CloseObject();
    text.Out() += '\n';
    text.End();
}

}  // namespace internal

std::string MakeJsonReport(const std::vector<RunResults>& runs) {
    internal::ReportText text;
    internal::MakeJsonReport({runs.data(), runs.size()}, text);
    return text.Take();
}

}  // namespace reports
}  // namespace zuvunittesting
