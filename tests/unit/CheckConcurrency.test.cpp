// Checks on threads that a test body starts: every failure reaches that test, none is lost, a thread
// that outlives its test never ends the process nor blames a later test, and listeners hear them all.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <zuvunittesting/Check.h>
#include <zuvunittesting/TestContext.h>
#include <zuvunittesting/TestDriver.h>
#include <zuvunittesting/TestListener.h>
#include <zuvunittesting/TestThreads.h>

#include "LibrarySession.h"
#include "TestSupport.h"
#include "run/TestRunner.h"

namespace zuvunittesting {
namespace {

using zuvtest::U;
using zuvtest::Utf8;

// Eight threads with fifty checks each make 400 failures in one test, enough for the threads'
// records to interleave.
constexpr int kThreads = 8;
constexpr int kChecksPerThread = 50;

// Starts threads that each fail kChecksPerThread checks, and joins them.
class ThreadedCase : public TestCaseBase {
public:
    ThreadedCase() : TestCaseBase(U("Threads")) {}
    void RunTest(TestContext&) override {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            // The thread captures t by value, because the loop changes t while earlier threads are
            // still running.
            threads.emplace_back([t] {
                for (int i = 0; i < kChecksPerThread; ++i) {
                    // t runs from 0 to 7 and never equals -1, so each check fails. The check is
                    // not fatal, so the loop goes on to the next i. Thread 3 at i = 7 records "t
                    // == -1 (3 != -1): check 7".
                    ZUV_CHECK_EQUAL(t, -1) << "check " << i;
                }
            });
        }
        // Joining inside the body keeps the test running until the last failure is recorded. A
        // std::thread destroyed while still joinable would end the process.
        for (std::thread& thread : threads) {
            thread.join();
        }
    }
};

// Runs after ThreadedCase and checks nothing, so a failure text below its heading could only have
// been charged to the wrong test.
class QuietCase : public TestCaseBase {
public:
    QuietCase() : TestCaseBase(U("Quiet")) {}
    void RunTest(TestContext&) override {}
};

// Drives TestRunner directly on a small tree and takes the written output apart per thread. The
// order between threads is left open; only the order within each thread and the totals are fixed.
TEST(CheckConcurrency, FailuresFromThreadsOfTheBodyAllBelongToItsTest) {
    TestSuite root("root");
    root.AddTest(new ThreadedCase());
    root.AddTest(new QuietCase());
    zuvtest::RecordingStream stream;
    TestContext context;
    context.SetTraceOut(stream);
    context.Specify(UTF16String());
    context.SetVerbose(true);
    TestRunner runner(context);
    root.Accept(runner);

    const std::string out = Utf8(stream.view());
    std::vector<int> perThread(kThreads, 0);
    std::vector<int> nextCheck(kThreads, 0);
    std::size_t at = 0;
    // Everything from the second test's heading on. If that heading is missing, find gives npos
    // and substr throws, which fails the test here.
    const std::string quiet = out.substr(out.find("Running: Quiet"));
    for (int t = 0; t < kThreads; ++t) {
        const std::string text = "t == -1 (" + std::to_string(t) + " != -1): check ";
        // Only matches before the second test's heading count. The search resumes one character
        // after the last match, so each record is visited once.
        for (at = out.find(text); at != std::string::npos && at < out.find("Running: Quiet");
             at = out.find(text, at + 1)) {
            // Each thread's failures keep their order.
            EXPECT_EQ(std::stoi(out.substr(at + text.size())), nextCheck[t]);
            ++nextCheck[t];
            ++perThread[t];
        }
        EXPECT_EQ(perThread[t], kChecksPerThread) << "thread " << t;
    }
    EXPECT_EQ(quiet.find("check"), std::string::npos);
    // The 400 failures make one entry, since the list holds failed tests and not failed checks.
    ASSERT_EQ(context.GetFailedTests().size(), 1u);
    EXPECT_EQ(Utf8(context.GetFailedTests()[0]), "root.Threads");
    EXPECT_EQ(context.GetPassedTests().size(), 1u);
}

// The steps by which a test's thread and the tests around it take turns.
class Steps {
public:
    // Sets the step rather than adding to it. Await compares with >=, so a step reached before
    // anyone waits for it is not lost. Waiters may want different steps, hence notify_all.
    void Reach(int step) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            reached_ = step;
        }
        changed_.notify_all();
    }
    // The fixture's Steps object is static and keeps its value between tests: a 3 left by one test
    // would let Await(1) in the next pass at once. Call it before a thread that waits is started.
    void Reset() {
        const std::lock_guard<std::mutex> lock(mutex_);
        reached_ = 0;
    }
    // Waits until step is reached; a generous bound, so that a fault shows as a failure, not a hang.
    void Await(int step) {
        std::unique_lock<std::mutex> lock(mutex_);
        // Returns at once if the step has been reached already. After 20 seconds without it the
        // predicate is still false, a failure is added and the caller simply goes on.
        if (!changed_.wait_for(lock, std::chrono::seconds(20), [&] { return reached_ >= step; })) {
            ADD_FAILURE() << "step " << step << " was never reached";
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int reached_ = 0;
};

// What a thread's stack held when a fatal check ended it: its destructors run.
struct Unwinds {
    // Points to a flag that must outlive the thread. The tests read it only after joining, so the
    // write comes before the read.
    bool* unwound;
    ~Unwinds() { *unwound = true; }
};

// Hears the end of every run and every failed check, in plain fields: check events come one at a time.
class EndRecorder : public TestListener {
public:
    // A plain int without a lock: the total is exact only if the library never delivers two of
    // these events at the same time.
    void OnCheckFailed(const CheckFailureEvent&) override { ++checksHeard; }
    void OnRunEnd(const RunEndEvent& event) override {
        // Puts the three counts into one text such as "1 run, 0 failed, 2 stray", so a test can
        // compare the history of several runs in one step.
        runEnds.push_back(std::to_string(event.testsRun) + " run, " + std::to_string(event.testsFailed) + " failed, " +
                          std::to_string(event.strayFailures) + " stray");
    }
    int checksHeard = 0;
    std::vector<std::string> runEnds;
};

// Runs console lines against tests whose bodies start threads. The bodies are captureless lambdas
// passed as plain function pointers, so whatever they share with the fixture has to be static.
// Those statics survive from one test to the next, and each test resets the ones it depends on.
class ThreadOfATest : public zuvtest::LibrarySession<> {
protected:
    void SetUp() override {
        LibrarySession::SetUp();
        // The driver is given the address of a fixture member, so TearDown has to remove it before
        // the fixture is destroyed.
        TestDriver::AddListener(&recorder);
    }
    void TearDown() override {
        // A test may leave its thread unjoined. It is joined before the listener and the library
        // session go, so that it cannot still be failing checks while they are taken down.
        if (thread.joinable()) {
            thread.join();
        }
        TestDriver::RemoveListener(&recorder);
        LibrarySession::TearDown();
    }
    static void Add(const char* name, void (*body)()) { Root().AddTest(new TestFunction(U(name), body)); }
    static std::string Execute(const std::string& line) {
        zuvcore::oUTF16StringStream out;
        return zuvtest::MaskTimings(Run(line, out));
    }

    static std::thread thread;
    static Steps steps;
    // A body stores __LINE__ here just before its checks, and the expected places are counted from
    // it. Adding or removing a line between the two shifts the offsets.
    static int checkLine;
    static bool reached;
    static bool unwound;
    EndRecorder recorder;
};

std::thread ThreadOfATest::thread;
Steps ThreadOfATest::steps;
int ThreadOfATest::checkLine = 0;
bool ThreadOfATest::reached = false;
bool ThreadOfATest::unwound = false;

const char* const kTimed = "Elapsed Time: <duration> clock ticks.   (<ms> ms)\r\n";
const char* const kStray = "zuvunittesting: stray failure from a thread whose test is not running: ";

std::string Where(int line, const std::string& function) {
    // Builds the tail of a failure line. Failures tied to a test are expected with that test's
    // name as the function; those of a thread that first fails after the run has ended carry
    // "operator()".
    return std::string("; file: ") + __FILE__ + "; line: " + std::to_string(line) + "; function: " + function;
}

// The empty line that ends the last test's record, the driver's, and the summary.
std::string Summary(int run, int failed, const std::string& failedPaths) {
    // kTimed brings its own line end but a failure line does not, so callers whose last test
    // failed add "\r\n" before this text. failedPaths is the complete block with its heading, or
    // empty when no test failed.
    return "\r\n\r\nTotal Test Time: <duration> clock ticks.   (<ms> ms)\r\n\r\nTest Summary:\r\n    " +
           std::to_string(run) + " test(s) were run.\r\n    " + std::to_string(failed) + " test(s) failed.\r\n" +
           failedPaths;
}

// TestThreads that fail fatal checks at once: each records its failure and ends only its function.
TEST_F(ThreadOfATest, TestThreadsEndAtTheirFatalChecksTogether) {
    Add("Many", [] {
        // The body has no join: the eight failures expected below are all in the output only if
        // destroying this vector waits for the threads.
        std::vector<TestThread> threads;
        for (int i = 0; i < 8; ++i) {
            threads.emplace_back([] {
                ZUV_REQUIRE(false) << "on a TestThread";
                ZUV_FAIL_CHECK("never reached");
            });
        }
    });
    const std::string out = Execute("test.run Many");
    std::size_t lines = 0;
    for (std::size_t at = out.find("false: on a TestThread; file: "); at != std::string::npos;
         at = out.find("false: on a TestThread; file: ", at + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, 8u);
    EXPECT_EQ(out.find("never reached"), std::string::npos);
    // Eight failed checks still count as one failed test.
    EXPECT_NE(out.find("    1 test(s) failed.\r\n"), std::string::npos);
}

TEST_F(ThreadOfATest, FailingAfterTheRunEndedIsAStrayFailureThatTheNextRunCounts) {
    steps.Reset();
    reached = false;
    unwound = false;
    Add("Starts", [] {
        // The body returns while this thread waits for step 1, so the run ends before any of its
        // checks has failed. The static std::thread keeps it joinable for later.
        thread = std::thread([] {
            steps.Await(1);
            const Unwinds guard{&unwound};
            // The two checks below stand at checkLine + 1 and checkLine + 2. The first lets the
            // thread go on; the second ends it before reached is set.
            checkLine = __LINE__;
            ZUV_CHECK_EQUAL(1, 2) << "late";
            ZUV_REQUIRE(false);
            reached = true;
        });
    });
    Add("Passes", [] {});
    EXPECT_EQ(Execute("test.run Starts"),
              "Running tests (Starts):\r\n-----------------------\r\nRunning: Starts\r\n"
              "Test: root.Starts\r\n" +
                  std::string(kTimed) + Summary(1, 0, ""));

    ::testing::internal::CaptureStderr();
    // The step is released only after the run has ended and the capture of standard error has
    // begun, so both failures are stray and both lines are caught. The join must precede reading
    // the capture and the flags.
    steps.Reach(1);
    thread.join();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), kStray + std::string("1 == 2 (1 != 2): late") +
                                                            Where(checkLine + 1, "operator()") + "\n" + kStray +
                                                            "false" + Where(checkLine + 2, "operator()") + "\n");
    EXPECT_FALSE(reached);
    EXPECT_TRUE(unwound);

    Execute("test.run Passes");
    Execute("test.run Passes");
    // The first run ended before the thread failed, the second picks up both stray failures, and
    // the third shows that they are counted once only.
    EXPECT_EQ(recorder.runEnds, (std::vector<std::string>{"1 run, 0 failed, 0 stray", "1 run, 0 failed, 2 stray",
                                                          "1 run, 0 failed, 0 stray"}));
    // The listener hears nothing of the stray failures themselves; they show only in the count at
    // the end of a run.
    EXPECT_EQ(recorder.checksHeard, 0);
}

// The steps force one order: the thread fails while First runs (1), Second starts and lets it go
// on (2), it fails again, and only then may Second end (3). Both moments are thus fixed rather
// than left to timing.
TEST_F(ThreadOfATest, FailingDuringALaterTestIsChargedToItsOwnTestNotTheLaterOne) {
    steps.Reset();
    Add("First", [] {
        thread = std::thread([] {
            checkLine = __LINE__;
            ZUV_CHECK(false) << "while its test runs";
            steps.Reach(1);
            steps.Await(2);
            ZUV_CHECK(false) << "while a later test runs";
            steps.Reach(3);
        });
        // Holds First open until the thread's first failure has been recorded.
        steps.Await(1);
    });
    Add("Second", [] {
        steps.Reach(2);
        steps.Await(3);
    });
    ::testing::internal::CaptureStderr();
    const std::string out = Execute("test.run");
    EXPECT_EQ(out, "Running tests:\r\n--------------\r\nRunning: First\r\nTest: root.First\r\n" + std::string(kTimed) +
                       "false: while its test runs" + Where(checkLine + 1, "First") +
                       "\r\n\r\nRunning: Second\r\nTest: root.Second\r\n" + kTimed +
                       Summary(2, 1, "    Failed tests:\r\n        root.First\r\n"));
    // The later failure stands four lines below checkLine and still names First, although Second
    // was running.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              kStray + std::string("false: while a later test runs") + Where(checkLine + 4, "First") + "\n");
    EXPECT_EQ(recorder.runEnds, std::vector<std::string>{"2 run, 1 failed, 1 stray"});
    EXPECT_EQ(recorder.checksHeard, 1);
}

TEST_F(ThreadOfATest, AThreadGivenItsTestByTheBodyIsNotChargedToALaterTestEvenAtItsFirstFailure) {
    steps.Reset();
    Add("Hands", [] {
        // ForThisTest is called on the body's own thread while Hands runs, and that ties the task
        // to Hands. The new thread fails nothing before Later starts, so no earlier failure could
        // have tied it.
        thread = std::thread(ForThisTest([] {
            steps.Await(1);
            checkLine = __LINE__;
            ZUV_CHECK(false) << "first failure, while a later test runs";
            steps.Reach(2);
        }));
    });
    Add("Later", [] {
        steps.Reach(1);
        steps.Await(2);
    });
    ::testing::internal::CaptureStderr();
    const std::string out = Execute("test.run");
    // Both tests pass: Hands had ended before the failure came, and Later is not blamed for it.
    EXPECT_EQ(out, "Running tests:\r\n--------------\r\nRunning: Hands\r\nTest: root.Hands\r\n" + std::string(kTimed) +
                       "\r\nRunning: Later\r\nTest: root.Later\r\n" + kTimed + Summary(2, 0, ""));
    EXPECT_EQ(
        ::testing::internal::GetCapturedStderr(),
        kStray + std::string("false: first failure, while a later test runs") + Where(checkLine + 1, "Hands") + "\n");
    EXPECT_EQ(recorder.runEnds, std::vector<std::string>{"2 run, 0 failed, 1 stray"});
}

// A worker that serves one test after the other, as a pool of the host's does: tasks run in turn.
class Worker {
public:
    Worker() : thread_([this] { Serve(); }) {}
    ~Worker() {
        // The null task makes Serve leave its loop, without which the join would wait forever.
        Post(nullptr);
        thread_.join();
    }
    // Runs task on the worker and waits for it; null ends the worker.
    void Post(std::function<void()> task) {
        std::unique_lock<std::mutex> lock(mutex_);
        // Null is replaced by a task that sets done_, so ending takes the same path as any other
        // work.
        task_ = task ? std::move(task) : std::function<void()>([this] { done_ = true; });
        posted_ = true;
        changed_.notify_all();
        // Waiting releases the mutex and so lets Serve take the task. Post returns once the task
        // has run. Tasks run with the mutex held, so a task must not call Post, and only one
        // thread may post at a time.
        changed_.wait(lock, [this] { return !posted_; });
    }

private:
    void Serve() {
        std::unique_lock<std::mutex> lock(mutex_);
        // done_ is looked at after each task, so the ending task is still reported as finished to
        // the waiting Post before the loop stops.
        while (!done_) {
            changed_.wait(lock, [this] { return posted_; });
            task_();
            posted_ = false;
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> task_;
    bool posted_ = false;
    bool done_ = false;
    // Declared last because members are initialised in this order: the thread starts in Serve at
    // once and needs the mutex, the condition and the flags to exist.
    std::thread thread_;
};

// Lets the captureless bodies below reach the test's local worker.
Worker* sharedWorker = nullptr;

TEST_F(ThreadOfATest, TasksGivenTheirTestOnAWorkerThatServesSeveralTestsBelongToTheTestThatPostedThem) {
    Worker shared;
    sharedWorker = &shared;
    // Body A stands on a single line with its check, so its line is worked out from here instead
    // of inside the body.
    const int lineOfA = __LINE__ + 1;
    Add("A", [] { sharedWorker->Post(ForThisTest([] { ZUV_FAIL_CHECK("task of A"); })); });
    Add("B", [] {
        checkLine = __LINE__;
        sharedWorker->Post(ForThisTest([] { ZUV_FAIL_CHECK("task of B"); }));
    });
    ::testing::internal::CaptureStderr();
    const std::string out = Execute("test.run");
    EXPECT_EQ(out, "Running tests:\r\n--------------\r\nRunning: A\r\nTest: root.A\r\n" + std::string(kTimed) +
                       "task of A" + Where(lineOfA, "A") + "\r\n\r\nRunning: B\r\nTest: root.B\r\n" + kTimed +
                       "task of B" + Where(checkLine + 1, "B") + "\r\n" +
                       Summary(2, 2, "    Failed tests:\r\n        root.A\r\n        root.B\r\n"));
    // Post waits for its task, so each failure comes while its own test is running and none is
    // stray, though one thread served both tests.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(recorder.runEnds, std::vector<std::string>{"2 run, 2 failed, 0 stray"});
}

TEST_F(ThreadOfATest, AFatalCheckOnAThreadOfTheBodyFailsTheTestAndEndsOnlyThatThread) {
    reached = false;
    unwound = false;
    Add("Requires", [] {
        std::thread worker([] {
            const Unwinds guard{&unwound};
            checkLine = __LINE__;
            ZUV_REQUIRE_EQUAL(1, 2) << "on a thread";
            reached = true;
        });
        worker.join();
        // These two checks run after the join and show that the body went on after the thread's
        // fatal check. If either failed, its line would break the exact output expected below.
        ZUV_CHECK(unwound);
        ZUV_CHECK(!reached);
    });
    ::testing::internal::CaptureStderr();
    const std::string out = Execute("test.run Requires");
    EXPECT_EQ(out,
              "Running tests (Requires):\r\n-------------------------\r\nRunning: Requires\r\nTest: root.Requires\r\n" +
                  std::string(kTimed) + "1 == 2 (1 != 2): on a thread" + Where(checkLine + 1, "Requires") + "\r\n" +
                  Summary(1, 1, "    Failed tests:\r\n        root.Requires\r\n"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(recorder.checksHeard, 1);
}

TEST_F(ThreadOfATest, AListenerHearsEveryFailureOfSixtyFourThreadsOneAtATime) {
    constexpr int kMany = 64;
    constexpr int kEach = 20;
    Add("Many", [] {
        std::vector<std::thread> threads;
        for (int t = 0; t < kMany; ++t) {
            threads.emplace_back([] {
                for (int i = 0; i < kEach; ++i) {
                    ZUV_CHECK_EQUAL(i, -1);
                }
            });
        }
        for (std::thread& worker : threads) {
            worker.join();
        }
    });
    Execute("test.run Many");
    // 64 threads times 20 checks give 1280 events. The recorder's counter is a plain int, so
    // overlapping calls could lose some and leave the total short.
    EXPECT_EQ(recorder.checksHeard, kMany * kEach);
    EXPECT_EQ(recorder.runEnds, std::vector<std::string>{"1 run, 1 failed, 0 stray"});
}

}  // namespace
}  // namespace zuvunittesting
