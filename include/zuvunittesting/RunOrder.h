// The order and reach of runs: a seeded shuffle of the walk, and whether disabled tests run.
#ifndef ZUVUNITTESTING_RUNORDER_H
#define ZUVUNITTESTING_RUNORDER_H

#include <cstdint>

#include <zuvunittesting/Export.h>

namespace zuvunittesting {

// From the next run on, walks the children of every suite in an order drawn from seed and the
// suite's path (shuffle true), or in tree order (false, the default). One seed gives one order for
// every run of the same tree, so a rerun or a later process given the seed repeats it; listings keep
// tree order. Set between runs.
ZUVUNITTESTING_API void SetShuffle(bool shuffle, std::uint64_t seed = 0);

// Whether runs take the disabled tests too (a "DISABLED_" prefix on the case's name or on the name of
// any suite above it); by default they are not run, and the reports carry them as skipped. Set
// between runs.
ZUVUNITTESTING_API void SetRunDisabled(bool runDisabled);

}  // namespace zuvunittesting

#endif
