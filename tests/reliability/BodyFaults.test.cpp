// Faults in test bodies: every kind of thrown value ends the run as an unknown error and the next
// command is whole; a body that crashes the console program leaves every line before it on its output.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zuvcore/Console.h>
#include <zuvunittesting/Library.h>
#include <zuvunittesting/TestDriver.h>

#include "LibrarySession.h"
#include "TestSupport.h"

// Two kinds of fault are tested in two ways. Thrown values are tested inside this process: a row's
// thrower goes into gThrow, a small tree is run through the console, and the output, the driver's
// context and the two following commands are checked. Crashes need a process of their own:
// RunProgram starts the console program with a crashing module, collects its output and its wait
// status, and the test compares the text written up to the signal. The environment list declared
// here is what CrashEnvironment copies for that child.
extern char** environ;

namespace zuvunittesting {
namespace {

using zuvtest::MaskTimings;
using zuvtest::U;
using zuvtest::Utf8;

// A value of a type that no handler of the library knows.
struct OwnFault {
    int code;
};

class DerivedException : public std::runtime_error {
public:
    // This text is missing from the expected output: an exception derived from std::runtime_error
    // is reported as "Unknown Error!" like the other rows, without its what().
    DerivedException() : std::runtime_error("a standard exception of a derived type") {}
};

// The body that the current row throws from; TestFunction takes a plain function.
std::function<void()> gThrow;
// The test must set gThrow before the run, since calling an empty std::function throws
// std::bad_function_call and the row's own value would go untested.
void ThrowCurrent() {
    gThrow();
}
void Passes() {}

// The kind becomes the last part of the test's name, so it must be unique among the rows and hold
// only characters that GoogleTest allows in names.
struct ThrowRow {
    const char* kind;
    std::function<void()> thrower;
};

class ThrownValueTest : public zuvtest::LibrarySession<::testing::TestWithParam<ThrowRow>> {
protected:
    void TearDown() override {
        LibrarySession::TearDown();
        // The thrower belongs to one row, so it is dropped here and cannot carry over into the
        // next.
        gThrow = nullptr;
    }

    // Each command gets a stream of its own, so the returned text holds the output of that command
    // alone.
    static std::string Execute(const char* line) {
        zuvcore::oUTF16StringStream out;
        return MaskTimings(Run(line, out));
    }
};

TEST_P(ThrownValueTest, IsAnUnknownErrorThatStopsTheRunAndTheNextCommandIsWhole) {
    gThrow = GetParam().thrower;
    auto* suite = new TestSuite("Thrower");
    TestDriver::Instance()->GetRootSuite().AddTest(suite);
    suite->AddTest(new TestFunction(U("Before"), &Passes));
    suite->AddTest(new TestFunction(U("Throws"), &ThrowCurrent));
    suite->AddTest(new TestFunction(U("NeverRuns"), &Passes));
    // This case hangs directly under the root, outside the throwing suite, to show that the stop
    // ends the whole run and not just the suite.
    TestDriver::Instance()->GetRootSuite().AddTest(new TestFunction(U("AfterThrower"), &Passes));

    // Two of four tests are counted: Before and Throws. NeverRuns and AfterThrower leave no line
    // at all, and the total and summary are still written after the stop.
    EXPECT_EQ(Execute("test.run"),
              "Running tests:\r\n"
              "--------------\r\n"
              "Running: Thrower.Before\r\n"
              "Test: root.Thrower.Before\r\n"
              "Elapsed Time: <duration> clock ticks.   (<ms> ms)\r\n"
              "\r\n"
              "Running: Thrower.Throws\r\n"
              "Test: root.Thrower.Throws\r\n"
              "Elapsed Time: <duration> clock ticks.   (<ms> ms)\r\n"
              "Unknown Error!\r\n"
              "\r\n"
              "Test sequence terminated!\r\n"
              "\r\n"
              "Total Test Time: <duration> clock ticks.   (<ms> ms)\r\n"
              "\r\n"
              "Test Summary:\r\n"
              "    2 test(s) were run.\r\n"
              "    1 test(s) failed.\r\n"
              "    Failed tests:\r\n"
              "        root.Thrower.Throws\r\n");

    // A selection, failure list or stop flag left by the ended run would reach into the next
    // command, so the context must be back at its defaults although a test has just failed.
    const TestContext& context = TestDriver::Instance()->Context();
    EXPECT_TRUE(context.GetSelectedPaths().empty());
    EXPECT_TRUE(context.GetFailedTests().empty());
    EXPECT_FALSE(context.ShouldStop());
    EXPECT_FALSE(context.IsVerbose());

    // The tests that the stopped run did not reach are still installed.
    EXPECT_EQ(Execute("test.list"),
              "Installed tests:\r\n"
              "----------------\r\n"
              "Thrower.Before\r\n"
              "Thrower.Throws\r\n"
              "Thrower.NeverRuns\r\n"
              "AfterThrower\r\n"
              "\r\n");
    // The counts start afresh: one run and none failed, with nothing added from the run before.
    EXPECT_EQ(Execute("test.run AfterThrower"),
              "Running tests (AfterThrower):\r\n"
              "-----------------------------\r\n"
              "Running: AfterThrower\r\n"
              "Test: root.AfterThrower\r\n"
              "Elapsed Time: <duration> clock ticks.   (<ms> ms)\r\n"
              "\r\n"
              "\r\n"
              "Total Test Time: <duration> clock ticks.   (<ms> ms)\r\n"
              "\r\n"
              "Test Summary:\r\n"
              "    1 test(s) were run.\r\n"
              "    0 test(s) failed.\r\n");
}

// The rows differ in what a handler could catch, yet share one expected text. Even std::bad_alloc
// counts as an unknown error when a body throws it.
INSTANTIATE_TEST_SUITE_P(Kinds, ThrownValueTest,
                         ::testing::Values(ThrowRow{"Int", [] { throw 7; }},
                                           ThrowRow{"CharPointer", [] { throw "a text thrown as such"; }},
                                           ThrowRow{"DerivedStdException", [] { throw DerivedException(); }},
                                           ThrowRow{"OwnType", [] { throw OwnFault{3}; }},
                                           ThrowRow{"BadAlloc", [] { throw std::bad_alloc(); }}),
                         [](const ::testing::TestParamInfo<ThrowRow>& param) { return std::string(param.param.kind); });

// What a finished child program wrote and how it ended.
struct ProgramResult {
    std::string out;
    std::string err;
    // The raw status from waitpid, to be read with the W macros. It stays 0 when the child could
    // not be started, which WIFSIGNALED does not take for a signal, so the crash test fails then.
    int status = 0;
};

// Runs the program with its standard output and error on pipes, reading both to the end.
ProgramResult RunProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
    ProgramResult result;
    int outPipe[2];
    int errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) {
        ADD_FAILURE() << "pipe: " << errno;
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions are carried out in the order they are added, so the pipe ends must be
    // duplicated onto the standard streams before the loop below closes the originals.
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    // A child that reads its standard input meets the end at once instead of waiting for a
    // terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) {
        posix_spawn_file_actions_addclose(&actions, fd);
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        // posix_spawn wants pointers to non-const char. They point into the caller's strings,
        // which outlive the call.
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& variable : environment) {
        envp.push_back(const_cast<char*>(variable.c_str()));
    }
    envp.push_back(nullptr);
    pid_t child = 0;
    // The first argument is used as a path, without a search through PATH. Errors come back as the
    // return value, which is why the message below prints spawned and not errno.
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write ends before reading: while one is open, read does not
    // report the end of the pipe and the loop below would wait forever.
    close(outPipe[1]);
    close(errPipe[1]);
    if (spawned != 0) {
        ADD_FAILURE() << "posix_spawn " << arguments[0] << ": " << spawned;
        close(outPipe[0]);
        close(errPipe[0]);
        return result;
    }
    // Both pipes are served together. Reading one to its end first could deadlock, with the child
    // blocked on the other pipe once that is full.
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* texts[2] = {&result.out, &result.err};
    int open = 2;
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // Tests for any event and not for POLLIN alone, because a closed pipe may report just
            // POLLHUP; the read then returns 0. A descriptor set to -1 is skipped by poll.
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t count = read(fds[i].fd, buffer, sizeof buffer);
            if (count > 0) {
                texts[i]->append(buffer, static_cast<std::size_t>(count));
            } else if (count == 0 || errno != EINTR) {
                // The end of the output and a real read error both finish this pipe; an
                // interrupted read is tried again in the next round.
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    while (waitpid(child, &result.status, 0) < 0 && errno == EINTR) {
    }
    return result;
}

// This environment, with the sanitizers told to leave a segmentation fault to the operating system,
// so that the child ends by the signal in every build.
std::vector<std::string> CrashEnvironment() {
    std::vector<std::string> environment;
    std::string asanOptions = "ASAN_OPTIONS=handle_segv=0";
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string text = *variable;
        // The 13 characters are the length of "ASAN_OPTIONS=". An existing
        // "ASAN_OPTIONS=detect_leaks=0" becomes "ASAN_OPTIONS=detect_leaks=0:handle_segv=0", so
        // the caller's other options are kept.
        if (text.compare(0, 13, "ASAN_OPTIONS=") == 0) {
            asanOptions = text + ":handle_segv=0";
        } else {
            environment.push_back(text);
        }
    }
    environment.push_back(asanOptions);
    return environment;
}

struct CrashRow {
    const char* suite;
};

class CrashingBodyTest : public ::testing::TestWithParam<CrashRow> {};

// The child gets three commands: list, run one suite, list again. The crash comes in the second,
// so a second listing in the output would mean that the process survived.
TEST_P(CrashingBodyTest, LeavesEveryLineBeforeTheCrashOnTheConsolesOutput) {
    const std::string suite = GetParam().suite;
    const ProgramResult result = RunProgram({ZUV_CONSOLE_PATH, "-c", "test.list", "-c", "test.run " + suite + ".", "-c",
                                             "test.list", ZUV_CRASH_MODULE_PATH},
                                            CrashEnvironment());

    // Asserted, because the terminating signal has a meaning only if the child was ended by one.
    // The child's error output is shown to explain another ending.
    ASSERT_TRUE(WIFSIGNALED(result.status)) << "status " << result.status << ", stderr:\n" << result.err;
    EXPECT_EQ(WTERMSIG(result.status), SIGSEGV);
    // The underline is as long as the heading: for RaisedSignal, "Running tests (RaisedSignal.):"
    // has 30 characters and gets 30 dashes.
    const std::string heading = "Running tests (" + suite + ".):";
    // The text ends with the body's own line. The record of Passes is complete, while Crashes has
    // no "Test:" line, time or summary. Output still held in the child's buffers at the signal
    // would be missing here.
    EXPECT_EQ(MaskTimings(result.out),
              "Installed tests:\r\n"
              "----------------\r\n"
              "NullDereference.Passes\r\n"
              "NullDereference.Crashes\r\n"
              "NullDereference.NeverRuns\r\n"
              "RaisedSignal.Passes\r\n"
              "RaisedSignal.Crashes\r\n"
              "RaisedSignal.NeverRuns\r\n"
              "\r\n" +
                  heading + "\r\n" + std::string(heading.size(), '-') + "\r\n" + "Running: " + suite +
                  ".Passes\r\n"
                  "Test: root." +
                  suite +
                  ".Passes\r\n"
                  "Elapsed Time: <duration> clock ticks.   (<ms> ms)\r\n"
                  "\r\n"
                  "Running: " +
                  suite +
                  ".Crashes\r\n"
                  "the body's last line before the crash\r\n");
}

INSTANTIATE_TEST_SUITE_P(Kinds, CrashingBodyTest,
                         ::testing::Values(CrashRow{"NullDereference"}, CrashRow{"RaisedSignal"}),
                         [](const ::testing::TestParamInfo<CrashRow>& param) {
                             return std::string(param.param.suite);
                         });

}  // namespace
}  // namespace zuvunittesting
