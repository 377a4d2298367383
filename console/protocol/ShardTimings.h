// zuvconsole's --shard-timings: shards balanced by the durations of an earlier run's JSON report.
#ifndef ZUVCONSOLE_PROTOCOL_SHARDTIMINGS_H
#define ZUVCONSOLE_PROTOCOL_SHARDTIMINGS_H

#include <string>

namespace zuvconsole {

// Reads the durations of every test in the JSON report at path (as --report json:FILE or test.report
// json writes it; a test that ran twice counts with its latest duration) and has sharded runs deal
// their tests by them (zuvunittesting::SetShardDurations). Throws std::runtime_error with a message for
// the user when the file cannot be read or holds no such report.
void UseShardTimings(const std::string& path);

}  // namespace zuvconsole

#endif
