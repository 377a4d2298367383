// The events of a run, for reporters, progress displays and checks around each test: TestListener
// (ListenerCore.h) with every event and result defined.
#ifndef ZUVUNITTESTING_TESTLISTENER_H
#define ZUVUNITTESTING_TESTLISTENER_H

#include <cstddef>

#include <zuvcore/UTF16String.h>

#include <zuvunittesting/ListenerCore.h>
#include <zuvunittesting/RunResults.h>

namespace zuvunittesting {

// Which command started a run.
enum class RunKind {
    // "test.run PATH": every test whose full path starts with the path.
    kRun,
    // "test.filter PATTERNS": the tests whose paths match the patterns.
    kFilter,
    // "test.rerun": the tests that failed in the run before.
    kRerun,
};

// The start of a run.
struct RunStartEvent {
    RunKind kind = RunKind::kRun;
    // The path or the patterns as typed.
    UTF16String selection;
    // How many test cases the run selects (before a listener or a shard declines any).
    std::size_t selectedTests = 0;
    // Universal time.
    Timestamp startTime;
};

// A check that failed in the running test, as it happens (on the thread that made the check).
struct CheckFailureEvent {
    // The full path of the running test.
    UTF16String testPath;
    // The failure's whole description, "; file: ...; line: ...; function: ..." included.
    UTF16String text;
    // The source file and line of the check (UTF-8 file name as the compiler gave it). The text lies in
    // the module that made the check and stays valid while that module is loaded; the event's other
    // texts, like the event itself, only during the call.
    const char* file = "";
    long line = 0;
    // True for a check that ends the test (ZUV_REQUIRE..., ZUV_FAIL), false for one that goes on.
    bool fatal = false;
};

}  // namespace zuvunittesting

#endif
