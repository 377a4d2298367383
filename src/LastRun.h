// The driver's own listener: keeps the results of the most recent run after the context resets.
#ifndef ZUVUNITTESTING_SRC_LASTRUN_H
#define ZUVUNITTESTING_SRC_LASTRUN_H

#include <zuvunittesting/RunResults.h>
#include <zuvunittesting/TestListener.h>

namespace zuvunittesting {
namespace internal {

// Builds the results of each run as its events come and, once it has ended, keeps them as the last
// run until the next run ends. A run that fails before its end (out of memory) is kept as far as it
// got, marked terminated.
class LastRunKeeper : public TestListener {
public:
    void OnRunStart(const RunStartEvent& event) override;
    void OnRunEnd(const RunEndEvent& event) override;

    // Takes a finished test's result over.
    void Keep(TestResult&& result);
    // Keeps the run under way as it stands, marked terminated.
    void Abandon() noexcept;

    // Whether a run has ended since the driver was created.
    bool HasLastRun() const { return hasLastRun_; }
    const RunResults& LastRun() const { return last_; }

private:
    RunResults current_;
    RunResults last_;
    bool hasLastRun_ = false;
    bool running_ = false;
};

}  // namespace internal
}  // namespace zuvunittesting

#endif
