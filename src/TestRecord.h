// What one run learns about one test case: its path, its log and its timing; and the timer guard.
#ifndef ZUVUNITTESTING_SRC_TESTRECORD_H
#define ZUVUNITTESTING_SRC_TESTRECORD_H

#include <exception>
#include <string>
#include <utility>

#include <zuvcore/UTF16Stream.h>
#include <zuvcore/UTF16String.h>
#include <zuvunittesting/TestFailure.h>
#include <boost/date_time/posix_time/posix_time_types.hpp>

namespace zuvunittesting {

// The record of one test case. Its log starts with the header line "Test: <path>" and grows by a
// timing line per StopTimer and a line per logging call, each ended by CR LF.
class TestRecord {
public:
    // Copies the path and writes the header line; not started, elapsed time zero.
    explicit TestRecord(const UTF16String& testPath);
    // The same, taking over the path's storage instead of copying it.
    explicit TestRecord(UTF16String&& testPath);
    TestRecord(const TestRecord&) = delete;
    TestRecord& operator=(const TestRecord&) = delete;

    // Reads the clock (universal time, microseconds) into the start time.
    void StartTimer();
    // Sets the elapsed time to now minus the start time and writes the timing line.
    void StopTimer();
    // The latest measurement; zero until StopTimer.
    boost::posix_time::time_duration GetElapsed() const { return elapsed; }
    // The log, which only ever grows.
    zuvcore::oUTF16StringStream& GetLog() { return log; }
    const zuvcore::oUTF16StringStream& GetLog() const { return log; }
    const UTF16String& GetTestPath() const { return testPath; }
    // Hands the path over, leaving the record's empty; for a runner that is done with the path.
    UTF16String TakeTestPath() noexcept { return std::move(testPath); }

    // Each logging call writes one line: the text and a line end, nothing before the text.
    void LogFailure(const TestFailure& failure);
    void LogError(const TestError& error);
    void LogMessage(const UTF16String& message);
    // Writes the characters up to the first NUL, one code unit per byte.
    void LogMessage(const std::string& message);
    // Writes what(), each byte widened to one code unit.
    void LogException(const std::exception& exception);

private:
    // Writes the header line into the empty log.
    void WriteHeader();

    UTF16String testPath;
    zuvcore::oUTF16StringStream log;
    boost::posix_time::ptime startTime;
    boost::posix_time::time_duration elapsed;
};

// Writes the record's whole log to out, adding nothing.
zuvcore::UTF16OutputStream& operator<<(zuvcore::UTF16OutputStream& out, const TestRecord& record);

// Times a record for the length of a scope: starts its clock when constructed, stops it (writing the
// timing line) when destroyed, also when an exception passes.
class TestTimer {
public:
    // Keeps the record's address (not owned; it outlives the timer) and starts its clock.
    explicit TestTimer(TestRecord& record);
    TestTimer(const TestTimer&) = delete;
    TestTimer& operator=(const TestTimer&) = delete;
    // Stops the record's clock. On a normal exit from the timer's scope an exception from StopTimer
    // (std::bad_alloc for the timing line) leaves the destructor; while any exception unwinds, it is
    // swallowed, since a second one would end the process.
    ~TestTimer() noexcept(false);

private:
    TestRecord* record;
};

}  // namespace zuvunittesting

#endif
