// Rules that a test body gives its own test: how a fatal failure ends it, how many failed checks it
// expects, and a time limit. The front ends map their frameworks' decorators onto them.
#ifndef ZUVUNITTESTING_CASERULES_H
#define ZUVUNITTESTING_CASERULES_H

#include <zuvunittesting/Export.h>

namespace zuvunittesting {

// What the running test counts as passing. Failed checks are the lines it would fail with: its
// collected failures and the one that ended it.
struct CaseRules {
    enum class Expect {
        // Passes when no check failed (every test without rules).
        kPass,
        // Passes whether or not checks failed.
        kMayFail,
        // Passes only when at least one check failed.
        kShouldFail,
        // Passes only when exactly `failures` checks failed.
        kFailures,
    };
    Expect expect = Expect::kPass;
    int failures = 0;
    // Fails the test when it ran longer than this, once it has ended (it is not stopped); 0 for no limit.
    double timeoutSeconds = 0;
    // When true, a fatal failure (or an escaped exception) in a body with sections ends the whole
    // test instead of only the current run.
    bool fatalEndsTest = false;
};

// Gives the running test these rules, from the first call in its body on (later calls in the same
// test change nothing); rules must live until the test ends. A test whose failures are allowed
// passes, and its failure lines go to its trace stream as "Allowed failure: <line>"; one that broke
// its rules fails with a line saying which. Outside a test's run on its own thread: does nothing.
ZUVUNITTESTING_API void SetCaseRules(const CaseRules& rules) noexcept;

}  // namespace zuvunittesting

#endif
