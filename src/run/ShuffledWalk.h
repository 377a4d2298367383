// The run's order and reach as set by RunOrder.h, and the walk of a tree in a seeded order.
#ifndef ZUVUNITTESTING_SRC_RUN_SHUFFLEDWALK_H
#define ZUVUNITTESTING_SRC_RUN_SHUFFLEDWALK_H

#include <cstdint>

#include <zuvunittesting/TestTree.h>
#include <zuvunittesting/TestVisitor.h>

namespace zuvunittesting {
namespace internal {

// Whether runs shuffle, and with which seed; whether they take disabled tests.
bool Shuffles() noexcept;
std::uint64_t ShuffleSeed() noexcept;
bool RunsDisabled() noexcept;

// Walks suite as its Accept does (EnterSuite, the children until one answers false, LeaveSuite),
// but with the children of every suite in an order drawn from seed and the suite's full path, so
// that a suite's order does not depend on what else the tree holds or the selection takes.
bool WalkShuffled(TestSuite& suite, TestVisitor& visitor, std::uint64_t seed);

}  // namespace internal
}  // namespace zuvunittesting

#endif
