// LastRunKeeper: the results of the most recent run, built from its events.
#include "LastRun.h"

#include <utility>

namespace zuvunittesting {
namespace internal {

void LastRunKeeper::OnRunStart(const RunStartEvent& event) {
    current_ = RunResults();
    current_.selection = event.selection;
    current_.startTime = event.startTime;
    // Known when a listener wants it counted; else the results grow as the tests end.
    current_.tests.reserve(event.selectedTests);
    running_ = true;
}

void LastRunKeeper::Keep(TestResult&& result) {
    if (running_) {
        current_.tests.push_back(std::move(result));
    }
}

void LastRunKeeper::OnRunEnd(const RunEndEvent& event) {
    current_.totalDuration = event.totalDuration;
    current_.terminated = event.terminated;
    // Moved, not copied: the results of a long run are most of the memory it keeps.
    last_ = std::move(current_);
    current_ = RunResults();
    hasLastRun_ = true;
    running_ = false;
}

void LastRunKeeper::Abandon() noexcept {
    if (!running_) {
        return;
    }
    current_.terminated = true;
    last_ = std::move(current_);
    current_ = RunResults();
    hasLastRun_ = true;
    running_ = false;
}

}  // namespace internal
}  // namespace zuvunittesting
