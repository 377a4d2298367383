// The parent's side of a parallel run, handing out: which cases go to a worker that asks for more.
#include <sys/socket.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "run/FanOut.h"

namespace zuvunittesting {
namespace internal {

namespace {

double Now() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace

std::size_t FanOut::BatchSize() const {
    if (reported_ == 0) {
        return 1;
    }
    // A quarter of an even share of the time that remains, between 2 ms and 50 ms of tests at a time
    // (guided self-scheduling): cheap tests cost a message per batch, not per test, each message's
    // round trip is paid seldom while much remains, and the last batches still come out even
    // (bench/parallel_bench.py: Uneven, Trivial). No batch is longer than a worker's ring.
    const double average = std::max(1.0, reportedMicros_ / static_cast<double>(reported_));
    const double remaining = static_cast<double>(count_ - cursor_) * average;
    const double target = std::min(50000.0, std::max(2000.0, remaining / (4.0 * static_cast<double>(jobs_))));
    std::size_t size = std::min<std::size_t>(512, std::max<std::size_t>(1, static_cast<std::size_t>(target / average)));
    const std::size_t share = std::max<std::size_t>(1, (count_ - cursor_) / (2 * jobs_));
    return std::min(size, share);
}

void FanOut::HandOutFirst(std::vector<std::size_t> numbers) {
    numbers.erase(std::remove_if(numbers.begin(), numbers.end(), [this](std::size_t n) { return n >= count_; }),
                  numbers.end());
    early_.assign(numbers.empty() ? 0 : count_, false);
    for (const std::size_t number : numbers) {
        early_[number] = true;
    }
    first_ = std::move(numbers);
    firstNext_ = 0;
}

void FanOut::ProbeSuites(std::vector<std::size_t> suiteStarts) {
    suiteStarts.erase(
        std::remove_if(suiteStarts.begin(), suiteStarts.end(), [this](std::size_t n) { return n >= count_; }),
        suiteStarts.end());
    if (suiteStarts.empty() || suiteStarts.front() != 0) {
        suiteStarts.insert(suiteStarts.begin(), 0);
    }
    suiteStarts_ = std::move(suiteStarts);
    promotedTo_.assign(suiteStarts_.size(), 0);
    early_.assign(count_, false);
    first_.clear();
    firstNext_ = 0;
    if (suiteStarts_.size() < 2) {
        return;
    }
    // Of many suites, a spread: every probe costs a message of its own.
    const std::size_t most = 16 * jobs_;
    const std::size_t step = (suiteStarts_.size() + most - 1) / most;
    for (std::size_t i = 0; i < suiteStarts_.size(); i += step) {
        first_.push_back(suiteStarts_[i]);
        early_[suiteStarts_[i]] = true;
    }
}

void FanOut::Reported(std::size_t number, std::int64_t micros) {
    if (static_cast<double>(micros) >= kSlowSeconds * 1e6) {
        // A slow case goes out alone, and its time would make the batches of the quick ones too small.
        Promote(number);
        return;
    }
    reportedMicros_ += static_cast<double>(std::max<std::int64_t>(0, micros));
    ++reported_;
}

void FanOut::Promote(std::size_t number) {
    if (suiteStarts_.empty() || number >= count_) {
        return;
    }
    const std::size_t suite =
        static_cast<std::size_t>(std::upper_bound(suiteStarts_.begin(), suiteStarts_.end(), number) -
                                 suiteStarts_.begin()) -
        1;
    const std::size_t end = suite + 1 < suiteStarts_.size() ? suiteStarts_[suite + 1] : count_;
    // A few at a time: a slow case among many quick ones sends out few of them one by one.
    std::size_t from = std::max({number + 1, promotedTo_[suite], cursor_});
    const std::size_t to = std::min(end, from + 4 * jobs_);
    std::vector<std::size_t> numbers;
    for (; from < to; ++from) {
        if (!early_[from]) {
            early_[from] = true;
            numbers.push_back(from);
        }
    }
    promotedTo_[suite] = std::max(promotedTo_[suite], to);
    if (!numbers.empty()) {
        std::reverse(numbers.begin(), numbers.end());
        promoted_.push_back(std::move(numbers));
    }
}

bool FanOut::NextPromoted(std::size_t& number) {
    if (promoted_.empty()) {
        return false;
    }
    // The suites found slow take turns: which of their cases are the long ones is not known.
    promotedTurn_ %= promoted_.size();
    std::vector<std::size_t>& numbers = promoted_[promotedTurn_];
    number = numbers.back();
    numbers.pop_back();
    if (numbers.empty()) {
        promoted_.erase(promoted_.begin() + static_cast<std::ptrdiff_t>(promotedTurn_));
    } else {
        ++promotedTurn_;
    }
    return true;
}

void FanOut::HandOut(Worker& worker) {
    std::uint64_t range[2] = {0, 0};
    std::size_t promotedNumber = 0;
    while (!early_.empty() && cursor_ < count_ && early_[cursor_]) {
        ++cursor_;
    }
    if (worker.takenBegin < worker.takenEnd) {
        range[0] = worker.takenBegin;
        range[1] = worker.takenEnd;
        worker.takenBegin = worker.takenEnd = 0;
    } else if (!context_.ShouldStop() && NextPromoted(promotedNumber)) {
        range[0] = promotedNumber;
        range[1] = promotedNumber + 1;
    } else if (firstNext_ < first_.size() && !context_.ShouldStop()) {
        range[0] = first_[firstNext_++];
        range[1] = range[0] + 1;
    } else if (cursor_ < count_ && !context_.ShouldStop()) {
        std::size_t end = std::min(count_, cursor_ + BatchSize());
        if (!early_.empty()) {
            // A range ends before a case that went out first.
            end = static_cast<std::size_t>(std::find(early_.begin() + static_cast<std::ptrdiff_t>(cursor_) + 1,
                                                     early_.begin() + static_cast<std::ptrdiff_t>(end), true) -
                                           early_.begin());
        }
        range[0] = cursor_;
        range[1] = end;
        cursor_ = end;
    } else {
        worker.done = true;
    }
    worker.next = static_cast<std::size_t>(range[0]);
    worker.end = static_cast<std::size_t>(range[1]);
    worker.testStart = Now();
    // A worker that is gone is seen by its end, and the send's failure changes nothing.
    const ssize_t sent = ::send(worker.commands, range, sizeof range, MSG_NOSIGNAL);
    static_cast<void>(sent);
}

}  // namespace internal
}  // namespace zuvunittesting
