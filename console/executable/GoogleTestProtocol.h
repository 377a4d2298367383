// Bazel's test protocol on GoogleTest's command line: what GoogleTest itself takes from it, the rest as
// the console takes it.
#ifndef ZUVCONSOLE_EXECUTABLE_GOOGLETESTPROTOCOL_H
#define ZUVCONSOLE_EXECUTABLE_GOOGLETESTPROTOCOL_H

#include <cstddef>
#include <string>
#include <vector>

#include "executable/GoogleTestCases.h"
#include "executable/GoogleTestFlags.h"
#include "invocation/Sharding.h"

namespace zuvconsole {

// GoogleTest's defaults from the protocol, set before the GTEST_* variables and the flags are read so
// that those win, as in GoogleTest: TESTBRIDGE_TEST_ONLY is the filter, XML_OUTPUT_FILE the output
// ("xml:PATH").
void SetProtocolDefaults(GoogleTestFlags& flags);

// GoogleTest's seed (1 to 99999) of TEST_RANDOM_SEED: a seed in that range as it is, a larger one
// folded into it, 0 kept (a seed from the clock).
unsigned long GoogleTestSeedOf(unsigned long long seed);

// GoogleTest's own shard, GTEST_SHARD_INDEX of GTEST_TOTAL_SHARDS (which Bazel also sets), when both are
// set; else the shard of Bazel's or GitLab's variables, given. Throws std::invalid_argument with a
// message for the user when only one of the two is set or they are no shard.
Shard GoogleTestShard(const Shard& fromProtocol);

// The cases of shard index of count (0-based): every count-th of the selected cases from the index-th
// on, in their order, as GoogleTest deals its shards.
std::vector<const GoogleTestCase*> ShardOf(const std::vector<const GoogleTestCase*>& selected, std::size_t index,
                                           std::size_t count);

// The lines of TEST_WARNINGS_OUTPUT_FILE for one invocation: disabled tests that the filter matched and
// that were not run; a filter that matched no test (not told of a shard, which may be empty).
std::string GoogleTestWarnings(const std::string& filter, std::size_t matched, std::size_t disabled, bool sharded);

}  // namespace zuvconsole

#endif
