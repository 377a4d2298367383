// The driver's own listener: keeps the results of the most recent run after the context resets.
#ifndef ZUVUNITTESTING_SRC_RUN_LASTRUN_H
#define ZUVUNITTESTING_SRC_RUN_LASTRUN_H

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <zuvunittesting/RunResults.h>
#include <zuvunittesting/TestListener.h>

#include "run/TestRecord.h"

namespace zuvunittesting {
namespace internal {

// Builds the results of each run as its events come and, once it has ended, keeps them as the last
// run until the next run ends. A run that fails before its end (out of memory) is kept as far as it
// got, marked terminated.
//
// A run's results are kept in the compact form that the run leaves behind: its records themselves
// (path and elapsed time of every test, taken over from the runner, not copied), an outcome byte per
// test, and the texts only of the tests that have any. LastRun spells them out as RunResults the
// first time it is asked for them, so that a run nobody asks about costs no more than its records
// (bench/run.sh: heap per test).
class LastRunKeeper : public TestListener {
public:
    void OnRunStart(const RunStartEvent& event) override;
    void OnRunEnd(const RunEndEvent& event) override;
    // Takes over what a finished test's result holds beyond its record: the outcome, and the name and
    // texts when they are not empty (they are moved out of result).
    void Keep(TestResult& result);
    // Takes the run's records over, in the order the tests ran: the n-th belongs to the n-th result
    // kept (a record after the last result kept, whose test did not end, is not part of the results).
    void KeepRecords(std::vector<TestRecord>&& records) noexcept;
    // Keeps a selected case that did not run because it is disabled; the results list it, skipped,
    // after the tests that ran.
    void KeepDisabled(UTF16String&& testPath);
    // Keeps the run under way as it stands, marked terminated.
    void Abandon() noexcept;
    // Whether a run has ended since the driver was created.
    bool HasLastRun() const { return hasLastRun_; }
    // The last run's results; spells them out on the first call after a run, from the thread that
    // runs the tests (the commands' thread).
    const RunResults& LastRun() const;
    // The longest duration of a test of the last run (zero without one), without spelling it out.
    boost::posix_time::time_duration LongestTest() const;

private:
    // What a test's result holds that its record and outcome do not.
    struct Texts {
        std::size_t index;
        UTF16String name;
        UTF16String failureText;
        UTF16String traceText;
        std::vector<std::pair<std::string, std::string>> properties;
    };
    struct Kept {
        // Everything but the tests until they are spelled out.
        RunResults run;
        std::vector<TestRecord> records;
        std::vector<TestOutcome> outcomes;
        std::vector<Texts> texts;
        std::vector<UTF16String> disabled;
        bool spelledOut = false;
    };

    Kept current_;
    mutable Kept last_;
    bool hasLastRun_ = false;
    bool running_ = false;
};

}  // namespace internal
}  // namespace zuvunittesting

#endif
