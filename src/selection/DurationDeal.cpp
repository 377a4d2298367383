// Shards balanced by time: the longest-first greedy deal, which keeps the slowest shard within 4/3 of
// the best possible.
#include "selection/DurationDeal.h"

#include <algorithm>
#include <numeric>

namespace zuvunittesting {
namespace internal {

// Replays the whole deal for every shard but keeps only the cases that land on index, so shards
// split the run without overlap only if each call gets the same cases, durations and count. count
// must be at least 1.
std::set<UTF16String> DealByDuration(const std::vector<UTF16String>& cases,
                                     const std::map<UTF16String, double>& durations, std::size_t index,
                                     std::size_t count) {
    double sum = 0;
    for (const auto& entry : durations) {
        sum += entry.second;
    }
    // The mean covers every entry given, even paths absent from cases; the empty check avoids
    // dividing by zero.
    const double unknown = durations.empty() ? 1.0 : sum / static_cast<double>(durations.size());
    std::vector<double> weights(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto found = durations.find(cases[i]);
        weights[i] = found != durations.end() ? found->second : unknown;
    }
    std::vector<std::size_t> order(cases.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Sorting indices keeps weights aligned with cases.
    std::stable_sort(order.begin(), order.end(),
                     [&weights](std::size_t a, std::size_t b) { return weights[a] > weights[b]; });
    std::vector<double> loads(count, 0.0);
    std::set<UTF16String> mine;
    for (const std::size_t i : order) {
        // Weights 5, 4, 3, 3 on two shards go to 0, 1, 1, 0, giving loads 8 and 7.
        const std::size_t shard =
            static_cast<std::size_t>(std::min_element(loads.begin(), loads.end()) - loads.begin());
        loads[shard] += weights[i];
        if (shard == index) {
            mine.insert(cases[i]);
        }
    }
    return mine;
}

}  // namespace internal
}  // namespace zuvunittesting
