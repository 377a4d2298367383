// TestListener, AddListener and RemoveListener with the events of a run declared (RunEndEvent
// defined): for a listener that takes the paths by reference without reading them, such as a check
// around each test, or reads only the end of a run, without the standard <string> and <vector>.
// TestListener.h defines every event and result.
#ifndef ZUVUNITTESTING_LISTENERCORE_H
#define ZUVUNITTESTING_LISTENERCORE_H

#include <cstddef>

#include <zuvcore/UTF16StringFwd.h>

#include <zuvunittesting/Export.h>
#include <zuvunittesting/RunTime.h>

namespace zuvunittesting {

using zuvcore::UTF16String;

// Defined in TestListener.h (the events) and RunResults.h (TestResult).
struct RunStartEvent;
struct CheckFailureEvent;
struct TestResult;

// The end of a run.
struct RunEndEvent {
    // Tests run (passed and failed) and failed, as the summary counts them.
    std::size_t testsRun = 0;
    std::size_t testsFailed = 0;
    // The sum of the tests' elapsed times.
    Duration totalDuration;
    // Whether the run stopped before its end.
    bool terminated = false;
    // Failed checks from threads whose test was not running (a thread that outlived its test), since
    // the run before ended; each was written to standard error as a stray failure. A host counts
    // them as failures of this run.
    std::size_t strayFailures = 0;
};

// Receives the events of every run while it is added to the driver (AddListener below, or
// TestDriver::AddListener). Each operation does nothing by default; override those you need.
// Listeners run on the thread of the run, in the order they were added, at these moments:
//   OnRunStart     after the heading, before the first test;
//   OnSuiteStart   before the first selected test of a suite (outermost suite first);
//   OnTestStart    after the test's "Running:" line, before its body;
//   OnCheckFailed  when a check fails, on the thread that made the check;
//   OnTestBodyEnd  when the body has returned (or skipped itself), before the test's outcome is
//                  decided: non-fatal checks made here (ZUV_CHECK...) count for the test, which makes
//                  checks around every test (a leak check) a listener;
//   OnTestSkipped  when the body skips itself (ZUV_SKIP);
//   OnTestEnd      after the body, before the test's record is printed;
//   OnSuiteEnd     when the walk leaves a suite that had an OnSuiteStart;
//   OnRunEnd       after the summary has been written.
// An exception that leaves an operation is reported on the trace stream; it changes nothing in the
// run's results and the other listeners still hear the event. Listeners are not owned: remove one
// before it is destroyed.
// Lifetimes: every event, text and result is lent for the call alone (the library reuses or moves
// them right after it returns); copy what you keep. The one exception is CheckFailureEvent::file.
class ZUVUNITTESTING_API TestListener {
public:
    TestListener() = default;
    TestListener(const TestListener&) = default;
    TestListener& operator=(const TestListener&) = default;
    virtual ~TestListener();

    // event and its selection: valid during the call only.
    virtual void OnRunStart(const RunStartEvent& event);
    // suitePath is the suite's full path, for example "root.Outer.Inner"; valid during the call only.
    virtual void OnSuiteStart(const UTF16String& suitePath);
    // testPath: the test's full path, valid during the call only.
    virtual void OnTestStart(const UTF16String& testPath);
    // event and its testPath and text: valid during the call only (made for it on the checking
    // thread); event.file as long as the module that made the check is loaded.
    virtual void OnCheckFailed(const CheckFailureEvent& event);
    // testPath: valid during the call only.
    virtual void OnTestBodyEnd(const UTF16String& testPath);
    // testPath and reason: valid during the call only.
    virtual void OnTestSkipped(const UTF16String& testPath, const UTF16String& reason);
    // The result's traceText holds what the body wrote to the trace stream. result and its texts are
    // valid during the call only: the library moves the texts away once it returns (after the run,
    // TestDriver::GetLastRun holds them).
    virtual void OnTestEnd(const TestResult& result);
    // suitePath: valid during the call only.
    virtual void OnSuiteEnd(const UTF16String& suitePath);
    // event: valid during the call only.
    virtual void OnRunEnd(const RunEndEvent& event);

protected:
    // Asks the current run to stop after the test that is running, as a body's TestContext::Stop
    // does: the run ends with "Test sequence terminated!" and its summary. Does nothing outside a run.
    // Safe from any thread (a host's watchdog): a call that meets the end of a run stops that run or
    // nothing, never the next one.
    static void StopRun();
};

// Adds a listener (not owned) to hear the events of every run, and removes one, exactly as
// TestDriver::AddListener and TestDriver::RemoveListener do: adding one twice adds it once, a removed
// one hears nothing more, both work whether or not a driver exists, and a listener must be removed
// before it is destroyed. For a file that defines and adds a listener with this header alone, without
// the driver's header and the tree, the context and Boost that it brings.
ZUVUNITTESTING_API void AddListener(TestListener* listener);
ZUVUNITTESTING_API void RemoveListener(TestListener* listener);

}  // namespace zuvunittesting

#endif
