// A parallel run: workers forked from this process run the tests, and the run replays their results in order.
#ifndef ZUVUNITTESTING_SRC_RUN_FANOUT_H
#define ZUVUNITTESTING_SRC_RUN_FANOUT_H

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <zuvunittesting/TestContext.h>
#include <zuvunittesting/TestTree.h>

namespace zuvunittesting {

class TestRecord;

namespace internal {

class TestSelection;

namespace wire {
struct ResultRing;
}

// Makes a fresh selection of a run, for a walk of its own (null for the context's own selection).
using MakeSelection = std::function<std::unique_ptr<TestSelection>()>;

// How many workers a run fans out to (TestDriver::SetJobs); 1 for a run in this process alone.
std::size_t Jobs() noexcept;

// The workers of one run of count selected cases, walked from root as the run walks them and chosen by
// a selection that makeSelection makes afresh in each worker (a shard's selection counts what it has
// seen), forked when it is made. The cases go out in
// ranges as workers ask for them; a worker whose process ends in a test (a crash, _exit) or outlives
// timeoutSeconds there fails that test only and is replaced. Every worker leads a process group of its
// own, which ends with this process; the destructor kills and reaps every worker left.
class FanOut {
public:
    // plan: which of the cases that the walk visits run, as a walk in the run's order recorded it
    // (SelectedCases::RecordPlan), for the workers to follow; empty for none.
    FanOut(TestSuite& root, TestContext& context, MakeSelection makeSelection, std::size_t count, std::size_t jobs,
           unsigned timeoutSeconds, std::vector<bool> plan = {});
    FanOut(const FanOut&) = delete;
    FanOut& operator=(const FanOut&) = delete;
    ~FanOut();

    // Waits for the result of the number-th case of the walk and ends here as its body ended there:
    // writes what it wrote, in order, gives the running test its collected failures, stops the run
    // when it did, sets the record's clock to its time, then returns or throws what it threw.
    void Replay(std::size_t number, TestRecord& record);
    // Hands out these cases first, one at a time and in this order, before the others in the walk's
    // order (numbers below the run's count; before the first Replay).
    void HandOutFirst(std::vector<std::size_t> numbers);
    // For a run whose durations are unknown, given the numbers at which the walk enters a suite, in
    // order: hands out the first case of each suite first (of many suites, a spread of them), one at
    // a time; a case that runs for kSlowSeconds or longer sends the next cases of its suite out next,
    // one at a time, taking turns with the other suites found slow. Instead of HandOutFirst.
    void ProbeSuites(std::vector<std::size_t> suiteStarts);
    // After the last result of a run that was not stopped: lets the workers tear down what they set up
    // and waits for their end.
    void Finish();

private:
    struct Worker {
        pid_t pid = -1;
        int commands = -1;
        int results = -1;
        int output = -1;
        int errors = -1;
        int ending = -1;
        // Its entries of results, shared with it, and how many of them the parent has taken.
        wire::ResultRing* ring = nullptr;
        std::uint64_t seen = 0;
        std::string bytes;
        // Where the records not yet taken start in bytes.
        std::size_t at = 0;
        // Its range of cases: next is the first whose result has not come.
        std::size_t next = 0;
        std::size_t end = 0;
        // A range taken over from a worker that ended, handed out first.
        std::size_t takenBegin = 0;
        std::size_t takenEnd = 0;
        double testStart = 0;
        // The case whose time Pump has looked at last (ProbeSuites), or none.
        std::size_t looked = static_cast<std::size_t>(-1);
        bool stopping = false;
        bool done = false;
    };

    void Spawn(std::size_t takenBegin, std::size_t takenEnd);
    // Waits until some worker has something to say or has ended (or, !wait, looks once without
    // waiting), and takes it in.
    void Pump(bool wait);
    // Takes in what the worker has sent: readable, what its pipe holds; always, its ring's entries.
    void Receive(Worker& worker, bool readable);
    // Reads what the worker's pipe holds into its bytes.
    static void ReadPipe(Worker& worker);
    // Takes the result whose records begin at the worker's bytes[at] as the next of its range;
    // false when they have not all come.
    bool TakeFromPipe(Worker& worker);
    void HandOut(Worker& worker);
    // The worker's process has ended (timedOut: killed at the timeout): fails its test if it was in
    // one, and replaces it while cases remain.
    void Ended(std::size_t which, bool timedOut);
    std::size_t BatchSize() const;
    // The number-th case's result came: it took micros.
    void Reported(std::size_t number, std::int64_t micros);
    // The number-th case has run for kSlowSeconds: the next cases of its suite go out next.
    void Promote(std::size_t number);
    // The next case of a suite found slow, taking turns; false when there is none.
    bool NextPromoted(std::size_t& number);
    static void CloseEnds(Worker& worker) noexcept;

    TestSuite& root_;
    TestContext& context_;
    MakeSelection makeSelection_;
    const std::size_t count_;
    const std::size_t jobs_;
    const unsigned timeoutSeconds_;
    const std::vector<bool> plan_;
    std::size_t cursor_ = 0;
    // The cases that go out first, the next of them, and which numbers they are.
    std::vector<std::size_t> first_;
    std::size_t firstNext_ = 0;
    std::vector<bool> early_;
    // Where the suites begin (ProbeSuites), how far each has been sent out first, and the cases of
    // the suites found slow that wait, each suite's in order, with the suite whose turn is next.
    static constexpr double kSlowSeconds = 0.02;
    std::vector<std::size_t> suiteStarts_;
    std::vector<std::size_t> promotedTo_;
    std::vector<std::vector<std::size_t>> promoted_;
    std::size_t promotedTurn_ = 0;
    std::vector<Worker> workers_;
    // What has come of each case, by number: its duration (microseconds) when it passed plainly,
    // kPending before its result came, kKept when the result waits in results_.
    static constexpr std::int64_t kPending = -1;
    static constexpr std::int64_t kKept = -2;
    std::vector<std::int64_t> arrivals_;
    // The other results that came before the run needed them, by number.
    std::unordered_map<std::size_t, std::string> results_;
    // The summed time and the count of the quick cases whose results came.
    double reportedMicros_ = 0;
    std::size_t reported_ = 0;
    // How many workers a run starts with, and how long it waits for them before it starts one more.
    static constexpr std::size_t kFirstWorkers = 2;
    static constexpr int kGrowAfterMs = 1;
    // Replays since the workers were last looked at.
    static constexpr std::size_t kPumpEvery = 128;
    std::size_t sincePump_ = 0;
};

}  // namespace internal
}  // namespace zuvunittesting

#endif
