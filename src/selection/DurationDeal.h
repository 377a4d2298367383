// The deal of a run's cases to shards by their durations: longest first, each to the least loaded shard.
#ifndef ZUVUNITTESTING_SRC_SELECTION_DURATIONDEAL_H
#define ZUVUNITTESTING_SRC_SELECTION_DURATIONDEAL_H

#include <cstddef>
#include <map>
#include <set>
#include <vector>

#include <zuvcore/UTF16String.h>

namespace zuvunittesting {
namespace internal {

using zuvcore::UTF16String;

// The cases (full test paths, in tree order) that shard index of count takes when durations (seconds
// by full path) deal them: longest first (tree order among equals), each to the shard with the least
// time so far (the lower index among equals); a case without a duration counts as the mean of the
// durations given (1 s when none is). The same inputs give the same deal in every process.
std::set<UTF16String> DealByDuration(const std::vector<UTF16String>& cases,
                                     const std::map<UTF16String, double>& durations, std::size_t index,
                                     std::size_t count);

}  // namespace internal
}  // namespace zuvunittesting

#endif
