// The workers of a parallel run: the walk of a run's selected cases in order, and a worker's life.
#ifndef ZUVUNITTESTING_SRC_RUN_FANOUTWORKER_H
#define ZUVUNITTESTING_SRC_RUN_FANOUTWORKER_H

#include <sys/types.h>

#include <cstddef>
#include <vector>

#include <zuvunittesting/TestContext.h>
#include <zuvunittesting/TestTree.h>

#include "tree/TestQualifier.h"

namespace zuvunittesting {
namespace internal {

class TestSelection;

namespace wire {
struct ResultRing;
}

// Walks the cases that a run would run (selected, and not disabled unless disabled ones run), in the
// run's order (shuffled when runs are), numbering them from 0 exactly as the runner meets them.
class SelectedCases : public TestQualifier {
public:
    // selection: not owned; null for the context's own selection by path, as in TestRunner.
    SelectedCases(TestContext& context, TestSelection* selection) : context_(context), selection_(selection) {}

    bool EnterSuite(TestSuite& suite) override;
    bool VisitTestCase(TestCaseBase& testCase) override;
    bool LeaveSuite(TestSuite& suite) override;

    // Walks the tree from root in the run's order.
    void Walk(TestSuite& root);
    std::size_t Count() const { return number_; }
    // Makes the next walk start again from the first case.
    void Rewind() {
        number_ = 0;
        visit_ = 0;
        ended_ = false;
    }
    // Keeps in plan, for each case the walk visits, whether it runs (not owned; null for none).
    void RecordPlan(std::vector<bool>* plan) { record_ = plan; }
    // Takes the cases to run from a plan that a walk in the same order recorded, instead of asking
    // the selection: a case that Skips is passed over without its path (not owned; null for none).
    void FollowPlan(const std::vector<bool>* plan) { plan_ = plan; }

protected:
    // A case to run, number-th of the walk, depth suites deep (the root is 1); false ends the walk.
    // testPath lasts until the next case.
    virtual bool OnCase(TestCaseBase& testCase, const UTF16String& testPath, std::size_t number, std::size_t depth);
    // The walk has left a suite and depth suites remain open.
    virtual void OnLeave(std::size_t depth);
    // Whether OnCase of the number-th case would do nothing but answer true (FollowPlan).
    virtual bool Skips(std::size_t /*number*/) const { return false; }

    TestContext& context_;

private:
    TestSelection* selection_;
    // The path of the case being visited, its storage kept from case to case: each worker walks every
    // case of the run.
    UTF16String testPath_;
    std::size_t number_ = 0;
    // How many cases the walk has visited, selected or not.
    std::size_t visit_ = 0;
    std::size_t depth_ = 0;
    bool ended_ = false;
    std::vector<bool>* record_ = nullptr;
    const std::vector<bool>* plan_ = nullptr;
};

// The same walk, keeping where each run of cases that share a suite begins: the number of its first
// case, in the walk's order.
class SuiteStarts : public SelectedCases {
public:
    using SelectedCases::SelectedCases;
    bool EnterSuite(TestSuite& suite) override {
        boundary_ = true;
        return SelectedCases::EnterSuite(suite);
    }
    bool LeaveSuite(TestSuite& suite) override {
        boundary_ = true;
        return SelectedCases::LeaveSuite(suite);
    }
    std::vector<std::size_t> starts;

protected:
    bool OnCase(TestCaseBase& /*testCase*/, const UTF16String& /*testPath*/, std::size_t number,
                std::size_t /*depth*/) override {
        if (boundary_) {
            starts.push_back(number);
            boundary_ = false;
        }
        return true;
    }

private:
    bool boundary_ = true;
};

// The descriptors of one worker, as the parent made them for it.
struct WorkerEnds {
    int commands;  // reads the ranges of tests it is given
    int results;   // writes its requests and results
    int output;    // becomes its standard output
    int errors;    // becomes its standard error
    // The entries of its results, shared with the parent.
    wire::ResultRing* ring;
};

// In a worker just forked from parent: runs the tests it is given, as they are given, sends their
// results, and ends the process with _exit once it is told there is no more or a test stopped the run.
// plan: the parent's record of which visited cases run (SelectedCases::FollowPlan), or null.
[[noreturn]] void RunWorker(TestSuite& root, TestContext& context, TestSelection* selection,
                            const std::vector<bool>* plan, const WorkerEnds& ends, pid_t parent) noexcept;

}  // namespace internal
}  // namespace zuvunittesting

#endif
