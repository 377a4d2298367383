// The slow cases of a parallel run, found by the durations of an earlier run, to go out first.
#include "run/FanOutOrder.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "run/FanOutWorker.h"
#include "run/RunShares.h"

namespace zuvunittesting {
namespace internal {

namespace {

using PathView = std::u16string_view;

// The view borrows the characters of path, so the string must stay alive and unchanged for as long
// as the view serves as a key or for a lookup.
PathView ViewOf(const UTF16String& path) {
    return PathView(path.data(), path.size());
}

// Collects the known durations of the walk's cases by number.
class KnownDurations : public SelectedCases {
public:
    KnownDurations(TestContext& context, TestSelection* selection, const std::unordered_map<PathView, double>& lastRun)
        : SelectedCases(context, selection), lastRun_(lastRun) {}

    std::vector<std::pair<double, std::size_t>> known;

protected:
    // Returns true even for a case without a known duration: a false would end the walk and lose
    // the durations of the cases behind it.
    bool OnCase(TestCaseBase& /*testCase*/, const UTF16String& testPath, std::size_t number,
                std::size_t /*depth*/) override {
        const std::map<UTF16String, double>& given = ShardDurations();
        const auto fromGiven = given.find(testPath);
        if (fromGiven != given.end()) {
            known.emplace_back(fromGiven->second, number);
            return true;
        }
        const auto fromLast = lastRun_.find(ViewOf(testPath));
        if (fromLast != lastRun_.end()) {
            known.emplace_back(fromLast->second, number);
        }
        return true;
    }

private:
    // Held by reference, so the map must outlive the walk.
    const std::unordered_map<PathView, double>& lastRun_;
};

}  // namespace

std::vector<std::size_t> SlowCasesFirst(TestSuite& root, TestContext& context, TestSelection* selection,
                                        const RunResults* lastRun) {
    // The keys point into the paths of lastRun->tests, which spares a copy of each path; lastRun
    // must not change during the call.
    std::unordered_map<PathView, double> last;
    if (lastRun != nullptr) {
        last.reserve(lastRun->tests.size());
        for (const TestResult& test : lastRun->tests) {
            if (!test.disabled) {
                // A case that ran twice counts with its latest duration.
                last[ViewOf(test.path)] = static_cast<double>(test.duration.total_microseconds()) / 1e6;
            }
        }
    }
    // Without a duration from either source the walk could find none, so it is spared.
    if (last.empty() && !HasShardDurations()) {
        return {};
    }
    KnownDurations walk(context, selection, last);
    walk.Walk(root);
    std::vector<std::pair<double, std::size_t>>& known = walk.known;
    if (known.empty()) {
        return {};
    }
    // A copy, because nth_element reorders what it is given and known must keep the walk's order
    // for the stable sort below.
    std::vector<double> durations;
    durations.reserve(known.size());
    for (const auto& entry : known) {
        durations.push_back(entry.first);
    }
    // Puts only the middle value in its place, which is all the median needs; for an even count it
    // is the upper of the two middle ones.
    std::nth_element(durations.begin(), durations.begin() + static_cast<std::ptrdiff_t>(durations.size() / 2),
                     durations.end());
    // In seconds: for 0.001, 0.001 and 0.010 the median is 0.001 and the limit 0.004, so only the
    // last case stays. For a median of 0.0001 the limit is 0.002, not 0.0004.
    const double slow = std::max(0.002, 4 * durations[durations.size() / 2]);
    // A duration equal to the limit stays, and the remaining entries keep their order.
    known.erase(std::remove_if(known.begin(), known.end(), [slow](const auto& entry) { return entry.first < slow; }),
                known.end());
    // Longest first; equal ones in the walk's order.
    std::stable_sort(known.begin(), known.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // Empty too when durations are known but none reaches the limit.
    std::vector<std::size_t> numbers;
    numbers.reserve(known.size());
    for (const auto& entry : known) {
        numbers.push_back(entry.second);
    }
    return numbers;
}

}  // namespace internal
}  // namespace zuvunittesting
