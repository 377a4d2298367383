// The verdict of a test that gave itself rules (CaseRules.h), applied when its body's runs are over.
#ifndef ZUVUNITTESTING_SRC_RUN_CASEVERDICT_H
#define ZUVUNITTESTING_SRC_RUN_CASEVERDICT_H

#include <chrono>

#include <zuvunittesting/CaseRules.h>
#include <zuvunittesting/TestFailure.h>

namespace zuvunittesting {
namespace internal {

// Decides the test by its rules from its collected failures and the one that ended it (ended, or
// null): drops the failures that the rules allow (writing them to the trace stream), or adds a line
// for the rule that was broken. Called on the runner's thread while the test is still running.
void ApplyCaseRules(const CaseRules& rules, std::chrono::steady_clock::time_point started, const TestFailure* ended);

}  // namespace internal
}  // namespace zuvunittesting

#endif
