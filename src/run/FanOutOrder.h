// The order in which a parallel run hands out its cases: the ones known to be slow first.
#ifndef ZUVUNITTESTING_SRC_RUN_FANOUTORDER_H
#define ZUVUNITTESTING_SRC_RUN_FANOUTORDER_H

#include <cstddef>
#include <vector>

#include <zuvunittesting/RunResults.h>
#include <zuvunittesting/TestContext.h>
#include <zuvunittesting/TestTree.h>

namespace zuvunittesting {
namespace internal {

class TestSelection;

// The numbers of the cases that selection takes in the walk from root (as SelectedCases numbers them)
// whose durations are known to be long, longest first: known from the durations given for shards
// (SetShardDurations), else from lastRun (null when there is none). Long is at least 2 ms and at least
// four times the median of the known durations, so that a run of equal tests keeps its order. Empty
// when nothing is known.
std::vector<std::size_t> SlowCasesFirst(TestSuite& root, TestContext& context, TestSelection* selection,
                                        const RunResults* lastRun);

}  // namespace internal
}  // namespace zuvunittesting

#endif
