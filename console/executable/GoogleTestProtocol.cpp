// Bazel's test protocol on GoogleTest's command line: GoogleTest's defaults, seed, shards and warnings.
#include "executable/GoogleTestProtocol.h"

#include <cstdlib>
#include <stdexcept>

namespace zuvconsole {

// Translates the test variables of the environment into GoogleTest's terms, keeping no state
// between calls. SetProtocolDefaults overwrites the filter and output it is given, so it must run
// before the flags are parsed; an empty variable counts as unset. The shard from GoogleTestShard
// supplies the index and count with which ShardOf cuts the selected cases.
void SetProtocolDefaults(GoogleTestFlags& flags) {
    if (const char* filter = std::getenv("TESTBRIDGE_TEST_ONLY"); filter != nullptr && *filter != '\0') {
        flags.filter = filter;
    }
    if (const char* xml = std::getenv("XML_OUTPUT_FILE"); xml != nullptr && *xml != '\0') {
        flags.output = std::string("xml:") + xml;
    }
}

unsigned long GoogleTestSeedOf(unsigned long long seed) {
    constexpr unsigned long long kHighest = 99999;
    // 99999 stays 99999 and 100000 becomes 1. Zero is handled apart, as seed - 1 would wrap
    // around.
    return seed == 0 ? 0 : static_cast<unsigned long>((seed - 1) % kHighest + 1);
}

Shard GoogleTestShard(const Shard& fromProtocol) {
    const char* total = std::getenv("GTEST_TOTAL_SHARDS");
    const char* index = std::getenv("GTEST_SHARD_INDEX");
    if (total == nullptr && index == nullptr) {
        return fromProtocol;
    }
    if (total == nullptr || index == nullptr) {
        throw std::invalid_argument(std::string(total != nullptr ? "GTEST_TOTAL_SHARDS" : "GTEST_SHARD_INDEX") +
                                    " is set in the environment without " +
                                    (total != nullptr ? "GTEST_SHARD_INDEX" : "GTEST_TOTAL_SHARDS") +
                                    ": set both to run a shard, or neither");
    }
    try {
        return ParseShard(std::string(index) + "/" + total);
    } catch (const std::invalid_argument&) {
        // Thrown again so that the message names the variables the user set.
        throw std::invalid_argument(std::string("bad shard GTEST_SHARD_INDEX=") + index + " GTEST_TOTAL_SHARDS=" +
                                    total + " in the environment: give 0 <= GTEST_SHARD_INDEX < GTEST_TOTAL_SHARDS");
    }
}

std::vector<const GoogleTestCase*> ShardOf(const std::vector<const GoogleTestCase*>& selected, std::size_t index,
                                           std::size_t count) {
    std::vector<const GoogleTestCase*> shard;
    // With 7 cases, shard 1 of 3 gets positions 1 and 4. An index past the end gives an empty
    // shard; count must be at least 1, or i never advances.
    for (std::size_t i = index; i < selected.size(); i += count) {
        shard.push_back(selected[i]);
    }
    return shard;
}

std::string GoogleTestWarnings(const std::string& filter, std::size_t matched, std::size_t disabled, bool sharded) {
    std::string lines;
    if (disabled != 0) {
        lines += std::to_string(disabled) + " disabled test(s) not run (--gtest_also_run_disabled_tests runs them)\n";
    }
    // A filter that matches only disabled tests has matched something, so just the line above is
    // written.
    if (matched == 0 && !sharded) {
        lines += "the filter \"" + filter + "\" matched no test\n";
    }
    return lines;
}

}  // namespace zuvconsole
