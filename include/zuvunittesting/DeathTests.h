// Death tests: checks that a statement ends its process, run in a forked child. Include it on its own.
//
//     ZUV_CHECK_DEATH(ParseOrAbort("}"), "unexpected '}'");
//     ZUV_CHECK_EXIT(Quit(3), zuvunittesting::ExitedWith(3), "^bye$");
//     ZUV_REQUIRE_EXIT(Crash(), zuvunittesting::KilledBy(SIGSEGV), "");
//
// Contract:
// - The statement runs in a child forked from this process as it is, with its standard error going to
//   a pipe; the check waits for the child to end, then matches what the child wrote there against the
//   pattern, an ECMAScript regular expression searched for anywhere in the text (std::regex_search;
//   "" matches anything; "^" and "$" are the start and end of the whole text).
// - ZUV_CHECK_DEATH passes when the child died (exited with a status other than 0, or was killed by
//   a signal) and its standard error matches. ZUV_CHECK_EXIT passes when it ended as named:
//   ExitedWith(status) (exit(status), _exit(status), 0 included) or KilledBy(signal).
// - A statement that does not end as expected fails the check with what it did instead (it returned
//   normally, threw, exited with status N, was killed by signal S) and its standard error's first
//   lines; a wrong message fails it with the pattern and the captured text.
// - ZUV_REQUIRE_DEATH and ZUV_REQUIRE_EXIT end the test on failure, as every ZUV_REQUIRE... does.
// - The child runs only the statement and then ends with _exit: no exit handlers, no destructors of
//   statics, no flushing of stdio buffers, and it never returns into the test run. Checks inside the
//   statement and what it changes in memory stay in the child. Standard output is the parent's.
// - Before forking, the run's trace stream and every stdio output stream (fflush(nullptr)) are flushed,
//   so that nothing is written twice should the statement call exit(); what the statement writes to
//   a buffered stream and does not flush itself is lost when the child ends.
// - Threads: only the thread that runs the check exists in the child. Locks that other threads held
//   at the fork stay locked there for good: a statement that takes one (a mutex of the host, a logger's)
//   hangs. Before the statement, the child does only async-signal-safe work.
// - Cost: one fork (and the copying of the page tables) per check. A statement that never ends is
//   killed after the run's isolation timeout (TestDriver::SetIsolation), when one is set.
#ifndef ZUVUNITTESTING_DEATHTESTS_H
#define ZUVUNITTESTING_DEATHTESTS_H

#include <cstddef>
#include <type_traits>

#include <zuvunittesting/CheckMacros.h>
#include <zuvunittesting/Export.h>

namespace zuvunittesting {

// How a death check expects its child to end: as ExitedWith and KilledBy make it, or (the kind
// kDies, what ZUV_CHECK_DEATH expects) with any non-zero status or any signal.
class ProcessEnding {
public:
    enum class Kind { kDies, kExits, kKilled };

    constexpr ProcessEnding(Kind kind, int number) noexcept : kind_(kind), number_(number) {}
    constexpr Kind GetKind() const noexcept { return kind_; }
    // The exit status or the signal's number.
    constexpr int Number() const noexcept { return number_; }

private:
    Kind kind_;
    int number_;
};

// The child exits with this status (0 to 255).
constexpr ProcessEnding ExitedWith(int status) noexcept {
    return ProcessEnding(ProcessEnding::Kind::kExits, status);
}
// The child is killed by this signal (SIGABRT, SIGSEGV, ... from <csignal>).
constexpr ProcessEnding KilledBy(int signal) noexcept {
    return ProcessEnding(ProcessEnding::Kind::kKilled, signal);
}

namespace check {

using DeathStatement = void (*)(void* statement);

// Runs run(statement) in a forked child and judges its ending and standard error as the death checks
// do. pattern holds patternSize bytes of UTF-8. Throws std::system_error when no pipe or child can be
// made.
ZUVUNITTESTING_API Outcome Dies(DeathStatement run, void* statement, const char* statementText, const char* pattern,
                                std::size_t patternSize, ProcessEnding expected);

template <class Statement>
void RunDeathStatement(void* statement) {
    (*static_cast<Statement*>(statement))();
}

// pattern is narrow text: a C string or anything with data() and size().
template <class Statement, class Pattern>
Outcome Death(Statement statement, const char* statementText, const Pattern& pattern, ProcessEnding expected) {
    if constexpr (std::is_convertible_v<const Pattern&, const char*>) {
        const char* data = pattern;
        return Dies(&RunDeathStatement<Statement>, &statement, statementText, data,
                    data == nullptr ? 0 : __builtin_strlen(data), expected);
    } else {
        return Dies(&RunDeathStatement<Statement>, &statement, statementText, pattern.data(), pattern.size(), expected);
    }
}

template <class Ending>
constexpr ProcessEnding ExpectedEnding(const Ending& ending) noexcept {
    static_assert(std::is_same_v<Ending, ProcessEnding>,
                  "ZUV_CHECK_EXIT(statement, ending, pattern): ending is zuvunittesting::ExitedWith(status) or "
                  "zuvunittesting::KilledBy(signal)");
    if constexpr (std::is_same_v<Ending, ProcessEnding>) {
        return ending;
    } else {
        return ProcessEnding(ProcessEnding::Kind::kDies, 0);
    }
}

}  // namespace check
}  // namespace zuvunittesting

#define ZUVUNITTESTING_DEATH_(statement, pattern, ending) \
    ::zuvunittesting::check::Death([&] { statement; }, #statement, (pattern), (ending))
#define ZUVUNITTESTING_DIES_ ::zuvunittesting::ProcessEnding(::zuvunittesting::ProcessEnding::Kind::kDies, 0)
#define ZUVUNITTESTING_ENDS_(ending) ::zuvunittesting::check::ExpectedEnding(ending)

// The statement, run in a forked child, dies (a non-zero exit status or a signal) and writes text
// matching pattern to its standard error. The test goes on after a failure.
#define ZUV_CHECK_DEATH(statement, pattern) \
    ZUVUNITTESTING_CHECK_(ZUVUNITTESTING_DEATH_(statement, pattern, ZUVUNITTESTING_DIES_), Recorder)
// The statement, run in a forked child, ends as ending says (zuvunittesting::ExitedWith(status) or
// zuvunittesting::KilledBy(signal)) and writes text matching pattern to its standard error.
#define ZUV_CHECK_EXIT(statement, ending, pattern) \
    ZUVUNITTESTING_CHECK_(ZUVUNITTESTING_DEATH_(statement, pattern, ZUVUNITTESTING_ENDS_(ending)), Recorder)
// The same checks; a failure ends the test.
#define ZUV_REQUIRE_DEATH(statement, pattern) \
    ZUVUNITTESTING_CHECK_(ZUVUNITTESTING_DEATH_(statement, pattern, ZUVUNITTESTING_DIES_), Ender)
#define ZUV_REQUIRE_EXIT(statement, ending, pattern) \
    ZUVUNITTESTING_CHECK_(ZUVUNITTESTING_DEATH_(statement, pattern, ZUVUNITTESTING_ENDS_(ending)), Ender)

#endif
