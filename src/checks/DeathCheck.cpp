// Death checks: the statement in a forked child, its ending and standard error judged here.
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <regex>
#include <string>
#include <system_error>

#include <zuvunittesting/DeathTests.h>
#include <zuvunittesting/TestContext.h>

#include "checks/CheckReport.h"
#include "run/ChildProcess.h"
#include "run/Isolation.h"
#include "run/RunningTest.h"

namespace zuvunittesting {
namespace check {

namespace {

// How much of the child's standard error a failure shows.
const std::size_t kShownLines = 20;
const std::size_t kShownBytes = 4000;

// Written by the child, in memory that it shares with this process, when the statement did not end it.
struct ChildReport {
    char ending;  // 'R' the statement returned, 'T' it threw; 0 when it ended the child
    char thrown[4000];
};

void AppendQuotedText(std::string& out, const std::string& text) {
    value::AppendQuoted(out, text.data(), text.size());
}

std::string Expectation(const ProcessEnding& expected, const char* pattern, std::size_t patternSize) {
    std::string text;
    switch (expected.GetKind()) {
        case ProcessEnding::Kind::kDies:
            text = "dies with";
            break;
        case ProcessEnding::Kind::kExits:
            text = "exits with status " + std::to_string(expected.Number()) + ',';
            break;
        case ProcessEnding::Kind::kKilled:
            text = "is killed by " + internal::SignalText(expected.Number()) + ',';
            break;
    }
    text += " standard error matching ";
    value::AppendQuoted(text, pattern, patternSize);
    return text;
}

// Why the expectation cannot be met by any child, or empty when it can.
std::string Misuse(const ProcessEnding& expected) {
    const int number = expected.Number();
    if (expected.GetKind() == ProcessEnding::Kind::kExits && (number < 0 || number > 255)) {
        return "ExitedWith takes a status from 0 to 255, not " + std::to_string(number);
    }
    if (expected.GetKind() == ProcessEnding::Kind::kKilled && (number < 1 || number > SIGRTMAX)) {
        return "KilledBy takes a signal from 1 to " + std::to_string(SIGRTMAX) + ", not " + std::to_string(number);
    }
    return std::string();
}

// "its standard error: "..."", its first lines only when it is long.
std::string ShownError(const std::string& captured, const char* lead) {
    if (captured.empty()) {
        return "nothing on its standard error";
    }
    std::size_t end = 0;
    for (std::size_t lines = 0; end < captured.size() && lines < kShownLines; ++lines) {
        const std::size_t newline = captured.find('\n', end);
        end = newline == std::string::npos ? captured.size() : newline + 1;
    }
    end = end > kShownBytes ? kShownBytes : end;
    std::string text = lead;
    AppendQuotedText(text, captured.substr(0, end));
    if (end < captured.size()) {
        std::size_t more = 0;
        for (std::size_t at = end; at < captured.size(); ++at) {
            more += captured[at] == '\n' ? 1 : 0;
        }
        more += captured.back() != '\n' ? 1 : 0;
        text += " and " + std::to_string(more) + " more line" + (more == 1 ? "" : "s");
    }
    return text;
}

[[noreturn]] void RunChild(DeathStatement run, void* statement, int errorEnd, pid_t parent, ChildReport* report) {
    // Only async-signal-safe calls until the statement: another thread may have held any lock at the fork.
    if (errorEnd != STDERR_FILENO) {
        ::dup2(errorEnd, STDERR_FILENO);
        ::close(errorEnd);
    }
    internal::LeadOwnGroup(parent);
    internal::RestoreCrashSignals();
    try {
        run(statement);
        report->ending = 'R';
    } catch (...) {
        const std::string thrown = DescribeCurrentException();
        const std::size_t size = thrown.size() < sizeof report->thrown ? thrown.size() : sizeof report->thrown - 1;
        std::memcpy(report->thrown, thrown.data(), size);
        report->thrown[size] = '\0';
        report->ending = 'T';
    }
    // Nothing of the parent's is cleaned up or flushed in the child.
    ::_exit(0);
}

}  // namespace

Outcome Dies(DeathStatement run, void* statement, const char* statementText, const char* pattern,
             std::size_t patternSize, ProcessEnding expected) {
    std::string text = statementText;
    text += ' ';
    text += Expectation(expected, pattern, patternSize);
    const std::string misuse = Misuse(expected);
    if (!misuse.empty()) {
        return Outcome(text + " (" + misuse + ')');
    }
    std::regex matcher;
    try {
        matcher.assign(pattern, patternSize, std::regex::ECMAScript);
    } catch (const std::regex_error& error) {
        return Outcome(text + " (the pattern is not an ECMAScript regular expression: " + error.what() + ')');
    }

    void* const shared =
        ::mmap(nullptr, sizeof(ChildReport), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        throw std::system_error(errno, std::generic_category(), "death check: mmap");
    }
    auto* const report = new (shared) ChildReport{};
    int ends[2];
    const pid_t parent = ::getpid();
    pid_t child = 0;
    try {
        // Else what the streams hold would be written twice should the statement call exit().
        child = internal::ForkWithPipe(internal::RunningTest::Context(), ends, "death check");
    } catch (...) {
        ::munmap(shared, sizeof(ChildReport));
        throw;
    }
    if (child == 0) {
        ::close(ends[0]);
        RunChild(run, statement, ends[1], parent, report);
    }
    // Also here, so that the group exists before a kill at the timeout, whoever runs first.
    ::setpgid(child, child);
    ::close(ends[1]);
    std::string captured;
    const unsigned timeout = internal::IsolationTimeout();
    const bool finished = internal::WaitForChild(child, ends[0], captured, timeout);
    ::close(ends[0]);
    const int status = internal::EndChild(child, finished);
    const char ending = report->ending;
    const std::string thrown = ending == 'T' ? std::string(report->thrown) : std::string();
    ::munmap(shared, sizeof(ChildReport));

    std::string what;
    bool asExpected = false;
    if (!finished) {
        what = "it was still running after " + std::to_string(timeout) + " s and was killed";
    } else if (ending == 'R') {
        what = "it returned normally";
    } else if (ending == 'T') {
        what = "it threw " + thrown;
    } else if (WIFEXITED(status)) {
        const int exitStatus = WEXITSTATUS(status);
        what = "it exited with status " + std::to_string(exitStatus);
        asExpected = expected.GetKind() == ProcessEnding::Kind::kDies
                         ? exitStatus != 0
                         : expected.GetKind() == ProcessEnding::Kind::kExits && exitStatus == expected.Number();
    } else if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        what = "it was killed by " + internal::SignalText(signal);
        asExpected = expected.GetKind() == ProcessEnding::Kind::kDies ||
                     (expected.GetKind() == ProcessEnding::Kind::kKilled && signal == expected.Number());
    }
    if (!asExpected) {
        return Outcome(text + " (" + what + "; " + ShownError(captured, "its standard error: ") + ')');
    }
    if (std::regex_search(captured, matcher)) {
        return Outcome();
    }
    return Outcome(text + " (" + what + "; " + ShownError(captured, "its standard error does not match: ") + ')');
}

}  // namespace check
}  // namespace zuvunittesting
