// The fixed runs whose reports the consumer checks read: every outcome, nested and repeated suites,
// a case that ran twice, and texts that need escaping.
#ifndef ZUV_TESTS_REPORTS_SAMPLERUNS_H
#define ZUV_TESTS_REPORTS_SAMPLERUNS_H

#include <vector>

#include <zuvunittesting/RunResults.h>

namespace zuvtest {

// Two runs; tests/reports/check_junit.py and check_json.py expect exactly these facts.
std::vector<zuvunittesting::RunResults> SampleRuns();

}  // namespace zuvtest

#endif
