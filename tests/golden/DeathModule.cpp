// The golden transcripts' module of death checks, on the light header: statements that die as
// expected, and every way of not doing so, also in a host with a thread that holds a mutex.
// Each check stays on one line, where g++ and clang++ give it the same line number.
// Failure messages carry line numbers of this file: after editing it, rewrite the expected files with
// ZUV_GOLDEN_UPDATE=1 ctest -L golden and review their diff.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include <zuvunittesting/DeathTests.h>
#include <zuvunittesting/TestMacros.h>

namespace {

using zuvunittesting::ExitedWith;
using zuvunittesting::KilledBy;

[[noreturn]] void Abort(const char* message) {
    std::fputs(message, stderr);
    std::abort();
}

// _exit, not exit: exit would run the console's exit handlers in the child and, under LeakSanitizer,
// a leak check that writes to the child's standard error.
[[noreturn]] void Quit(int status, const char* message) {
    std::fputs(message, stderr);
    ::_exit(status);
}

[[noreturn]] void AbortAfterLines(int count) {
    for (int line = 1; line <= count; ++line) {
        std::fprintf(stderr, "line %d\n", line);
    }
    std::abort();
}

void Complain(const char* message) {
    std::fputs(message, stderr);
}

}  // namespace

ZUV_TEST(Dies, AsExpected) {
    ZUV_CHECK_DEATH(Abort("fatal: the index is broken\n"), "fatal: .*broken");
    ZUV_CHECK_DEATH(Quit(3, "bye\n"), "^bye\n$");
    ZUV_CHECK_DEATH(Abort(""), "");
    ZUV_REQUIRE_DEATH(Abort("fatal\n"), std::string("fatal"));
}

ZUV_TEST(Dies, ExitsThree) {
    ZUV_CHECK_EXIT(Quit(3, "bye\n"), ExitedWith(3), "bye");
    ZUV_CHECK_EXIT(::_exit(0), ExitedWith(0), "");
}

ZUV_TEST(Dies, KilledBySignal) {
    ZUV_CHECK_EXIT(Abort("aborting\n"), KilledBy(SIGABRT), "^aborting");
    ZUV_CHECK_EXIT(::raise(SIGSEGV), KilledBy(SIGSEGV), "");
    ZUV_CHECK_DEATH(::raise(SIGKILL), "");
}

ZUV_TEST(Dies, DoesNotDie) {
    ZUV_CHECK_DEATH(Complain(""), "");
    ZUV_CHECK_DEATH(Complain("only a warning\n"), "warning");
    ZUV_CHECK_DEATH(throw std::runtime_error("no file"), "");
    ZUV_CHECK_DEATH(::_exit(0), "");
}

ZUV_TEST(Dies, OtherwiseThanNamed) {
    ZUV_CHECK_EXIT(Quit(2, "bye\n"), ExitedWith(3), "bye");
    ZUV_CHECK_EXIT(Abort("aborting\n"), KilledBy(SIGSEGV), "aborting");
    ZUV_CHECK_EXIT(Quit(3, ""), KilledBy(SIGABRT), "");
    ZUV_CHECK_EXIT(Complain(""), ExitedWith(0), "");
}

ZUV_TEST(Dies, WrongMessage) {
    ZUV_CHECK_DEATH(Abort("fatal: disk full\n"), "out of memory");
    ZUV_CHECK_EXIT(Quit(3, ""), ExitedWith(3), "bye");
    ZUV_CHECK_DEATH(Abort("Bye\n"), "^bye");
    ZUV_CHECK_DEATH(AbortAfterLines(25), "line 30");
}

ZUV_TEST(Dies, BadArguments) {
    ZUV_CHECK_DEATH(Abort(""), "(unclosed");
    ZUV_CHECK_EXIT(Quit(3, ""), ExitedWith(300), "");
    ZUV_CHECK_EXIT(Abort(""), KilledBy(0), "");
}

ZUV_TEST(Dies, RequireEndsTheTest) {
    ZUV_REQUIRE_EXIT(Complain("still here\n"), ExitedWith(1), "") << "the statement must end the process";
    ZUV_FAIL_CHECK("not reached");
}

// Another thread holds a mutex all through the checks: the child has no such thread, and the mutex
// stays locked there, which the second check shows.
ZUV_TEST(Dies, WithAThreadHoldingAMutex) {
    std::mutex held;
    std::promise<void> locked;
    std::promise<void> release;
    std::thread holder([&] {
        const std::lock_guard<std::mutex> lock(held);
        locked.set_value();
        release.get_future().wait();
    });
    locked.get_future().wait();
    ZUV_CHECK_DEATH(Abort("fatal: while a thread holds a lock\n"), "while a thread holds");
    ZUV_CHECK_EXIT(::_exit(held.try_lock() ? 0 : 7), ExitedWith(7), "");
    release.set_value();
    holder.join();
}

// A long standard error whose last line has no line end: that line counts among those not shown.
[[noreturn]] void AbortAfterLinesAndAPart(int count, const char* part) {
    for (int line = 1; line <= count; ++line) {
        std::fprintf(stderr, "line %d\n", line);
    }
    std::fputs(part, stderr);
    std::abort();
}

ZUV_TEST(Dies, LongMessageEndingInAPartLine) {
    ZUV_CHECK_DEATH(AbortAfterLinesAndAPart(22, "and a part"), "line 30");
}
