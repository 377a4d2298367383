// Dispatch of a run's events to the listeners, each in its own protected call.
#include "run/RunEvents.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <zuvcore/TextConversion.h>
#include <zuvunittesting/LineEnd.h>
#include <zuvunittesting/TestFailure.h>

#include "run/RunningTest.h"

namespace zuvunittesting {
namespace internal {

namespace {

struct Listeners {
    // Null entries are listeners removed during an event, dropped once no event is under way.
    std::vector<TestListener*> entries;
    LastRunKeeper* driverListener = nullptr;
    int dispatching = 0;
    // Whether a listener was removed during the events under way, leaving a null entry.
    bool removedDuringDispatch = false;
    // Guards entries against a check failing on another thread while the run's thread changes them.
    std::mutex mutex;
    std::atomic<TestContext*> running{nullptr};
    // Callers of StopRun inside their use of running; the end of a run waits for them, so that a stop
    // from another thread lands on that run or on none (the context is reset right after).
    std::atomic<int> stoppers{0};
};

Listeners& TheListeners() {
    static Listeners listeners;
    return listeners;
}

// No run is running from now on, and no StopRun still holds the context of the one that ended.
void EndRunning() noexcept {
    Listeners& listeners = TheListeners();
    listeners.running.store(nullptr);
    while (listeners.stoppers.load() != 0) {
        std::this_thread::yield();
    }
}

void ReportListenerError(const char* event, const char* text) noexcept {
    TestContext* context = TheListeners().running.load(std::memory_order_acquire);
    if (context == nullptr || !context->HasTraceOut()) {
        return;
    }
    try {
        std::string line = std::string("Listener error in ") + event + ": " + text;
        context->TraceOut() << zuvcore::utility::AsciiToUTF16(line.data(), line.size()) << LineEnd;
    } catch (...) {  // NOLINT(bugprone-empty-catch): a report that does not fit in memory is dropped.
    }
}

// How deep a thread is in listeners' calls. Initial-exec: a thread-local of a shared library in the
// default model costs a call to find, which every event would pay (bench/run.sh: instructions per
// test); two ints fit the static TLS space that the loader keeps for libraries opened later.
__attribute__((tls_model("initial-exec"))) thread_local int listenerCalls = 0;
__attribute__((tls_model("initial-exec"))) thread_local bool inCheckFailed = false;

class ListenerCallScope {
public:
    ListenerCallScope() noexcept { ++listenerCalls; }
    ListenerCallScope(const ListenerCallScope&) = delete;
    ListenerCallScope& operator=(const ListenerCallScope&) = delete;
    ~ListenerCallScope() { --listenerCalls; }
};

// A listener's failed checks are the running test's (a fatal one has been recorded and ends the call
// by CheckEndSignal); outside a test, a failed check is reported by its text, as a listener error.
template <class Call>
void CallProtected(const char* event, TestListener* listener, Call&& call) noexcept {
    try {
        call(*listener);
    } catch (const CheckEndSignal&) {  // NOLINT(bugprone-empty-catch): recorded by its check.
    } catch (const TestFailure& failure) {
        try {
            const UTF16String text(failure.GetMessage());
            const zuvcore::UTF8String bytes = zuvcore::utility::UTF16to8(text, nullptr);
            ReportListenerError(event, std::string(bytes.data(), bytes.size()).c_str());
        } catch (...) {  // NOLINT(bugprone-empty-catch): a report that does not fit in memory is dropped.
        }
    } catch (const std::exception& error) {
        ReportListenerError(event, error.what());
    } catch (...) {
        ReportListenerError(event, "unknown exception");
    }
}

// Calls every listener present now, the driver's own first. The driver's own is part of the run:
// what it throws (running out of memory) leaves the run as any failure of the library does.
template <class Call>
void Dispatch(const char* event, Call&& call) {
    Listeners& listeners = TheListeners();
    if (listeners.driverListener != nullptr) {
        call(*listeners.driverListener);
    }
    if (listeners.entries.empty()) {
        return;
    }
    ++listeners.dispatching;
    const ListenerCallScope inCall;
    const std::size_t count = listeners.entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        TestListener* listener = listeners.entries[i];
        if (listener != nullptr) {
            CallProtected(event, listener, call);
        }
    }
    if (--listeners.dispatching == 0 && listeners.removedDuringDispatch) {
        const std::lock_guard<std::mutex> lock(listeners.mutex);
        listeners.removedDuringDispatch = false;
        listeners.entries.erase(std::remove(listeners.entries.begin(), listeners.entries.end(), nullptr),
                                listeners.entries.end());
        if (listeners.entries.empty()) {
            std::vector<TestListener*>().swap(listeners.entries);
        }
    }
}

}  // namespace

void RunEvents::Add(TestListener* listener) {
    Listeners& listeners = TheListeners();
    const std::lock_guard<std::mutex> lock(listeners.mutex);
    if (listener != nullptr &&
        std::find(listeners.entries.begin(), listeners.entries.end(), listener) == listeners.entries.end()) {
        listeners.entries.push_back(listener);
    }
}

void RunEvents::Remove(TestListener* listener) {
    Listeners& listeners = TheListeners();
    const std::lock_guard<std::mutex> lock(listeners.mutex);
    const auto found = std::find(listeners.entries.begin(), listeners.entries.end(), listener);
    if (found == listeners.entries.end()) {
        return;
    }
    if (listeners.dispatching > 0) {
        *found = nullptr;  // the event under way skips it; the entry goes after the event
        listeners.removedDuringDispatch = true;
    } else {
        listeners.entries.erase(found);
        if (listeners.entries.empty()) {
            // Without listeners the process holds no memory for them.
            std::vector<TestListener*>().swap(listeners.entries);
        }
    }
}

bool RunEvents::Active() noexcept {
    const Listeners& listeners = TheListeners();
    return listeners.driverListener != nullptr || !listeners.entries.empty();
}

bool RunEvents::HasListeners() noexcept {
    return !TheListeners().entries.empty();
}

void RunEvents::RunStart(TestContext& context, const RunStartEvent& event) {
    TheListeners().running.store(&context, std::memory_order_release);
    Dispatch("OnRunStart", [&event](TestListener& listener) { listener.OnRunStart(event); });
}

void RunEvents::SuiteStart(const UTF16String& suitePath) {
    Dispatch("OnSuiteStart", [&suitePath](TestListener& listener) { listener.OnSuiteStart(suitePath); });
}

void RunEvents::TestStart(const UTF16String& testPath) {
    Dispatch("OnTestStart", [&testPath](TestListener& listener) { listener.OnTestStart(testPath); });
}

namespace {
void (*gDivertCheckFailures)(const CheckFailureEvent& event) = nullptr;
}  // namespace

void RunEvents::DivertCheckFailures(void (*divert)(const CheckFailureEvent& event)) noexcept {
    gDivertCheckFailures = divert;
}

void RunEvents::CheckFailed(const CheckFailureEvent& event) {
    if (gDivertCheckFailures != nullptr) {
        gDivertCheckFailures(event);
        return;
    }
    Listeners& listeners = TheListeners();
    // From any thread: one event at a time, against a list that the run's thread cannot change
    // meanwhile.
    if (inCheckFailed) {
        // A check that failed in a listener's OnCheckFailed: recorded, not told again.
        return;
    }
    const std::lock_guard<std::mutex> lock(listeners.mutex);
    inCheckFailed = true;
    struct Leaves {
        ~Leaves() { inCheckFailed = false; }
    } leaves;
    const ListenerCallScope inCall;
    if (listeners.driverListener != nullptr) {
        listeners.driverListener->OnCheckFailed(event);
    }
    for (TestListener* listener : listeners.entries) {
        if (listener != nullptr) {
            CallProtected("OnCheckFailed", listener, [&event](TestListener& target) { target.OnCheckFailed(event); });
        }
    }
}

void RunEvents::TestBodyEnd(const UTF16String& testPath) {
    Dispatch("OnTestBodyEnd", [&testPath](TestListener& listener) { listener.OnTestBodyEnd(testPath); });
}

void RunEvents::TestSkipped(const UTF16String& testPath, const UTF16String& reason) {
    Dispatch("OnTestSkipped",
             [&testPath, &reason](TestListener& listener) { listener.OnTestSkipped(testPath, reason); });
}

bool RunEvents::InListenerCall() noexcept {
    return listenerCalls != 0;
}

void RunEvents::TestEnd(TestResult& result) {
    Dispatch("OnTestEnd", [&result](TestListener& listener) { listener.OnTestEnd(result); });
}

void RunEvents::KeepResult(TestResult& result) {
    LastRunKeeper* keeper = TheListeners().driverListener;
    if (keeper != nullptr) {
        keeper->Keep(result);
    }
}

void RunEvents::KeepRecords(std::vector<TestRecord>&& records) noexcept {
    LastRunKeeper* keeper = TheListeners().driverListener;
    if (keeper != nullptr) {
        keeper->KeepRecords(std::move(records));
    }
}

void RunEvents::KeepDisabled(UTF16String&& testPath) {
    LastRunKeeper* keeper = TheListeners().driverListener;
    if (keeper != nullptr) {
        keeper->KeepDisabled(std::move(testPath));
    }
}

void RunEvents::SuiteEnd(const UTF16String& suitePath) {
    Dispatch("OnSuiteEnd", [&suitePath](TestListener& listener) { listener.OnSuiteEnd(suitePath); });
}

void RunEvents::RunEnd(const RunEndEvent& event) {
    Dispatch("OnRunEnd", [&event](TestListener& listener) { listener.OnRunEnd(event); });
    EndRunning();
}

void RunEvents::AbandonRun() noexcept {
    LastRunKeeper* keeper = TheListeners().driverListener;
    if (keeper != nullptr) {
        keeper->Abandon();
    }
    EndRunning();
}

TestContext* RunEvents::RunningContext() noexcept {
    return TheListeners().running.load(std::memory_order_acquire);
}

void RunEvents::SetKeeper(LastRunKeeper* keeper) noexcept {
    TheListeners().driverListener = keeper;
}

}  // namespace internal

TestListener::~TestListener() = default;

void TestListener::OnRunStart(const RunStartEvent& /*event*/) {}
void TestListener::OnSuiteStart(const UTF16String& /*suitePath*/) {}
void TestListener::OnTestStart(const UTF16String& /*testPath*/) {}
void TestListener::OnCheckFailed(const CheckFailureEvent& /*event*/) {}
void TestListener::OnTestBodyEnd(const UTF16String& /*testPath*/) {}
void TestListener::OnTestSkipped(const UTF16String& /*testPath*/, const UTF16String& /*reason*/) {}
void TestListener::OnTestEnd(const TestResult& /*result*/) {}
void TestListener::OnSuiteEnd(const UTF16String& /*suitePath*/) {}
void TestListener::OnRunEnd(const RunEndEvent& /*event*/) {}

void TestListener::StopRun() {
    internal::Listeners& listeners = internal::TheListeners();
    // Announced before the context is read, as the end of a run clears it before it waits.
    listeners.stoppers.fetch_add(1);
    TestContext* context = listeners.running.load();
    if (context != nullptr) {
        context->Stop();
    }
    listeners.stoppers.fetch_sub(1);
}

void AddListener(TestListener* listener) {
    internal::RunEvents::Add(listener);
}

void RemoveListener(TestListener* listener) {
    internal::RunEvents::Remove(listener);
}

}  // namespace zuvunittesting
