// Builders of run results for the report tests.
#ifndef ZUV_TESTS_REPORTRESULTS_H
#define ZUV_TESTS_REPORTRESULTS_H

#include <cstdint>
#include <utility>
#include <vector>

#include <zuvunittesting/RunResults.h>
#include <boost/date_time/posix_time/posix_time.hpp>

namespace zuvtest {

// One test case's result; the texts as given, the duration in microseconds.
inline zuvunittesting::TestResult Result(zuvunittesting::UTF16String path, zuvunittesting::TestOutcome outcome,
                                         std::int64_t microseconds,
                                         zuvunittesting::UTF16String failureText = zuvunittesting::UTF16String(),
                                         zuvunittesting::UTF16String traceText = zuvunittesting::UTF16String()) {
    zuvunittesting::TestResult result;
    result.path = std::move(path);
    result.outcome = outcome;
    result.duration = boost::posix_time::microseconds(microseconds);
    result.failureText = std::move(failureText);
    result.traceText = std::move(traceText);
    return result;
}

// A run that started at the time ("2026-12-23 20:05:02.000123") and holds the tests; its total
// duration is the sum of theirs.
inline zuvunittesting::RunResults MakeRun(const char* startTime, std::vector<zuvunittesting::TestResult> tests,
                                          zuvunittesting::UTF16String selection = zuvunittesting::UTF16String(),
                                          bool terminated = false) {
    zuvunittesting::RunResults run;
    run.selection = std::move(selection);
    run.startTime = boost::posix_time::time_from_string(startTime);
    run.terminated = terminated;
    for (const zuvunittesting::TestResult& test : tests) {
        run.totalDuration += test.duration;
    }
    run.tests = std::move(tests);
    return run;
}

}  // namespace zuvtest

#endif
