// Tests of the death checks' child: its whole standard error is read, its end (not the pipe's) ends
// the wait, what it started dies with it, the parent's buffers are not written twice, the run's
// timeout kills it, and how patterns match.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <zuvunittesting/Check.h>
#include <zuvunittesting/DeathTests.h>
#include <zuvunittesting/TestDriver.h>

#include "TestSupport.h"

namespace {

using zuvtest::Utf8;

// The message of the TestFailure that body throws (outside a running test every failed check
// throws), or "no failure".
template <class Body>
std::string FailureOf(Body body) {
    try {
        body();
    } catch (const zuvunittesting::TestFailure& failure) {
        return Utf8(zuvcore::UTF16String(failure.GetMessage()));
    }
    return "no failure";
}

[[noreturn]] void AbortAfter(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::abort();
}

// Whether the process has ended: gone, or a zombie that nobody has reaped yet.
bool ProcessEnded(const std::string& pid) {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return true;
    }
    const std::size_t state = line.rfind(") ");
    return state != std::string::npos && (line[state + 2] == 'Z' || line[state + 2] == 'X');
}

TEST(DeathCheck, ReadsAStandardErrorLongerThanThePipeHolds) {
    const std::string text = std::string(1 << 20, 'x') + "\nend\n";
    EXPECT_EQ(FailureOf([&] { ZUV_CHECK_DEATH(AbortAfter(text), "x\nend\n$"); }), "no failure");
}

// The statement leaves a process behind that holds the pipe open: the check ends when the child
// ends, and the process it left is killed with its process group.
TEST(DeathCheck, EndsWithTheChildAndKillsWhatItLeftRunning) {
    const auto start = std::chrono::steady_clock::now();
    const std::string failure = FailureOf([] {
        ZUV_CHECK_DEATH(
            {
                const pid_t sleeper = ::fork();
                if (sleeper == 0) {
                    ::sleep(120);
                    ::_exit(0);
                }
                std::fprintf(stderr, "sleeper %d\n", static_cast<int>(sleeper));
                ::_exit(1);
            },
            "no such text");
    });
    // A generous bound: waiting for the end of the pipe would take the sleeper's 120 s.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    std::smatch found;
    ASSERT_TRUE(std::regex_search(failure, found, std::regex(R"(sleeper (\d+)\\n")"))) << failure;
    const std::string sleeper = found[1];
    // The kill has been sent before the check returned; the bound only keeps a fault from hanging.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!ProcessEnded(sleeper) && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(ProcessEnded(sleeper)) << "process " << sleeper << " outlived its death check";
}

// exit() in the child flushes every stdio stream: what this process had buffered must not be written
// a second time by the child.
TEST(DeathCheck, AStatementThatCallsExitWritesNothingOfTheParentsBuffersAgain) {
    char path[] = "/tmp/zuv-death-XXXXXX";
    const int descriptor = ::mkstemp(path);
    ASSERT_GE(descriptor, 0);
    std::FILE* file = ::fdopen(descriptor, "w");
    ASSERT_NE(file, nullptr);
    std::fputs("written once\n", file);
    EXPECT_EQ(FailureOf([] { ZUV_CHECK_EXIT(std::exit(3), zuvunittesting::ExitedWith(3), ""); }), "no failure");
    std::fclose(file);
    std::ifstream written(path);
    const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    ::unlink(path);
    EXPECT_EQ(text, "written once\n");
}

TEST(DeathCheck, TheRunsTimeoutKillsAStatementThatNeverEnds) {
    zuvunittesting::TestDriver::SetIsolation(false, 1);
    const std::string failure = FailureOf([] {
        ZUV_CHECK_DEATH(
            for (;;) { ::pause(); }, "");
    });
    zuvunittesting::TestDriver::SetIsolation(false, 0);
    // The whole line but the place of the check.
    EXPECT_EQ(failure.substr(0, failure.find("; file: ")),
              "for (;;) { ::pause(); } dies with standard error matching \"\" (it was still running after 1 s and was "
              "killed; nothing on its standard error)");
}

TEST(DeathCheck, PatternsAreSearchedForInTheWholeText) {
    struct Case {
        const char* written;
        const char* pattern;
        bool matches;
    };
    const Case cases[] = {
        {"fatal: disk full\n", "disk", true},
        {"fatal: disk full\n", "^fatal", true},
        {"fatal: disk full\n", "full\n$", true},
        {"fatal: disk full\n", "", true},
        {"", "", true},
        {"warning\nfatal\n", "^fatal", false},  // "^" is the start of the whole text, not of a line
        {"disk\nfull\n", "disk.full", false},   // "." takes no line end
        {"disk\nfull\n", "disk\\sfull", true},
        {"Disk full\n", "disk", false},
        {"caf\xc3\xa9 closed\n", "caf\xc3\xa9", true},
        {"code 42\n", "code \\d+$", false},  // "$" is the end of the whole text, after the line end
    };
    for (const Case& c : cases) {
        const std::string failure = FailureOf([&] { ZUV_CHECK_DEATH(AbortAfter(c.written), c.pattern); });
        EXPECT_EQ(failure == "no failure", c.matches) << c.written << " / " << c.pattern << ": " << failure;
    }
}

}  // namespace
