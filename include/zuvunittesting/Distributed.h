// What a distributed test runner asks of every run: a filter on top of each selection, and shards
// balanced by the durations of an earlier run.
#ifndef ZUVUNITTESTING_DISTRIBUTED_H
#define ZUVUNITTESTING_DISTRIBUTED_H

#include <utility>
#include <vector>

#include <zuvcore/UTF16String.h>

#include <zuvunittesting/Export.h>

namespace zuvunittesting {

// From the next run or listing on, every run (test.run, test.filter, test.rerun and the like) and every
// listing (test.list, test.find) takes only the cases that its own selection takes and whose display
// paths also match patterns, in the syntax of test.filter ("Suite.*:Other.Case-Suite.Slow"). Empty
// patterns (the default) add nothing. Throws std::bad_alloc. Set between runs.
ZUVUNITTESTING_API void SetRunFilter(const zuvcore::UTF16String& patterns);

// From the next run on, a sharded run (TestDriver::SetShard with a count above 1) deals its selected
// cases to the shards by duration instead of by position: longest first, each to the shard with the
// least time so far (the lower index on a tie), from durations (full test path "root.Suite.Case",
// seconds). A case without a duration counts as the mean of those given (1 s when none is given), so
// every shard of one invocation, given the same durations and tree, makes the same deal. Empty
// durations (the default) keep shards by position. Throws std::bad_alloc. Set between runs.
ZUVUNITTESTING_API void SetShardDurations(std::vector<std::pair<zuvcore::UTF16String, double>> durations);

}  // namespace zuvunittesting

#endif
