// The state of one listing or run: selection by path, stop and verbose flags, results, total time.
#ifndef ZUVUNITTESTING_TESTCONTEXT_H
#define ZUVUNITTESTING_TESTCONTEXT_H

#include <atomic>
#include <set>
#include <vector>

#include <zuvcore/UTF16Stream.h>
#include <zuvcore/UTF16String.h>
#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <zuvunittesting/Export.h>

namespace zuvunittesting {

using zuvcore::UTF16String;

// The context of one listing or run. It never owns its trace stream. Copies share the trace stream
// and copy everything else. Not thread-safe, but for the stop flag: one thread uses a context at a
// time, while Stop and ShouldStop may be called from any thread (a host's watchdog).
class ZUVUNITTESTING_API TestContext {
public:
    // Nothing selected, both flags false, no results, zero total, no trace stream.
    TestContext();
    TestContext(const TestContext& other);
    TestContext& operator=(const TestContext& other);
    ~TestContext();

    // Adds a path pattern to the selection. A pattern that does not begin with "root" is stored as
    // "root." followed by the pattern. A pattern already selected is stored once.
    void Specify(const UTF16String& path);

    // True when a selected pattern is a prefix of the (non-empty) full test path, comparing code unit
    // by code unit with A to Z folded to a to z on both sides.
    bool IncludesTest(const UTF16String& path);

    // Sets the stop flag, which stays set until Reset.
    void Stop();
    bool ShouldStop() const { return stop_.load(std::memory_order_relaxed); }
    void SetVerbose(bool verbose);
    bool IsVerbose() const { return verbose_; }

    // Remembers the stream that every report goes to; the caller keeps it alive while it is set.
    void SetTraceOut(zuvcore::UTF16OutputStream& stream);
    // The stream set by SetTraceOut. Throws std::logic_error when no stream has been set.
    zuvcore::UTF16OutputStream& TraceOut() const;
    bool HasTraceOut() const { return traceOut_ != nullptr; }

    void AddPassedTest(const UTF16String& path);
    void AddFailedTest(const UTF16String& path);
    // Adds to the total under time_duration arithmetic, special values included.
    void AddDuration(const boost::posix_time::time_duration& duration);

    // Clears the selection, both flags, the results and the total; keeps the trace stream.
    void Reset();

    // Writes the run summary (total time, counts, failed paths) to the trace stream. Throws
    // std::logic_error when no stream has been set, before anything is written.
    void Summary() const;

    const std::set<UTF16String>& GetSelectedPaths() const { return selectedPaths_; }
    const std::vector<UTF16String>& GetPassedTests() const { return passedTests_; }
    const std::vector<UTF16String>& GetFailedTests() const { return failedTests_; }
    const boost::posix_time::time_duration& GetTotalDuration() const { return totalDuration_; }

private:
    // The runner withdraws a pass that a failure after the body has overtaken.
    friend class TestRunner;

    std::set<UTF16String> selectedPaths_;
    zuvcore::UTF16OutputStream* traceOut_;
    // Atomic, as large as a bool: set from any thread, read by the run's.
    std::atomic<bool> stop_;
    bool verbose_;
    std::vector<UTF16String> passedTests_;
    std::vector<UTF16String> failedTests_;
    boost::posix_time::time_duration totalDuration_;
};

}  // namespace zuvunittesting

#endif
