// A worker of a parallel run: walks the run's cases, runs those it is given and sends back each result.
#include "run/FanOutWorker.h"

#include <fcntl.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <zuvunittesting/TestFailure.h>

#include "run/ChildProcess.h"
#include "run/FanOutWire.h"
#include "run/Isolation.h"
#include "run/PropertyStore.h"
#include "run/RunEvents.h"
#include "run/RunScopes.h"
#include "run/RunningTest.h"
#include "run/SectionRuns.h"
#include "run/ShuffledWalk.h"
#include "run/Timing.h"
#include "selection/TestSelection.h"
#include "tree/TestMarks.h"

namespace zuvunittesting {
namespace internal {

bool SelectedCases::EnterSuite(TestSuite& suite) {
    TestQualifier::EnterSuite(suite);
    ++depth_;
    return !ended_;
}

bool SelectedCases::VisitTestCase(TestCaseBase& testCase) {
    if (plan_ != nullptr) {
        // A worker passes over the cases of other workers without a path each (bench/parallel_bench.py:
        // Trivial, the instructions per test).
        const std::size_t visit = visit_++;
        if (visit >= plan_->size() || !(*plan_)[visit]) {
            return !ended_;
        }
        const std::size_t number = number_++;
        if (Skips(number)) {
            return !ended_;
        }
        testPath_.assign(path).append(NameOf(testCase));
        ended_ = !OnCase(testCase, testPath_, number, depth_);
        return !ended_;
    }
    testPath_.assign(path).append(NameOf(testCase));
    const bool runs =
        (selection_ != nullptr ? selection_->Includes(context_, testPath_) : context_.IncludesTest(testPath_)) &&
        (RunsDisabled() || !IsDisabledPath(testPath_));
    if (record_ != nullptr) {
        record_->push_back(runs);
    }
    if (runs) {
        const std::size_t number = number_++;
        ended_ = !OnCase(testCase, testPath_, number, depth_);
    }
    return !ended_;
}

bool SelectedCases::LeaveSuite(TestSuite& suite) {
    TestQualifier::LeaveSuite(suite);
    depth_ -= depth_ != 0 ? 1 : 0;
    OnLeave(depth_);
    return !ended_;
}

void SelectedCases::Walk(TestSuite& root) {
    if (Shuffles()) {
        WalkShuffled(root, *this, ShuffleSeed());
    } else {
        root.Accept(*this);
    }
}

bool SelectedCases::OnCase(TestCaseBase&, const UTF16String&, std::size_t, std::size_t) {
    return true;
}

void SelectedCases::OnLeave(std::size_t) {}

namespace {

bool ReadAll(int descriptor, char* data, std::size_t size) {
    while (size != 0) {
        const ssize_t got = ::read(descriptor, data, size);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        data += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

// What was written to descriptor (standard output or error) since the last reset, and a fresh
// start for the next.
void TakeWritten(int descriptor, std::string& bytes) {
    if (descriptor == STDOUT_FILENO) {
        std::fflush(stdout);
    } else {
        std::fflush(stderr);
    }
    const off_t size = ::lseek(descriptor, 0, SEEK_END);
    if (size <= 0) {
        return;
    }
    const std::size_t before = bytes.size();
    bytes.resize(before + static_cast<std::size_t>(size));
    const ssize_t got = ::pread(descriptor, &bytes[before], static_cast<std::size_t>(size), 0);
    bytes.resize(before + (got > 0 ? static_cast<std::size_t>(got) : 0));
    if (::ftruncate(descriptor, 0) == 0) {
        ::lseek(descriptor, 0, SEEK_SET);
    }
}

// The worker's trace stream: each flush goes to standard output as a frame, so that the parent can
// tell the trace text from the bytes a body writes there itself and keep both in their order. A body's
// isolated child writes its frames into the same file.
class WorkerStream : public zuvcore::UTF16OutputStream {
protected:
    bool DoWrite(const zuvcore::UTF16Char* units, std::size_t count) override {
        pending_.append(units, count);
        return true;
    }
    bool DoFlush() override {
        if (pending_.empty()) {
            return true;
        }
        std::fflush(stdout);
        std::string frame;
        wire::AppendFrame(frame, wire::kTraceFrame, pending_.data(), pending_.size() * sizeof(zuvcore::UTF16Char));
        pending_.clear();
        return WriteAll(STDOUT_FILENO, frame.data(), frame.size());
    }

private:
    UTF16String pending_;
};

// A failed check, told to the parent's listeners in its place among the test's output.
void SendCheckFailure(const CheckFailureEvent& event) {
    std::string payload(1, event.fatal ? '\1' : '\0');
    const std::int64_t line = event.line;
    const std::uint64_t file = reinterpret_cast<std::uintptr_t>(event.file);
    const std::uint64_t pathUnits = event.testPath.size();
    payload.append(reinterpret_cast<const char*>(&line), sizeof line);
    payload.append(reinterpret_cast<const char*>(&file), sizeof file);
    payload.append(reinterpret_cast<const char*>(&pathUnits), sizeof pathUnits);
    payload.append(reinterpret_cast<const char*>(event.testPath.data()), pathUnits * sizeof(zuvcore::UTF16Char));
    payload.append(reinterpret_cast<const char*>(event.text.data()), event.text.size() * sizeof(zuvcore::UTF16Char));
    std::string frame;
    try {
        wire::AppendFrame(frame, wire::kCheckFrame, payload.data(), payload.size());
    } catch (...) {
        return;
    }
    // One write each: standard output appends, so that frames from threads never mix.
    WriteAll(STDOUT_FILENO, frame.data(), frame.size());
}

class WorkerWalk : public SelectedCases {
public:
    WorkerWalk(TestContext& context, TestSelection* selection, const WorkerEnds& ends, pid_t parent)
        : SelectedCases(context, selection), ends_(ends), parent_(parent) {
        if (AnyRunScopes()) {
            scopes_ = std::make_unique<RunScopes>();
        }
    }
    // Tears down what the worker set up before the process ends.
    void Close() noexcept { scopes_.reset(); }
    // Whether the parent said there is no more: the worker's end belongs to the run.
    bool ToldDone() const { return toldDone_; }
    // Whether the walk ended to start again from the first case, and makes it so.
    bool Restart() {
        // A walk that passed its last case asks for more: cases behind it may remain.
        if (!restart_ && (halted_ || !Ask())) {
            return false;
        }
        restart_ = false;
        Rewind();
        return true;
    }

protected:
    bool OnCase(TestCaseBase& testCase, const UTF16String& testPath, std::size_t number, std::size_t depth) override {
        while (number >= end_) {
            if (!Ask()) {
                halted_ = true;
                return false;
            }
            if (begin_ < number) {
                // Given cases behind this one (slow cases go out first): the walk starts again.
                restart_ = true;
                return false;
            }
        }
        if (number < begin_) {
            return true;
        }
        halted_ = !Run(testCase, testPath, depth);
        return !halted_;
    }
    void OnLeave(std::size_t depth) override {
        if (scopes_) {
            scopes_->Leave(depth);
        }
    }
    bool Skips(std::size_t number) const override { return number < begin_; }

private:
    // Writes the entry of the test just run into the ring, once the parent has taken the entry it
    // replaces, and wakes the parent if it waits; false when the parent is gone.
    bool Publish(std::int64_t micros) {
        wire::ResultRing& ring = *ends_.ring;
        const std::uint64_t written = ring.written.load(std::memory_order_relaxed);
        // A batch is never longer than the ring, so that this wait is for a parent that is behind
        // with more than one batch.
        while (written - ring.taken.load(std::memory_order_acquire) >= wire::ResultRing::kCapacity) {
            if (::getppid() != parent_) {
                return false;
            }
            const timespec pause{0, 50000};
            ::nanosleep(&pause, nullptr);
        }
        ring.micros[written % wire::ResultRing::kCapacity].store(micros, std::memory_order_relaxed);
        // Sequentially consistent with the parent's store of waiting and its load of written: one of
        // the two sees the other's.
        ring.written.store(written + 1, std::memory_order_seq_cst);
        if (ring.waiting.load(std::memory_order_seq_cst) != 0 && ring.waiting.exchange(0) != 0) {
            const char wake[wire::kHeaderBytes] = {wire::kWake};
            return WriteAll(ends_.results, wake, sizeof wake);
        }
        return true;
    }

    // Asks for more tests; false when there are none or the parent is gone.
    bool Ask() {
        const char request[wire::kHeaderBytes] = {wire::kNeedWork};
        std::uint64_t range[2] = {0, 0};
        if (!WriteAll(ends_.results, request, sizeof request) ||
            !ReadAll(ends_.commands, reinterpret_cast<char*>(range), sizeof range)) {
            return false;
        }
        if (range[0] >= range[1]) {
            toldDone_ = true;
            return false;
        }
        begin_ = static_cast<std::size_t>(range[0]);
        end_ = static_cast<std::size_t>(range[1]);
        return true;
    }

    // Runs one case as the runner would, and sends its result; false when the run is to end here.
    bool Run(TestCaseBase& testCase, const UTF16String& testPath, std::size_t depth) {
        std::string discarded;
        // What a tear-down between tests wrote to standard output belongs to no test; what went to
        // standard error (stray failures) goes out with the next test, in its order.
        TakeWritten(STDOUT_FILENO, discarded);
        char ending = wire::kReturned;
        UTF16String text;
        const SetUpFailure* standIn = nullptr;
        try {
            // Before the test begins, as in the runner: the set-ups collect their own failures.
            if (scopes_) {
                scopes_->EnterRun();
                standIn = scopes_->EnterCase(testCase, depth);
            }
        } catch (...) {
            return false;
        }
        RunningTest::Begin(testPath, context_);
        ClearTestProperties();
        const boost::posix_time::ptime start = UniversalTimeNow();
        try {
            try {
                if (standIn != nullptr) {
                    standIn->Replay(context_);
                } else if (IsolationOn()) {
                    RunIsolated(testCase, context_);
                } else {
                    RunBody(testCase, context_);
                }
            } catch (const SkipSignal& skip) {
                ending = wire::kSkipped;
                text = skip.reason;
            }
        } catch (const TestFailure& failure) {
            ending = wire::kFailure;
            text = failure.GetMessage();
        } catch (const TestError&) {
            ending = wire::kError;
        } catch (...) {
            ending = wire::kUnknown;
        }
        const std::int64_t micros = (UniversalTimeNow() - start).total_microseconds();
        RunningTest::Close();
        std::string message;
        if (RunningTest::HasFailures()) {
            for (const UTF16String& line : RunningTest::TakeFailures()) {
                wire::Append(message, wire::kCollected, line);
            }
        }
        context_.TraceOut().flush();
        std::string output;
        TakeWritten(STDOUT_FILENO, output);
        if (!output.empty()) {
            wire::Append(message, wire::kOutput, output.data(), output.size());
        }
        output.clear();
        TakeWritten(STDERR_FILENO, output);
        if (!output.empty()) {
            wire::Append(message, wire::kErrors, output.data(), output.size());
        }
        const bool stopped = context_.ShouldStop();
        if (message.empty() && !stopped && ending == wire::kReturned) {
            // The usual result: its entry alone, which the parent replays without keeping it.
            return Publish(std::max<std::int64_t>(0, micros));
        }
        if (stopped) {
            wire::Append(message, wire::kStopped, nullptr, 0);
        }
        for (const auto& property : TakeTestProperties()) {
            const std::uint64_t keyBytes = property.first.size();
            std::string payload(reinterpret_cast<const char*>(&keyBytes), sizeof keyBytes);
            payload += property.first;
            payload += property.second;
            wire::Append(message, wire::kProperty, payload.data(), payload.size());
        }
        wire::Append(message, wire::kDuration, &micros, sizeof micros);
        wire::Append(message, ending, text);
        return WriteAll(ends_.results, message.data(), message.size()) && Publish(wire::ResultRing::kOnPipe) &&
               !stopped && ending != wire::kError && ending != wire::kUnknown;
    }

    const WorkerEnds ends_;
    const pid_t parent_;
    std::unique_ptr<RunScopes> scopes_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool toldDone_ = false;
    bool restart_ = false;
    // Whether the walk ended for good: told that there is no more, the parent gone, or the run stopped.
    bool halted_ = false;
};

}  // namespace

void RunWorker(TestSuite& root, TestContext& context, TestSelection* selection, const std::vector<bool>* plan,
               const WorkerEnds& ends, pid_t parent) noexcept {
    LeadOwnGroup(parent);
    RestoreCrashSignals();
    // Standard error stays reachable for what the worker writes after its last test.
    const int realErrors = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    ::dup2(ends.output, STDOUT_FILENO);
    ::close(ends.output);
    ::dup2(ends.errors, STDERR_FILENO);
    ::close(ends.errors);
    for (const int descriptor : {STDOUT_FILENO, STDERR_FILENO}) {
        ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) | O_APPEND);
    }
    RunEvents::DivertCheckFailures(&SendCheckFailure);
    bool toldDone = false;
    try {
        static WorkerStream stream;
        context.SetTraceOut(stream);
        WorkerWalk walk(context, selection, ends, parent);
        walk.FollowPlan(plan);
        walk.Walk(root);
        while (walk.Restart()) {
            walk.Walk(root);
        }
        walk.Close();
        toldDone = walk.ToldDone();
    } catch (...) {  // NOLINT(bugprone-empty-catch): the parent fails the test it was given.
    }
    std::fflush(stdout);
    std::string errors;
    TakeWritten(STDERR_FILENO, errors);
    // The tear-downs' stray failures; a worker that ended otherwise was past the run's end.
    if (realErrors >= 0 && toldDone) {
        WriteAll(realErrors, errors.data(), errors.size());
    }
    // Nothing of the parent's is cleaned up or flushed a second time.
    ::_exit(0);
}

}  // namespace internal
}  // namespace zuvunittesting
