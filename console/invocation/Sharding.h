// zuvconsole's share of the tests: --shard I/N, or the distributed test runners' environment
// (TEST_TOTAL_SHARDS, TEST_SHARD_INDEX, TEST_SHARD_STATUS_FILE; GitLab's CI_NODE_INDEX, CI_NODE_TOTAL).
#ifndef ZUVCONSOLE_INVOCATION_SHARDING_H
#define ZUVCONSOLE_INVOCATION_SHARDING_H

#include <cstddef>
#include <string>

namespace zuvconsole {

// Shard index of count, 0-based.
struct Shard {
    std::size_t index = 0;
    std::size_t count = 1;
};

// Parses "I/N" (decimal, 0 <= I < N). Throws std::invalid_argument with a message for the user.
Shard ParseShard(const std::string& spec);

// The shard to take: the --shard option when given (spec not empty), else TEST_TOTAL_SHARDS and
// TEST_SHARD_INDEX when both are set, else GitLab's CI_NODE_INDEX (1-based) of CI_NODE_TOTAL when both
// are set, else all of one; only one of TEST_TOTAL_SHARDS and TEST_SHARD_INDEX set is an error. When
// TEST_SHARD_STATUS_FILE is set, touches that file, as the protocol asks of a runner that shards,
// without blocking on a FIFO or following a symbolic link. Throws std::invalid_argument for a bad
// specification or environment, and std::runtime_error when the status file is not a regular file or
// cannot be touched.
Shard ChooseShard(const std::string& spec);

}  // namespace zuvconsole

#endif
