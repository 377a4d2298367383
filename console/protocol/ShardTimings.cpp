// zuvconsole's shard timings, read from a JSON report with nlohmann-json.
#include "protocol/ShardTimings.h"

#include <fstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include <zuvcore/TextConversion.h>
#include <zuvunittesting/Distributed.h>

namespace zuvconsole {

// Turns a JSON report into pairs of test path and seconds, then hands the whole list to the
// library in one last call. A file that cannot be opened, parsed or used throws before that call,
// so the library never gets half a list. A single run or test of the wrong shape is only skipped,
// and the rest still counts.
void UseShardTimings(const std::string& path) {
    const std::string shown = "--shard-timings \"" + path + "\"";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error(shown + ": cannot open the file");
    }
    // With false as the last argument, bad syntax gives a discarded value instead of an exception,
    // so the check below reports it with the same message as a wrong shape.
    const nlohmann::json report = nlohmann::json::parse(in, nullptr, false);
    if (report.is_discarded() || !report.is_object() || !report.contains("runs") || !report["runs"].is_array()) {
        throw std::runtime_error(shown + ": not a JSON report of zuvconsole (--report json:FILE writes one)");
    }
    std::vector<std::pair<zuvcore::UTF16String, double>> durations;
    for (const nlohmann::json& run : report["runs"]) {
        if (!run.is_object() || !run.contains("tests") || !run["tests"].is_array()) {
            continue;
        }
        for (const nlohmann::json& test : run["tests"]) {
            if (!test.is_object() || !test.contains("path") || !test["path"].is_string() ||
                !test.contains("duration") || !test["duration"].is_number()) {
                continue;
            }
            const std::string& testPath = test["path"].get_ref<const std::string&>();
            const double seconds = test["duration"].get<double>();
            // A negative duration counts as 0: -1.5 becomes 0.0, while 2.5 stays. A path met twice
            // is added twice, in report order.
            durations.emplace_back(zuvcore::utility::UTF8to16(testPath.data(), testPath.size(), nullptr),
                                   seconds > 0 ? seconds : 0.0);
        }
    }
    if (durations.empty()) {
        throw std::runtime_error(shown + ": the report holds no test with a duration");
    }
    zuvunittesting::SetShardDurations(std::move(durations));
}

}  // namespace zuvconsole
