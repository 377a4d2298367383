// Set-up and tear-down around parts of a run: the registered environments around the whole run, a
// fixture's suite hooks around its selected tests.
#ifndef ZUVUNITTESTING_SRC_RUN_RUNSCOPES_H
#define ZUVUNITTESTING_SRC_RUN_RUNSCOPES_H

#include <cstddef>
#include <exception>
#include <vector>

#include <zuvunittesting/Environment.h>
#include <zuvunittesting/FixtureCases.h>
#include <zuvunittesting/TestContext.h>
#include <zuvunittesting/TestTree.h>

namespace zuvunittesting {
namespace internal {

// The suite hooks of a case, known while the case lives (the helpers' suites attach their cases'
// hooks when they build them and detach them when the case is deleted).
void AttachSuiteHooks(const TestCaseBase& testCase, const registration::SuiteHooks& hooks);
void DetachSuiteHooks(const TestCaseBase& testCase) noexcept;
// Whether an environment is registered or a case has suite hooks: a run with neither has no scopes.
bool AnyRunScopes() noexcept;

// What a set-up that failed leaves for every test it covers, in place of the test's body.
struct SetUpFailure {
    // The failures of its non-fatal checks, in order.
    std::vector<UTF16String> lines;
    // What ended it: a TestFailure (a fatal check, or a standard exception described as one), a
    // TestError or another exception; null when it returned.
    std::exception_ptr ended;
    bool skipped = false;
    UTF16String skipReason;

    bool Failed() const noexcept { return !lines.empty() || ended != nullptr || skipped; }
    // Gives the running test the set-up's failures and throws what ended it, or skips the test as the
    // set-up skipped itself. Called by the runner where the test's body would run.
    void Replay(TestContext& context) const;
};

// The scopes of one run, opened at the first selected test that needs each and closed, in reverse
// order, when the walk leaves the suite they belong to (the environments: the root). Runs every
// set-up and tear-down on the calling thread; tear-down failures are stray failures (standard error,
// counted for the run's end).
class RunScopes {
public:
    RunScopes() = default;
    RunScopes(const RunScopes&) = delete;
    RunScopes& operator=(const RunScopes&) = delete;
    // Tears down whatever is still set up, as when the walk leaves the root.
    ~RunScopes();

    // Before the run's first selected test: sets up the environments, once.
    void EnterRun();
    // Before a selected case, depth suites deep (the root is 1): sets up its fixture's suite hooks
    // unless they are up already. Returns what stands in for the case's body, or null to run it.
    const SetUpFailure* EnterCase(const TestCaseBase& testCase, std::size_t depth);
    // The walk has left a suite and depth suites remain open: tears down the hooks of the suites
    // left, and at 0 the environments.
    void Leave(std::size_t depth) noexcept;

private:
    struct OpenHooks {
        const registration::SuiteHooks* hooks;
        std::size_t depth;
        SetUpFailure failure;
    };

    bool runEntered_ = false;
    // The environments whose SetUp was called, the one that failed included, in order.
    std::vector<Environment*> environmentsUp_;
    SetUpFailure environmentFailure_;
    std::vector<OpenHooks> open_;
};

}  // namespace internal
}  // namespace zuvunittesting

#endif
