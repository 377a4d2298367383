// Test bodies for the console's signal handling and isolation: slow tests to interrupt, bodies that
// end the process with a fatal signal (one by overflowing the stack) or exit(), and bodies that leave
// processes behind.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <zuvcore/TextConversion.h>
#include <zuvunittesting/TestRegistry.h>
#include <zuvunittesting/TestTree.h>
#include <zuvunittesting/zuvunittesting.h>

namespace {
void Nap(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Appends pid as a line to the file that ZUV_PIDS_FILE names, so that the test can watch it end.
void NotePid(pid_t pid) {
    if (const char* path = std::getenv("ZUV_PIDS_FILE")) {
        if (std::FILE* file = std::fopen(path, "a")) {
            std::fprintf(file, "%ld\n", static_cast<long>(pid));
            std::fclose(file);
        }
    }
}

// A process that sleeps for a minute holding every descriptor of the body (no exec), in the body's
// process group or, as a daemon does, in a session of its own.
pid_t StartSleeper(bool ownSession) {
    // The body waits until the daemon has left its group, which ends with the body.
    int ready[2];
    if (::pipe(ready) != 0) {
        return -1;
    }
    const pid_t sleeper = ::fork();
    if (sleeper == 0) {
        if (ownSession) {
            // As daemon(3) does; the descriptors of the console's own (the isolated body's pipe) stay.
            ::setsid();
            const int nothing = ::open("/dev/null", O_RDWR);
            for (const int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
                ::dup2(nothing, standard);
            }
        }
        ::close(ready[1]);
        ::sleep(60);
        ::_exit(0);
    }
    ::close(ready[1]);
    char nothing = 0;
    static_cast<void>(::read(ready[0], &nothing, 1));
    ::close(ready[0]);
    return sleeper;
}

// Calls itself until the stack is used up; each frame keeps a page the compiler cannot drop.
int Deeper(int depth) {
    volatile char page[4096];
    page[0] = static_cast<char>(depth);
    if (depth == INT_MAX) {
        return 0;
    }
    return Deeper(depth + 1) + page[0];
}
}  // namespace

ZUV_TEST(Slow, T0) {
    Nap(100);
}
ZUV_TEST(Slow, T1) {
    Nap(100);
}
ZUV_TEST(Slow, T2) {
    Nap(300);
}
ZUV_TEST(Slow, T3) {
    Nap(100);
}
ZUV_TEST(Slow, T4) {
    Nap(100);
}
ZUV_TEST(Slow, T5) {
    Nap(100);
}
ZUV_TEST(Slow, T6) {
    Nap(100);
}
ZUV_TEST(Slow, T7) {
    Nap(100);
}
ZUV_TEST(Long, Sleeps) {
    Nap(5000);
}

// Quick tests and a slow one at the end, each noting its start and process in ZUV_ORDER_FILE: the order
// in which a parallel run hands them out.
void NoteStart(const char* name) {
    if (const char* path = std::getenv("ZUV_ORDER_FILE")) {
        if (std::FILE* file = std::fopen(path, "a")) {
            std::fprintf(file, "%s %ld\n", name, static_cast<long>(::getpid()));
            std::fclose(file);
        }
    }
}
ZUV_TEST(Order, Quick0) {
    NoteStart("Quick0");
}
ZUV_TEST(Order, Quick1) {
    NoteStart("Quick1");
}
ZUV_TEST(Order, Quick2) {
    NoteStart("Quick2");
}
ZUV_TEST(Order, Quick3) {
    NoteStart("Quick3");
}
ZUV_TEST(Order, Quick4) {
    NoteStart("Quick4");
}
ZUV_TEST(Order, Slow) {
    NoteStart("Slow");
    Nap(40);
}

namespace {
// Meeting points of tests that a parallel run must run at the same time, in two workers: files in the
// folder ZUV_MEETING_DIR. Without it (a serial run) nobody waits.
std::string MeetingFile(const char* name) {
    const char* folder = std::getenv("ZUV_MEETING_DIR");
    return folder != nullptr ? std::string(folder) + "/" + name : std::string();
}
void Arrive(const char* name) {
    const std::string path = MeetingFile(name);
    if (!path.empty()) {
        if (std::FILE* file = std::fopen(path.c_str(), "w")) {
            std::fclose(file);
        }
    }
}
// Whether the other test arrived, within 20 s.
bool AwaitArrival(const char* name) {
    const std::string path = MeetingFile(name);
    for (int waited = 0; !path.empty() && waited < 20000; waited += 5) {
        if (::access(path.c_str(), F_OK) == 0) {
            return true;
        }
        Nap(5);
    }
    return path.empty();
}
}  // namespace

// The first tests of a parallel run of two workers start at once, one in each: First waits for Second.
ZUV_TEST(Together, First) {
    NoteStart("First");
    ZUV_CHECK(AwaitArrival("together-second")) << "Together.Second did not start while Together.First ran";
}
ZUV_TEST(Together, Second) {
    NoteStart("Second");
    Arrive("together-second");
}
ZUV_TEST(Together, T2) {}
ZUV_TEST(Together, T3) {}
ZUV_TEST(Together, T4) {}
ZUV_TEST(Together, T5) {}
ZUV_TEST(Together, T6) {}
ZUV_TEST(Together, T7) {}

// A pass and then a crash, and a failure and then a crash, each in one worker of two: Hold keeps the
// other worker until Last runs, after both crashes.
ZUV_TEST(AfterFailure, Hold) {
    NoteStart("Hold");
    ZUV_CHECK(AwaitArrival("after-failure-last")) << "AfterFailure.Last did not run while AfterFailure.Hold ran";
}
ZUV_TEST(AfterFailure, Passes) {
    NoteStart("Passes");
}
ZUV_TEST(AfterFailure, CrashesAfterAPass) {
    NoteStart("CrashesAfterAPass");
    std::raise(SIGSEGV);
}
ZUV_TEST(AfterFailure, Fails) {
    NoteStart("Fails");
    ZUV_FAIL("a failure before the crash");
}
ZUV_TEST(AfterFailure, Crashes) {
    NoteStart("Crashes");
    std::raise(SIGSEGV);
}
ZUV_TEST(AfterFailure, Last) {
    NoteStart("Last");
    Arrive("after-failure-last");
}

// Slow, the last of the walk, goes out first when its duration is known; Step3 keeps the other worker
// until Step4 runs, so that Step4, before Slow in the walk, goes to the worker that ran Slow.
ZUV_TEST(Behind, Step0) {
    NoteStart("Step0");
}
ZUV_TEST(Behind, Step1) {
    NoteStart("Step1");
}
ZUV_TEST(Behind, Step2) {
    NoteStart("Step2");
}
ZUV_TEST(Behind, Step3) {
    NoteStart("Step3");
    ZUV_CHECK(AwaitArrival("behind-step4")) << "Behind.Step4 did not run while Behind.Step3 ran";
}
ZUV_TEST(Behind, Step4) {
    NoteStart("Step4");
    Arrive("behind-step4");
}
ZUV_TEST(Behind, Step5) {
    NoteStart("Step5");
}
ZUV_TEST(Behind, Slow) {
    NoteStart("Slow");
    Nap(40);
}

// Durations that test.slowest orders: Middle (which passes), Short (which fails) and Brief run in one
// worker while Long runs in the other, and their results wait there until Long's has come.
ZUV_TEST(Durations, Long) {
    Nap(300);
}
ZUV_TEST(Durations, Middle) {
    Nap(150);
}
ZUV_TEST(Durations, Short) {
    Nap(50);
    ZUV_FAIL("a failure after 50 ms");
}
ZUV_TEST(Durations, Brief) {
    Nap(20);
}

ZUV_TEST(Crash, Before) {}
ZUV_TEST(Crash, Segfault) {
    std::raise(SIGSEGV);
}
ZUV_TEST(Crash, Abort) {
    std::abort();
}
ZUV_TEST(Crash, FloatingPoint) {
    std::raise(SIGFPE);
}
// Many quick passing tests with a crash among them, in a suite of its own: a parallel run hands them
// out in large batches, so that the crash comes in the middle of one, after passes that the worker had
// not reported one by one.
class BatchCase : public zuvunittesting::TestCaseBase {
public:
    BatchCase(const zuvcore::UTF16String& name, bool crashes) : TestCaseBase(name), crashes_(crashes) {}
    void RunTest(zuvunittesting::TestContext& /*context*/) override {
        if (crashes_) {
            std::raise(SIGSEGV);
        }
    }

private:
    bool crashes_;
};

zuvunittesting::Test* MakeBatch() {
    auto* suite = new zuvunittesting::TestSuite(std::string("Batch"));
    for (int i = 0; i < 600; ++i) {
        char name[16];
        const int length = std::snprintf(name, sizeof name, "T%03d", i);
        suite->AddTest(new BatchCase(zuvcore::utility::AsciiToUTF16(name, static_cast<std::size_t>(length)), i == 400));
    }
    return suite;
}

struct BatchRegistration {
    BatchRegistration() {
        zuvunittesting::TestRegistry::RegisterTest(zuvcore::utility::AsciiToUTF16("Batch", 5), &MakeBatch);
    }
    ~BatchRegistration() {
        zuvunittesting::TestRegistry::UnregisterTest(zuvcore::utility::AsciiToUTF16("Batch", 5), &MakeBatch);
    }
} batchRegistration;

// In a suite of its own: the runs of every Crash test stay as they are.
ZUV_TEST(Overflow, Stack) {
    ZUV_CHECK(Deeper(0) != 0);
}

// Each leaves a process running when it ends or while it sleeps.
ZUV_TEST(Leaves, Sleeper) {
    NotePid(StartSleeper(false));
}
ZUV_TEST(Leaves, Daemon) {
    NotePid(StartSleeper(true));
}
ZUV_TEST(Leaves, SleeperAndSleeps) {
    NotePid(::getpid());
    NotePid(StartSleeper(false));
    Nap(60000);
}
ZUV_TEST(Leaves, After) {}

ZUV_TEST(Exits, Zero) {
    std::exit(0);
}
ZUV_TEST(Exits, Three) {
    std::exit(3);
}
ZUV_TEST(Exits, Quick) {
    std::quick_exit(0);
}

// The premature-exit file exists while a run is under way.
ZUV_TEST(Protocol, PrematureExitFileExists) {
    const char* path = std::getenv("TEST_PREMATURE_EXIT_FILE");
    ZUV_REQUIRE(path != nullptr);
    ZUV_CHECK(::access(path, F_OK) == 0);
}

// The premature-exit file replaced by a FIFO, which nobody reads, before a crash.
ZUV_TEST(Fifo, ThenSegfault) {
    const char* path = std::getenv("TEST_PREMATURE_EXIT_FILE");
    ZUV_REQUIRE(path != nullptr);
    ::unlink(path);
    ZUV_REQUIRE(::mkfifo(path, 0600) == 0);
    std::raise(SIGSEGV);
}
