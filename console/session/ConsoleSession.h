// One console session: executes command lines, reports errors and keeps the exit status.
#ifndef ZUVCONSOLE_SESSION_CONSOLESESSION_H
#define ZUVCONSOLE_SESSION_CONSOLESESSION_H

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <zuvcore/UTF16Stream.h>
#include <zuvunittesting/TestContext.h>
#include <zuvunittesting/TestListener.h>

namespace zuvconsole {

// Exit status of the console program.
enum ExitStatus {
    kExitSuccess = 0,        // every command succeeded and every run passed
    kExitTestsFailed = 1,    // a test failed, a run was terminated, or a run selected no test
    kExitError = 2,          // usage error, module not loaded, unknown command, command raised an error
    kExitInterrupted = 130,  // Ctrl-C stopped a run of commands from -c or from standard input off a terminal
};

// Executes console lines against the registered commands. Command output goes to out; diagnostics
// go to the diagnostics file. While a session exists it listens to every test run to learn its
// outcome (a listener of its own, so that no module's run observer can take the status away), and
// flushes the C library's standard output and error before each test's record, so that what a body
// prints with printf or std::cout stands in its place also in a file or a pipe.
class ConsoleSession : private zuvunittesting::TestListener {
public:
    ConsoleSession(zuvcore::UTF16OutputStream& out, std::FILE* diagnostics, bool allowEmptyRuns);
    ConsoleSession(const ConsoleSession&) = delete;
    ConsoleSession& operator=(const ConsoleSession&) = delete;
    ~ConsoleSession();

    // Executes one line of UTF-8 text (a trailing CR is ignored). Returns false when the line asks to
    // leave the console ("exit" or "quit"). Never throws: errors are reported and go into the status.
    bool ExecuteLine(const std::string& utf8Line);

    // The worst outcome so far, or the status that "exit N" asked for.
    int GetExitStatus() const { return requestedStatus_ >= 0 ? requestedStatus_ : exitStatus_; }
    // The outcome of the last line that did something, as a shell reports its last command's, or the
    // status that "exit N" asked for.
    int GetLastStatus() const { return requestedStatus_ >= 0 ? requestedStatus_ : lineStatus_; }
    // Raises the exit status to status unless it is worse already.
    void Raise(int status);
    // Writes a diagnostic line "zuvconsole: <message>" after flushing the command output; never throws.
    void Report(const std::string& message);

    // From now on a run stops at its first failed test, not only at an error.
    void SetFailFast(bool failFast) { failFast_ = failFast; }
    // Whether the lines come from a user at the prompt, where no option can be passed any more: the
    // report of a run that selected no test then leaves out the hint to pass --allow-empty.
    void SetInteractive(bool interactive) { interactive_ = interactive; }
    // Runs take one shard of their tests: a run whose shard is empty succeeds, unless the selection
    // itself (every shard together) holds no test.
    void SetSharded(bool sharded) { sharded_ = sharded; }

    // Names for completion: the registered commands and the console's own words.
    std::vector<std::string> CommandNames() const;
    // Test paths for completion: every listed test and every suite above one, as "Suite." prefixes.
    std::vector<std::string> TestPaths() const;

private:
    void OnRunStart(const zuvunittesting::RunStartEvent& event) override;
    void OnTestEnd(const zuvunittesting::TestResult& result) override;
    void OnRunEnd(const zuvunittesting::RunEndEvent& event) override;
    // What was typed for a selection that matched nothing, and whether it was filter patterns.
    struct Unmatched {
        std::string typed;
        bool filter;
    };
    // After a run or listing that selected nothing: the closest existing paths to the typed one (for
    // filter patterns suites as "Suite.*"), and a note on stray spaces in it, as diagnostics; never
    // throws.
    void SuggestPaths(Unmatched unmatched) noexcept;
    // "the run selected no test", with the hint of --allow-empty where that option can still be passed.
    void ReportSelectedNothing();
    void WriteHelp();
    // Whether the listing that matches a run of kind and selection names any test; true when that is
    // unknown.
    bool ListsAnyTest(zuvunittesting::RunKind kind, const std::string& selection) const noexcept;
    // "help NAME": the help text of one command or word, or an error with the closest names.
    void WriteHelpOf(const std::string& name);
    // "exit" or "quit" with the rest of its line: false to leave; true, after an error, to stay.
    bool Leave(const std::string& word, const std::string& status);
    // "; did you mean ..." with the commands closest to word, or nothing.
    std::string DidYouMean(const std::string& word) const;
    // Flushes the command output, then writes the message as a diagnostic line; never throws.
    void WriteDiagnostic(const char* message) noexcept;
    // Reports the exception being handled as a failed command and raises the exit status; never
    // throws, also when composing the report runs out of memory.
    void ReportFailure() noexcept;

    zuvcore::UTF16OutputStream& out_;
    std::FILE* diagnostics_;
    bool allowEmptyRuns_;
    int exitStatus_ = kExitSuccess;
    int lineStatus_ = kExitSuccess;
    // The status of "exit N", or -1.
    int requestedStatus_ = -1;
    bool failFast_ = false;
    bool interactive_ = false;
    // The kind and the selection of the run under way.
    zuvunittesting::RunKind runKind_ = zuvunittesting::RunKind::kRun;
    std::string runSelection_;
    // The selections of runs and listings in the current line that matched nothing, for SuggestPaths.
    std::vector<Unmatched> unmatchedSelections_;
    bool sharded_ = false;
    // The runs of the current line whose shard was empty, for ListsAnyTest.
    std::vector<std::pair<zuvunittesting::RunKind, std::string>> emptyShards_;
};

}  // namespace zuvconsole

#endif
