// LastRunKeeper: the results of the most recent run, built from its events.
#include "run/LastRun.h"

#include <algorithm>
#include <new>
#include <utility>

#include "run/ShuffledWalk.h"
#include "tree/TestMarks.h"

namespace zuvunittesting {
namespace internal {

void LastRunKeeper::OnRunStart(const RunStartEvent& event) {
    current_ = Kept();
    current_.run.selection = event.selection;
    current_.run.startTime = event.startTime;
    current_.run.shuffled = Shuffles();
    current_.run.seed = current_.run.shuffled ? ShuffleSeed() : 0;
    // Known when a listener wants it counted; else the outcomes grow as the tests end.
    current_.outcomes.reserve(event.selectedTests);
    running_ = true;
}

void LastRunKeeper::Keep(TestResult& result) {
    if (!running_) {
        return;
    }
    const std::size_t index = current_.outcomes.size();
    if (!result.name.empty() || !result.failureText.empty() || !result.traceText.empty() ||
        !result.properties.empty()) {
        current_.texts.push_back(Texts{index, std::move(result.name), std::move(result.failureText),
                                       std::move(result.traceText), std::move(result.properties)});
    }
    current_.outcomes.push_back(result.outcome);
}

void LastRunKeeper::KeepRecords(std::vector<TestRecord>&& records) noexcept {
    if (running_) {
        current_.records = std::move(records);
    }
}

void LastRunKeeper::KeepDisabled(UTF16String&& testPath) {
    if (running_) {
        current_.disabled.push_back(std::move(testPath));
    }
}

void LastRunKeeper::OnRunEnd(const RunEndEvent& event) {
    current_.run.totalDuration = event.totalDuration;
    current_.run.terminated = event.terminated;
    // Moved, not copied: the results of a long run are most of the memory it keeps.
    last_ = std::move(current_);
    current_ = Kept();
    hasLastRun_ = true;
    running_ = false;
}

void LastRunKeeper::Abandon() noexcept {
    if (!running_) {
        return;
    }
    current_.run.terminated = true;
    last_ = std::move(current_);
    current_ = Kept();
    hasLastRun_ = true;
    running_ = false;
}

boost::posix_time::time_duration LastRunKeeper::LongestTest() const {
    boost::posix_time::time_duration longest;
    if (last_.spelledOut) {
        for (const TestResult& test : last_.run.tests) {
            longest = std::max(longest, static_cast<boost::posix_time::time_duration>(test.duration));
        }
    } else {
        for (const TestRecord& record : last_.records) {
            longest = std::max(longest, record.GetElapsed());
        }
    }
    return longest;
}

const RunResults& LastRunKeeper::LastRun() const {
    if (last_.spelledOut) {
        return last_.run;
    }
    // Before anything moves, so that running out of memory here leaves the compact form whole.
    const CaseSources places = CollectCaseSources();
    // The only allocation; the rest moves, so that running out of memory leaves the compact form.
    std::vector<TestResult> tests(last_.outcomes.size() + last_.disabled.size());
    for (std::size_t i = 0; i < last_.outcomes.size(); ++i) {
        TestResult& test = tests[i];
        test.outcome = last_.outcomes[i];
        if (i < last_.records.size()) {
            test.path = last_.records[i].TakeTestPath();
            test.duration = last_.records[i].GetElapsed();
        }
    }
    for (Texts& kept : last_.texts) {
        TestResult& test = tests[kept.index];
        test.name = std::move(kept.name);
        test.failureText = std::move(kept.failureText);
        test.traceText = std::move(kept.traceText);
        test.properties = std::move(kept.properties);
    }
    for (std::size_t i = 0; i < last_.disabled.size(); ++i) {
        TestResult& test = tests[last_.outcomes.size() + i];
        test.path = std::move(last_.disabled[i]);
        test.outcome = TestOutcome::kSkipped;
        test.disabled = true;
        test.failureText = u"disabled\r\n";
    }
    if (HasTestTags()) {
        for (TestResult& test : tests) {
            if (const UTF16String* tags = TestTagsOf(test.path)) {
                test.tags = *tags;
            }
        }
    }
    // Short texts that mostly fit in the strings themselves; out of memory, the results go without.
    try {
        for (TestResult& test : tests) {
            const auto found = places.find(test.path);
            if (found != places.end()) {
                test.file = found->second.file;
                test.line = found->second.line;
            }
        }
    } catch (const std::bad_alloc&) {
    }
    last_.run.tests = std::move(tests);
    last_.records = std::vector<TestRecord>();
    last_.outcomes = std::vector<TestOutcome>();
    last_.texts = std::vector<Texts>();
    last_.disabled = std::vector<UTF16String>();
    last_.spelledOut = true;
    return last_.run;
}

}  // namespace internal
}  // namespace zuvunittesting
