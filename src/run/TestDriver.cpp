// TestDriver: the process-wide owner of the test tree and the run context, and the listing and run.
#include <zuvunittesting/TestDriver.h>

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

#include <zuvcore/TextConversion.h>
#include <boost/thread/lock_guard.hpp>
#include <boost/thread/once.hpp>
#include <boost/thread/recursive_mutex.hpp>

#include <zuvunittesting/LineEnd.h>
#include "run/FanOut.h"
#include "run/FanOutOrder.h"
#include "run/FanOutWorker.h"
#include "run/Isolation.h"
#include "run/LastRun.h"
#include "run/RunEvents.h"
#include "run/RunShares.h"
#include "run/RunningTest.h"
#include "run/ShuffledWalk.h"
#include "run/TestRunner.h"
#include "run/Timing.h"
#include "selection/TestLister.h"
#include "selection/TestSelection.h"
#include "tree/RegistryEntries.h"
#include "tree/TestMarks.h"

namespace zuvunittesting {

namespace {

// Read without the lock on the fast path of Instance, hence atomic.
std::atomic<TestDriver*> gInstance{nullptr};

boost::once_flag gDriverLockOnce = BOOST_ONCE_INIT;

// The host's hook for the end of a run; a file static keeps the driver's own layout unchanged.
TestDriver::RunObserver gRunObserver = nullptr;
void* gRunObserverData = nullptr;

// The share of every run that this process takes; one shard of one takes all.
std::size_t gShardIndex = 0;
std::size_t gShardCount = 1;

// The driver's keeper of the last run; lives as long as the driver, beside it so that the driver's
// layout stays as it is.
std::unique_ptr<internal::LastRunKeeper> gKeeper;

using SelectionFactory = std::function<std::unique_ptr<internal::TestSelection>()>;

// The selection of a run as this process's shard takes it, under the run filter when there is one.
std::unique_ptr<internal::TestSelection> Sharded(std::unique_ptr<internal::TestSelection> selection, TestSuite& root,
                                                 TestContext& context) {
    selection = internal::WithRunFilter(std::move(selection));
    if (gShardCount <= 1) {
        return selection;
    }
    if (internal::HasShardDurations()) {
        return internal::DealtByDuration(root, context, std::move(selection), gShardIndex, gShardCount);
    }
    return std::make_unique<internal::ShardSelection>(std::move(selection), gShardIndex, gShardCount);
}

// Counts the cases that a selection takes, without running or writing anything.
class SelectionCounter : public TestQualifier {
public:
    // suiteStarts: when not null, gets the count before the first case of each run of cases that
    // share a suite, in the tree's order (not owned).
    // plan: when not null, gets for each case visited whether it runs (SelectedCases::RecordPlan).
    SelectionCounter(TestContext& context, internal::TestSelection& selection,
                     std::vector<std::size_t>* suiteStarts = nullptr, std::vector<bool>* plan = nullptr)
        : context_(context), selection_(selection), suiteStarts_(suiteStarts), plan_(plan) {}
    bool EnterSuite(TestSuite& suite) override {
        boundary_ = true;
        return TestQualifier::EnterSuite(suite);
    }
    bool LeaveSuite(TestSuite& suite) override {
        boundary_ = true;
        return TestQualifier::LeaveSuite(suite);
    }
    bool VisitTestCase(TestCaseBase& testCase) override {
        // One buffer for every path: the count costs no allocation per case.
        testPath_.assign(path);
        testPath_.append(internal::NameOf(testCase));
        // A disabled case is selected but does not run, so it is not among the tests a listener expects.
        const bool runs = selection_.Includes(context_, testPath_) &&
                          (internal::RunsDisabled() || !internal::IsDisabledPath(testPath_));
        if (plan_ != nullptr) {
            plan_->push_back(runs);
        }
        if (runs) {
            if (boundary_ && suiteStarts_ != nullptr) {
                suiteStarts_->push_back(count);
            }
            boundary_ = false;
            ++count;
        }
        return true;
    }
    std::size_t count = 0;

private:
    UTF16String testPath_;
    TestContext& context_;
    internal::TestSelection& selection_;
    std::vector<std::size_t>* suiteStarts_;
    std::vector<bool>* plan_;
    bool boundary_ = true;
};

boost::recursive_mutex& DriverLockStorage() {
    // Never destroyed by Terminate: the lock outlives every driver.
    static boost::recursive_mutex lock;
    return lock;
}

void CreateDriverLock() {
    DriverLockStorage();
}

// The lock that guards creating and destroying the driver, brought into being once even when two
// threads need it for the first time together.
boost::recursive_mutex& DriverLock() {
    boost::call_once(gDriverLockOnce, &CreateDriverLock);
    return DriverLockStorage();
}

template <std::size_t N>
UTF16String Ascii(const char (&text)[N]) {
    return zuvcore::utility::AsciiToUTF16(text, N - 1);
}

// Writes the title, the path as given (when there is one) and a colon, over a rule of as many "-" as
// the first line has code units.
void WriteHeading(zuvcore::UTF16OutputStream& out, const UTF16String& title, const UTF16String& path) {
    UTF16String line(title);
    if (!path.empty()) {
        line += Ascii(" (");
        line += path;
        line += Ascii(")");
    }
    line += Ascii(":");
    out << line << LineEnd;
    const UTF16String rule(line.size(), u'-');
    out << rule << LineEnd;
}

}  // namespace

TestDriver::TestDriver() : rootSuite_("root"), context_() {
    gKeeper = std::make_unique<internal::LastRunKeeper>();
    internal::RunEvents::SetKeeper(gKeeper.get());
}

TestDriver::~TestDriver() {
    internal::RunEvents::SetKeeper(nullptr);
    gKeeper.reset();
}

TestDriver* TestDriver::Instance() {
    TestDriver* driver = gInstance.load(std::memory_order_acquire);
    if (driver != nullptr) {
        return driver;
    }
    boost::lock_guard<boost::recursive_mutex> guard(DriverLock());
    // Another thread may have created the driver while this one waited for the lock.
    driver = gInstance.load(std::memory_order_acquire);
    if (driver == nullptr) {
        // A throwing constructor frees the memory and leaves the pointer null for a later attempt.
        driver = new TestDriver();
        gInstance.store(driver, std::memory_order_release);
    }
    return driver;
}

void TestDriver::Terminate() {
    boost::lock_guard<boost::recursive_mutex> guard(DriverLock());
    TestDriver* driver = gInstance.load(std::memory_order_acquire);
    delete driver;
    gInstance.store(nullptr, std::memory_order_release);
    if (driver != nullptr) {
        // The registry's entries pointed into the tree just deleted; the next installation must
        // create their tests afresh.
        TestRegistry::ForgetInstalledTests();
    }
}

void TestDriver::SetRunObserver(RunObserver observer, void* userData) {
    gRunObserver = observer;
    gRunObserverData = userData;
}

void TestDriver::AddListener(TestListener* listener) {
    internal::RunEvents::Add(listener);
}

void TestDriver::RemoveListener(TestListener* listener) {
    internal::RunEvents::Remove(listener);
}

void TestDriver::SetShard(std::size_t index, std::size_t count) {
    if (count == 0 || index >= count) {
        throw std::invalid_argument("TestDriver::SetShard: the shard index must be less than the shard count");
    }
    gShardIndex = index;
    gShardCount = count;
}

bool TestDriver::HasLastRun() const {
    return gKeeper->HasLastRun();
}

const RunResults& TestDriver::GetLastRun() const {
    return gKeeper->LastRun();
}

namespace {

// A listing of the cases that selection takes (the context's own selection when null), after select()
// has set up the context.
void ListSelected(TestDriver& driver, const UTF16String& shown, internal::TestSelection* selection,
                  const std::function<void()>& select, bool marks = false) {
    TestContext& context = driver.Context();
    internal::SetLastListingCount(0);
    WriteHeading(context.TraceOut(), Ascii("Installed tests"), shown);
    try {
        select();
        TestLister lister(context, selection);
        lister.ShowMarks(marks);
        driver.GetRootSuite().Accept(lister);
        internal::SetLastListingCount(lister.Listed());
        context.TraceOut() << LineEnd;
        context.TraceOut().flush();
    } catch (...) {
        // The next command must not inherit this selection.
        context.Reset();
        throw;
    }
    context.Reset();
}

// The workers of a parallel run of what makeSelection's selections take (the context's own selection
// when plain), or null when they take no case.
// counted: how many cases they take, when the listeners' count has walked the tree already.
// suiteStarts: where the suites' cases begin among the counted ones, when the count found them.
std::unique_ptr<internal::FanOut> StartFanOut(TestDriver& driver, bool plain, const SelectionFactory& makeSelection,
                                              const std::size_t* counted, std::vector<std::size_t> suiteStarts,
                                              std::vector<bool> plan) {
    internal::MakeSelection fresh = [plain, makeSelection, &driver]() -> std::unique_ptr<internal::TestSelection> {
        return plain ? nullptr : Sharded(makeSelection(), driver.GetRootSuite(), driver.Context());
    };
    std::size_t count = 0;
    if (counted != nullptr) {
        count = *counted;
    } else {
        const std::unique_ptr<internal::TestSelection> selection = fresh();
        internal::SuiteStarts cases(driver.Context(), selection.get());
        cases.RecordPlan(&plan);
        cases.Walk(driver.GetRootSuite());
        count = cases.Count();
        suiteStarts = std::move(cases.starts);
    }
    if (count == 0) {
        return nullptr;
    }
    // An isolated body's own child keeps the time limit; else the worker is killed at it.
    const unsigned timeout = internal::IsolationOn() ? 0 : internal::IsolationTimeout();
    std::vector<std::size_t> first;
    // The last run counts only when it had a slow test: spelling out the results of many quick
    // tests would cost more than their order can save.
    const bool lastRun = driver.HasLastRun() && gKeeper->LongestTest() >= boost::posix_time::milliseconds(2);
    if (internal::HasShardDurations() || lastRun) {
        // What an earlier run learned of the durations sends the slow cases out first.
        const std::unique_ptr<internal::TestSelection> selection = fresh();
        first = internal::SlowCasesFirst(driver.GetRootSuite(), driver.Context(), selection.get(),
                                         lastRun ? &driver.GetLastRun() : nullptr);
    }
    auto fanOut = std::make_unique<internal::FanOut>(driver.GetRootSuite(), driver.Context(), std::move(fresh), count,
                                                     internal::Jobs(), timeout, std::move(plan));
    if (first.empty()) {
        // Nothing is known of the durations: the first case of each suite goes out first, and a
        // suite whose case turns out slow goes next (bench/parallel_bench.py: Uneven).
        fanOut->ProbeSuites(std::move(suiteStarts));
    } else {
        fanOut->HandOutFirst(std::move(first));
    }
    return fanOut;
}

// A run of the cases that makeSelection's selections take, after select() has set up the context.
void RunSelected(TestDriver& driver, RunKind kind, const UTF16String& shown, const std::function<void()>& select,
                 const SelectionFactory& makeSelection) {
    TestContext& context = driver.Context();
    TestSuite& root = driver.GetRootSuite();
    WriteHeading(context.TraceOut(), Ascii("Running tests"), shown);
    try {
        select();
        context.SetVerbose(true);
        // A plain run of the whole process asks the context directly, as it always has.
        std::unique_ptr<internal::TestSelection> selection;
        if (kind != RunKind::kRun || gShardCount > 1 || internal::HasRunFilter()) {
            selection = Sharded(makeSelection(), root, context);
        }
        RunStartEvent start;
        start.kind = kind;
        start.selection = shown;
        start.startTime = internal::UniversalTimeNow();
        // In the run's order, where the suites begin and which cases run, for a parallel run.
        std::vector<std::size_t> suiteStarts;
        std::vector<bool> plan;
        if (internal::RunEvents::HasListeners()) {
            const std::unique_ptr<internal::TestSelection> counted = Sharded(makeSelection(), root, context);
            const bool inRunOrder = internal::Jobs() > 1 && !internal::Shuffles();
            SelectionCounter counter(context, *counted, inRunOrder ? &suiteStarts : nullptr,
                                     inRunOrder ? &plan : nullptr);
            root.Accept(counter);
            start.selectedTests = counter.count;
        }
        internal::RunEvents::RunStart(context, start);
        TestRunner runner(context, selection.get(), start.selectedTests);
        std::unique_ptr<internal::FanOut> fanOut;
        if (internal::Jobs() > 1) {
            fanOut = StartFanOut(driver, selection == nullptr, makeSelection,
                                 internal::RunEvents::HasListeners() ? &start.selectedTests : nullptr,
                                 std::move(suiteStarts), std::move(plan));
            runner.FanOutTo(fanOut.get());
        }
        if (internal::Shuffles()) {
            internal::WalkShuffled(root, runner, internal::ShuffleSeed());
        } else {
            root.Accept(runner);
        }
        if (fanOut) {
            if (!context.ShouldStop()) {
                fanOut->Finish();
            }
            fanOut.reset();
        }
        context.TraceOut() << LineEnd;
        context.Summary();
        context.TraceOut().flush();
        runner.HandOverRecords();
        RunEndEvent end;
        end.testsRun = context.GetPassedTests().size() + context.GetFailedTests().size();
        end.testsFailed = context.GetFailedTests().size();
        end.totalDuration = context.GetTotalDuration();
        end.terminated = context.ShouldStop();
        end.strayFailures = internal::RunningTest::TakeStrayCount();
        internal::RunEvents::RunEnd(end);
        if (gRunObserver != nullptr) {
            gRunObserver(context, gRunObserverData);
        }
    } catch (...) {
        // The next command must not inherit this selection, these results, the stop flag or the
        // verbose flag, whether the walk, the summary or the observer failed.
        internal::RunEvents::AbandonRun();
        context.Reset();
        throw;
    }
    context.Reset();
}

}  // namespace

void TestDriver::List(const UTF16String& path) {
    // A plain listing asks the context directly, as it always has.
    std::unique_ptr<internal::TestSelection> filtered;
    if (internal::HasRunFilter()) {
        filtered = internal::WithRunFilter(std::make_unique<internal::PathSelection>());
    }
    ListSelected(*this, path, filtered.get(), [this, &path] { context_.Specify(path); });
}

void TestDriver::Find(const UTF16String& patterns) {
    const std::unique_ptr<internal::TestSelection> selection =
        internal::WithRunFilter(std::make_unique<internal::FilterSelection>(patterns));
    ListSelected(
        *this, patterns, selection.get(), [] {}, true);
}

void TestDriver::Run(const UTF16String& path) {
    RunSelected(
        *this, RunKind::kRun, path, [this, &path] { context_.Specify(path); },
        [] { return std::make_unique<internal::PathSelection>(); });
}

void TestDriver::Filter(const UTF16String& patterns) {
    RunSelected(
        *this, RunKind::kFilter, patterns, [] {},
        [&patterns] { return std::make_unique<internal::FilterSelection>(patterns); });
}

bool TestDriver::Rerun() {
    if (!gKeeper->HasLastRun()) {
        return false;
    }
    std::set<UTF16String> failed;
    for (const TestResult& result : gKeeper->LastRun().tests) {
        if (result.outcome != TestOutcome::kPassed && result.outcome != TestOutcome::kSkipped) {
            failed.insert(result.path);
        }
    }
    if (failed.empty()) {
        return false;
    }
    RunSelected(
        *this, RunKind::kRerun, UTF16String(), [] {},
        [&failed] { return std::make_unique<internal::ExactSelection>(failed); });
    return true;
}

void TestDriver::ClearTree() noexcept {
    std::vector<Test*> children;
    children.swap(rootSuite_.children_);
    for (Test* child : children) {
        delete child;
    }
    TestRegistry::ForgetInstalledTests();
}

void TestDriver::AddTest(Test* test) {
    rootSuite_.AddTest(test);
}

}  // namespace zuvunittesting
