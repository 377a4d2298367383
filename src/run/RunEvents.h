// The listeners of the process and the dispatch of a run's events to them.
#ifndef ZUVUNITTESTING_SRC_RUN_RUNEVENTS_H
#define ZUVUNITTESTING_SRC_RUN_RUNEVENTS_H

#include <cstddef>
#include <vector>

#include <zuvunittesting/TestContext.h>
#include <zuvunittesting/TestListener.h>

#include "run/LastRun.h"

namespace zuvunittesting {

class TestRecord;
namespace internal {

// The listeners, in order of addition, and the run they hear. Events go to every listener present
// when the event began; one added during an event hears the next, one removed hears nothing more. An
// exception from a listener is written to the run's trace stream as "Listener error in <event>:
// <text>" and goes no further. Add, Remove and the dispatch of every event but CheckFailed belong to
// the thread of the run; CheckFailed may come from any thread that the body started, and is
// delivered on it, one at a time.
class RunEvents {
public:
    // Adds a listener (not owned); a listener already present is not added again.
    static void Add(TestListener* listener);
    // Removes a listener; does nothing when it is not present.
    static void Remove(TestListener* listener);

    // True when a listener of the process or the driver's own is present, so that events are worth
    // forming.
    static bool Active() noexcept;
    // True when a listener of the process (not only the driver's own) is present.
    static bool HasListeners() noexcept;

    // Starts a run on context: from now on StopRun stops it and listener errors go to its trace stream.
    static void RunStart(TestContext& context, const RunStartEvent& event);
    static void SuiteStart(const UTF16String& suitePath);
    static void TestStart(const UTF16String& testPath);
    static void CheckFailed(const CheckFailureEvent& event);
    // In a worker of a parallel run: every CheckFailed goes to divert (null: to the listeners again),
    // which sends it to the process whose listeners hear it.
    static void DivertCheckFailures(void (*divert)(const CheckFailureEvent& event)) noexcept;
    static void TestBodyEnd(const UTF16String& testPath);
    static void TestSkipped(const UTF16String& testPath, const UTF16String& reason);
    // The listeners hear the result.
    static void TestEnd(TestResult& result);
    // Then the driver's keeper takes it over.
    static void KeepResult(TestResult& result);
    // True on a thread that is in a listener's call: a fatal check there ends only that call.
    static bool InListenerCall() noexcept;
    // Hands the run's records, in the order its tests ran, to the results of the run, which keep
    // their paths and times.
    static void KeepRecords(std::vector<TestRecord>&& records) noexcept;
    // Hands a selected case that did not run because it is disabled to the results of the run.
    static void KeepDisabled(UTF16String&& testPath);
    static void SuiteEnd(const UTF16String& suitePath);
    // Ends the run: the context is no longer the running one afterwards.
    static void RunEnd(const RunEndEvent& event);
    // Ends the run without its event, when it failed before its end (out of memory).
    static void AbandonRun() noexcept;

    // The context of the running run, or null.
    static TestContext* RunningContext() noexcept;

    // The driver's own listener, the last run's keeper, which hears every event first and keeps each
    // test's result; null for none.
    static void SetKeeper(LastRunKeeper* keeper) noexcept;
};

}  // namespace internal
}  // namespace zuvunittesting

#endif
