// The process-wide driver: owns the root suite and the run context, lists and runs test paths.
#ifndef ZUVUNITTESTING_TESTDRIVER_H
#define ZUVUNITTESTING_TESTDRIVER_H

#include <zuvcore/UTF16String.h>

#include <cstddef>

#include <zuvunittesting/Export.h>
#include <zuvunittesting/RunResults.h>
#include <zuvunittesting/TestContext.h>
#include <zuvunittesting/TestListener.h>
#include <zuvunittesting/TestTree.h>

namespace zuvunittesting {

// The one driver of the process. Created by the first Instance(), destroyed by Terminate(). Instance
// and Terminate are thread-safe; everything else is used by one thread at a time.
class ZUVUNITTESTING_API TestDriver {
public:
    TestDriver(const TestDriver&) = delete;
    TestDriver& operator=(const TestDriver&) = delete;

    // The driver, created with an empty root suite named "root" on first use; never null. Once the
    // driver exists this is one atomic load. Exceptions of the creation leave no driver behind.
    static TestDriver* Instance();
    // Destroys the driver, its context and its whole tree of tests; does nothing when there is none.
    // Pointers from Instance() are invalid afterwards.
    static void Terminate();

    // Called by Run once the summary is written and flushed, just before the context is reset, so that
    // a host can read the run's results and whether it was stopped.
    using RunObserver = void (*)(const TestContext& context, void* userData);
    // Installs observer (null for none), to be called with userData after every Run; replaces the one
    // installed before. Not thread-safe: set it while no Run is in progress.
    static void SetRunObserver(RunObserver observer, void* userData);

    // Adds a listener (not owned) to hear the events of every run from the next event on; adding one
    // twice adds it once. Removes one; it hears nothing more, even when removed during an event. Both
    // may be called between runs or from a listener, on the thread of the run; a listener must be
    // removed before it is destroyed. They work whether or not a driver exists.
    static void AddListener(TestListener* listener);
    static void RemoveListener(TestListener* listener);

    // Splits the selected tests of every run (not of listings) over count shards by their position in
    // tree order (the first, the count + 1-th, ... in shard 0) and takes only shard index of them.
    // count 1 (the default) takes all. Throws std::invalid_argument unless index < count.
    static void SetShard(std::size_t index, std::size_t count);

    // Runs every test body from now on in a child forked from the process as it is (isolate true), so
    // that a crash, or a body that outlives timeoutSeconds (0 for no limit) and is then killed, fails
    // only its test, with a failure line naming the signal or the timeout, and the run goes on. What
    // the body changes in the process stays in the child; its output, checks, outcome and Stop reach
    // the run as they would without isolation. The child leads a process group of its own, which is
    // killed at the timeout, when the body has ended (what the body left running there goes with its
    // test) and when this process ends. Set between runs.
    static void SetIsolation(bool isolate, unsigned timeoutSeconds = 0);

    // Runs every run from now on over jobs worker processes forked from this process once the run's
    // selection is known (0: as many as processors in this process's CPU affinity; 1, the default:
    // in this process alone). The output, the events, the results and the reports are those of the
    // run in this process, in its order, apart from the timings; a worker that crashes, or outlives
    // the timeout of SetIsolation, fails only its test and is replaced. Suite set-ups and
    // environments run in each worker that runs a test they cover. Set between runs.
    static void SetJobs(std::size_t jobs);

    // The context of every listing and run; set its trace stream before List or Run.
    TestContext& Context() { return context_; }
    // The root suite, under which test modules hang their nodes.
    TestSuite& GetRootSuite() { return rootSuite_; }

    // Writes a heading, then the display names of the selected test cases, then an empty line.
    void List(const UTF16String& path);
    // Writes a heading, runs the selected test cases verbosely, then writes an empty line and the
    // summary.
    void Run(const UTF16String& path);

    // Like List and Run, for the tests whose display paths match filter patterns: ':'-separated
    // patterns with '*' and '?' as wildcards, and after a '-' the patterns that exclude; a pattern
    // without a wildcard names one path exactly; A to Z match a to z. The heading shows the patterns.
    void Find(const UTF16String& patterns);
    void Filter(const UTF16String& patterns);
    // Runs again, in tree order, exactly the tests that failed (or ended in an error) in the last run,
    // with the same output as Run and an empty heading path. Returns false, writing nothing, when
    // there is no last run or none of its tests failed.
    bool Rerun();

    // Whether a run has ended since the driver was created; the results of the latest one, kept after
    // the context has been reset, until the next run ends or the driver goes.
    bool HasLastRun() const;
    const RunResults& GetLastRun() const;

    // Deletes every node under the root suite, first to last, and forgets which registered tests were
    // installed, so that TestRegistry::InstallRegisteredTests builds them all afresh; the context and
    // the last run stay. For a host that unloads or reloads a module while the library runs:
    // ClearTree, close the module, open it (again), InstallRegisteredTests. Nodes that a module hung
    // under the root itself are deleted too. Not during a listing or run.
    void ClearTree() noexcept;

    // Appends a node to the root suite, which owns it from then on.
    ZUVUNITTESTING_HIDDEN void AddTest(Test* test);

private:
    TestDriver();
    ~TestDriver();

    TestSuite rootSuite_;
    TestContext context_;
};

}  // namespace zuvunittesting

#endif
