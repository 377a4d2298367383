// The run filter and the shards dealt by duration that a distributed test runner asks for.
#include "run/RunShares.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <zuvunittesting/Distributed.h>

#include "run/ShuffledWalk.h"
#include "selection/DurationDeal.h"
#include "tree/TestMarks.h"
#include "tree/TestQualifier.h"

namespace zuvunittesting {
namespace internal {

namespace {

UTF16String gRunFilter;
std::map<UTF16String, double> gDurations;

// The cases that both selections take; the second is asked only about what the first takes.
class BothSelection : public TestSelection {
public:
    BothSelection(std::unique_ptr<TestSelection> first, std::unique_ptr<TestSelection> second)
        : first_(std::move(first)), second_(std::move(second)) {}
    bool Includes(TestContext& context, const UTF16String& testPath) override {
        return first_->Includes(context, testPath) && second_->Includes(context, testPath);
    }

private:
    std::unique_ptr<TestSelection> first_;
    std::unique_ptr<TestSelection> second_;
};

// The full paths of the cases that a selection takes, in tree order.
class CaseCollector : public TestQualifier {
public:
    CaseCollector(TestContext& context, TestSelection& selection) : context_(context), selection_(selection) {}
    bool VisitTestCase(TestCaseBase& testCase) override {
        UTF16String testPath = TestPathOf(NameOf(testCase));
        // A disabled case is not run, so it takes no time of its shard.
        if (selection_.Includes(context_, testPath) && (RunsDisabled() || !IsDisabledPath(testPath))) {
            cases.push_back(std::move(testPath));
        }
        return true;
    }
    std::vector<UTF16String> cases;

private:
    TestContext& context_;
    TestSelection& selection_;
};

}  // namespace

bool HasRunFilter() noexcept {
    return !gRunFilter.empty();
}

std::unique_ptr<TestSelection> WithRunFilter(std::unique_ptr<TestSelection> selection) {
    if (gRunFilter.empty()) {
        return selection;
    }
    return std::make_unique<BothSelection>(std::move(selection), std::make_unique<FilterSelection>(gRunFilter));
}

bool HasShardDurations() noexcept {
    return !gDurations.empty();
}

const std::map<UTF16String, double>& ShardDurations() noexcept {
    return gDurations;
}

std::unique_ptr<TestSelection> DealtByDuration(TestSuite& root, TestContext& context,
                                               std::unique_ptr<TestSelection> selection, std::size_t index,
                                               std::size_t count) {
    CaseCollector collector(context, *selection);
    root.Accept(collector);
    return std::make_unique<BothSelection>(std::move(selection), std::make_unique<ExactSelection>(DealByDuration(
                                                                     collector.cases, gDurations, index, count)));
}

}  // namespace internal

void SetRunFilter(const zuvcore::UTF16String& patterns) {
    internal::gRunFilter = patterns;
}

void SetShardDurations(std::vector<std::pair<zuvcore::UTF16String, double>> durations) {
    std::map<UTF16String, double> byPath;
    for (auto& entry : durations) {
        // A case that ran twice in the earlier run counts with its latest duration.
        byPath[std::move(entry.first)] = entry.second;
    }
    internal::gDurations = std::move(byPath);
}

}  // namespace zuvunittesting
