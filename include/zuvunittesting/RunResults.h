// What a run leaves behind once it has ended: every test case that ran, with its outcome and texts.
#ifndef ZUVUNITTESTING_RUNRESULTS_H
#define ZUVUNITTESTING_RUNRESULTS_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <zuvcore/UTF16String.h>
#include <zuvunittesting/RunTime.h>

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
    Duration duration;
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
    // Where the case is defined: its source file (UTF-8, as the compiler gave it) and line, taken when
    // the results are first read; empty and 0 for a case made without the registration macros.
    std::string file;
    long line = 0;
    // The properties its body recorded (RecordProperty), key and value in UTF-8, in the order first
    // recorded; empty for none.
    std::vector<std::pair<std::string, std::string>> properties;
};

// The results of one run, in the order the tests ran.
struct RunResults {
    // The command's own words for what it selected: the path or the patterns as typed.
    UTF16String selection;
    // When the run started (universal time); not-a-date-time for a run that never started.
    Timestamp startTime;
    // The sum of the tests' elapsed times, as in the summary.
    Duration totalDuration;
    // Whether the run stopped before its end ("Test sequence terminated!").
    bool terminated = false;
    std::vector<TestResult> tests;
    // Whether the run walked in a shuffled order, and its seed (0 when not shuffled).
    bool shuffled = false;
    std::uint64_t seed = 0;
};

}  // namespace zuvunittesting

#endif
