// What one run learns about one test case: its path, its log and its timing; and the timer guard.
#ifndef ZUVUNITTESTING_SRC_RUN_TESTRECORD_H
#define ZUVUNITTESTING_SRC_RUN_TESTRECORD_H

#include <exception>
#include <memory>
#include <string>
#include <utility>

#include <zuvcore/UTF16Stream.h>
#include <zuvcore/UTF16String.h>
#include <zuvunittesting/TestFailure.h>
#include <boost/date_time/posix_time/posix_time_types.hpp>

namespace zuvunittesting {

// The record of one test case. Its log starts with the header line "Test: <path>" and grows by a
// timing line per StopTimer and a line per logging call, each ended by CR LF.
//
// A run keeps every record until its summary, so a record holds its log in the compact form that a
// passing test needs: the header and the first timing line are written out from the path and the
// elapsed time when the log is read or printed, and only what follows them (a failure's lines, a
// second timing line) is kept as text (bench/run.sh: heap and instructions per test). Only a timing
// line in the default text is written out later; when the global locale at StopTimer changes the text
// (a Boost time facet, another decimal point), the line is kept as text, so that every line reads as
// it did when it was written.
class TestRecord {
public:
    // Copies the path; the log holds the header line; not started, elapsed time zero.
    explicit TestRecord(const UTF16String& testPath);
    // The same, taking over the path's storage instead of copying it.
    explicit TestRecord(UTF16String&& testPath) noexcept;
    TestRecord(TestRecord&&) noexcept = default;
    TestRecord& operator=(TestRecord&&) noexcept = default;
    TestRecord(const TestRecord&) = delete;
    TestRecord& operator=(const TestRecord&) = delete;
    ~TestRecord();

    // Reads the clock (universal time, microseconds) into the start time.
    void StartTimer();
    // Sets the start time elapsed before now, for a test whose body ran elsewhere for that long.
    void StartTimerAgo(const boost::posix_time::time_duration& elapsedElsewhere);
    // Sets the elapsed time to now minus the start time and adds the timing line. The first call of
    // a record whose log has only its header allocates nothing.
    void StopTimer();
    // StopTimer with the elapsed time measured elsewhere (a worker of a parallel run): reads no clock.
    void StopTimerAt(const boost::posix_time::time_duration& measured);
    // The latest measurement; zero until StopTimer.
    boost::posix_time::time_duration GetElapsed() const;
    // The whole log, which only ever grows.
    UTF16String GetLog() const;
    // The lines after the header and the first timing line: the message lines of a run's record.
    UTF16String GetMessageLines() const;
    const UTF16String& GetTestPath() const { return testPath; }
    // Hands the path over, leaving the record's empty, and takes it back; the log needs it to be
    // read or printed.
    UTF16String TakeTestPath() noexcept { return std::move(testPath); }
    void RestoreTestPath(UTF16String&& path) noexcept { testPath = std::move(path); }

    // Each logging call writes one line: the text and a line end, nothing before the text.
    void LogFailure(const TestFailure& failure);
    void LogError(const TestError& error);
    void LogMessage(const UTF16String& message);
    // Writes the characters up to the first NUL, one code unit per byte.
    void LogMessage(const std::string& message);
    // Writes what(), each byte widened to one code unit.
    void LogException(const std::exception& exception);

    // Writes the whole log to out as one formatted insertion of its text would.
    void Print(zuvcore::UTF16OutputStream& out) const;

private:
    // What the log holds beyond a header and a first timing line written out from the fields.
    struct Tail {
        // Whether the log's first timing line is the one written out from elapsed; false when a line
        // came before the first StopTimer or the facet made the line text.
        bool implicitTiming;
        zuvcore::oUTF16StringStream text;
    };

    // Whether StopTimer has been called.
    bool Timed() const;
    // The tail, made on the first line that the compact form cannot hold.
    Tail& MakeTail();
    // Appends the timing line of the elapsed time to the stream: in the default text, or in the text
    // of the global locale.
    void WriteTimingLine(zuvcore::UTF16OutputStream& out, bool defaultText) const;

    UTF16String testPath;
    boost::posix_time::ptime startTime;
    // Positive infinity until StopTimer, a value no difference of clock readings can take.
    boost::posix_time::time_duration elapsed;
    std::unique_ptr<Tail> tail;
};

// Writes the record's whole log to out, adding nothing.
zuvcore::UTF16OutputStream& operator<<(zuvcore::UTF16OutputStream& out, const TestRecord& record);

// Times a record for the length of a scope: starts its clock when constructed, stops it (writing the
// timing line) when destroyed, also when an exception passes.
class TestTimer {
public:
    // Keeps the record's address (not owned; it outlives the timer) and starts its clock; unless
    // !timing, when the timer does nothing (the record's clock is stopped elsewhere, StopTimerAt).
    explicit TestTimer(TestRecord& record, bool timing = true);
    TestTimer(const TestTimer&) = delete;
    TestTimer& operator=(const TestTimer&) = delete;
    // Stops the record's clock. On a normal exit from the timer's scope an exception from StopTimer
    // (std::bad_alloc for a timing line kept as text) leaves the destructor; while any exception
    // unwinds, it is swallowed, since a second one would end the process.
    ~TestTimer() noexcept(false);

private:
    TestRecord* record;
    bool timing;
};

}  // namespace zuvunittesting

#endif
