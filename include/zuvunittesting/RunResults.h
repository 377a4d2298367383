// What a run leaves behind once it has ended: every test case that ran, with its outcome and texts.
#ifndef ZUVUNITTESTING_RUNRESULTS_H
#define ZUVUNITTESTING_RUNRESULTS_H

#include <cstdint>
#include <vector>

#include <zuvcore/UTF16String.h>
#include <boost/date_time/posix_time/posix_time_types.hpp>

namespace zuvunittesting {

using zuvcore::UTF16String;

// How a test case that ran came out.
enum class TestOutcome {
    kPassed,
    // A failed check (TestFailure): the run went on.
    kFailed,
    // A TestError: the run stopped.
    kError,
    // Any other exception: the run stopped.
    kUnknownError,
    // The test ended itself without passing or failing.
    kSkipped,
};

// The result of one test case in a run.
struct TestResult {
    // Its full test path, "root.Suite.Name".
    UTF16String path;
    // Its own name, the last component of path; it may hold the separator itself. When empty, the
    // reports take what follows the last "." of path (the same answer for a case with an empty name).
    UTF16String name;
    TestOutcome outcome = TestOutcome::kPassed;
    // The elapsed time of its record.
    boost::posix_time::time_duration duration;
    // The message lines of its record (failure, error or skip reason), each ended by CR LF; empty
    // for a passing test.
    UTF16String failureText;
    // What its body wrote to the trace stream between its "Running:" line and its record.
    UTF16String traceText;
    // Whether it was selected but not run because it is disabled (a "DISABLED_" name); it is then
    // kSkipped with the text "disabled", listed after the tests that ran.
    bool disabled = false;
    // Its tags as given ("[slow][db]"), taken when the results are first read; empty for none.
    UTF16String tags;
};

// The results of one run, in the order the tests ran.
struct RunResults {
    // The command's own words for what it selected: the path or the patterns as typed.
    UTF16String selection;
    // When the run started (universal time); not-a-date-time for a run that never started.
    boost::posix_time::ptime startTime;
    // The sum of the tests' elapsed times, as in the summary.
    boost::posix_time::time_duration totalDuration;
    // Whether the run stopped before its end ("Test sequence terminated!").
    bool terminated = false;
    std::vector<TestResult> tests;
    // Whether the run walked in a shuffled order, and its seed (0 when not shuffled).
    bool shuffled = false;
    std::uint64_t seed = 0;
};

}  // namespace zuvunittesting

#endif
