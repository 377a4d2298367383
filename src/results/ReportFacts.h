// What both report formats take from run results: suite and case names, groups, counts, times, texts.
#ifndef ZUVUNITTESTING_SRC_RESULTS_REPORTFACTS_H
#define ZUVUNITTESTING_SRC_RESULTS_REPORTFACTS_H

#include <cstdint>
#include <string>
#include <vector>

#include <zuvunittesting/RunResults.h>
#include <boost/date_time/posix_time/posix_time_types.hpp>

namespace zuvunittesting {
namespace reports {
namespace internal {

// UTF-8 of UTF-16 text; surrogate pairs are joined, each unpaired surrogate becomes U+FFFD.
std::string ToUtf8(const UTF16String& text);

// The suite of a case as reports name it: the path before the case's name, without the root's "root.";
// "root" itself for a case directly under the root (or outside every suite).
UTF16String SuiteName(const TestResult& test);

// The case's own name: its name field when path ends with "." and it, else what follows the last "."
// of path (all of path when it holds no ".").
UTF16String CaseName(const TestResult& test);

// The names of the tags in "[slow][db]" ("slow", "db"), in order.
std::vector<std::string> TagNames(const std::string& tags);

// The cases of one suite in one run, in the order they ran.
struct SuiteGroup {
    UTF16String name;
    std::vector<const TestResult*> tests;
};

// The run's cases grouped by SuiteName, the groups in the order of their first case.
std::vector<SuiteGroup> GroupBySuite(const RunResults& run);

// How many cases came out which way, and the sum of their times in microseconds.
struct OutcomeCounts {
    std::int64_t tests = 0;
    std::int64_t passed = 0;
    std::int64_t failed = 0;
    std::int64_t errors = 0;
    std::int64_t unknownErrors = 0;
    std::int64_t skipped = 0;
    std::int64_t microseconds = 0;

    void Add(const TestResult& test);
    void Add(const OutcomeCounts& other);
};

// The name of an outcome in the reports: "passed", "failed", "error", "unknownError" or "skipped".
const char* OutcomeName(TestOutcome outcome);

// The tick count of a duration in microseconds; 0 for a special value (not-a-date-time, infinities).
std::int64_t Microseconds(const boost::posix_time::time_duration& duration);

// Seconds with exactly six decimals: 0.000012, 3723.000001, -0.500000.
std::string SecondsText(std::int64_t microseconds);

// "2026-12-23T20:05:02" of a universal time (whole seconds, no zone); empty for a special value.
std::string TimestampText(const boost::posix_time::ptime& time);

// The failure text without its last line end (CR LF, or a lone LF or CR), for one-line fields.
UTF16String WithoutLastLineEnd(const UTF16String& text);

}  // namespace internal
}  // namespace reports
}  // namespace zuvunittesting

#endif
