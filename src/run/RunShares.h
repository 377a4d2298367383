// The share of a run that a distributed test runner asks for: the run filter on top of every
// selection, and the shard dealt by duration (Distributed.h).
#ifndef ZUVUNITTESTING_SRC_RUN_RUNSHARES_H
#define ZUVUNITTESTING_SRC_RUN_RUNSHARES_H

#include <cstddef>
#include <map>
#include <memory>

#include <zuvunittesting/TestContext.h>
#include <zuvunittesting/TestTree.h>

#include "selection/TestSelection.h"

namespace zuvunittesting {
namespace internal {

// Whether SetRunFilter set patterns.
bool HasRunFilter() noexcept;
// The selection with the run filter on top (the selection itself when there is none).
std::unique_ptr<TestSelection> WithRunFilter(std::unique_ptr<TestSelection> selection);

// Whether SetShardDurations gave durations.
bool HasShardDurations() noexcept;
// The durations that SetShardDurations gave, in seconds by test path.
const std::map<UTF16String, double>& ShardDurations() noexcept;
// Of the cases that selection takes in the tree under root (after the context was set up for the run),
// the ones that the deal by duration gives shard index of count. Walks the tree once, at once.
std::unique_ptr<TestSelection> DealtByDuration(TestSuite& root, TestContext& context,
                                               std::unique_ptr<TestSelection> selection, std::size_t index,
                                               std::size_t count);

}  // namespace internal
}  // namespace zuvunittesting

#endif
