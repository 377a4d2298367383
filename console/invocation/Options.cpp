// zuvconsole's options, parsed by CLI11; the help text is the console's own.
#include "invocation/Options.h"

#include <chrono>
#include <climits>
#include <cstdio>
#include <random>
#include <stdexcept>

#include <CLI/CLI.hpp>

#include "invocation/RunReports.h"
#include "invocation/Sharding.h"
#include "session/ConsoleSession.h"

#ifndef ZUVCONSOLE_VERSION
// Stands in when the build defines no version. main.cpp holds the same fallback for its greeting,
// so a change to one needs the other, or --version and the interactive greeting disagree.
#define ZUVCONSOLE_VERSION "0.0.0"
#endif

namespace zuvconsole {

namespace {

// Adjacent literals join into one string, which is written in full after each usage error and for
// --help. CLI11 doesn't generate it, so an option added in ParseOptions shows up here only when
// its text is written by hand, and limits quoted here must follow the checks below.
const char kUsage[] =
    "usage: zuvconsole [--help] [--version] [--allow-empty] [--fail-fast] [--report FORMAT:FILE]...\n"
    "                  [--shard I/N] [--watch] [--isolate [--timeout SECONDS]] [--line-writes]\n"
    "                  [--shuffle [--seed N]] [--run-disabled] [--brief] [--color WHEN] [--locations]\n"
    "                  [--shard-timings FILE] [-j N] [-c COMMAND]... [MODULE]...\n"
    "\n"
    "Loads each MODULE (a shared library of tests) in order, then executes console lines:\n"
    "each -c COMMAND in order, or else the lines of standard input (an interactive console\n"
    "with editing, history and completion on a terminal) until end of input, \"exit\" or \"quit\".\n"
    "\n"
    "  -c, --command COMMAND  execute COMMAND, for example -c \"test.run Math\"\n"
    "  --allow-empty          a run that selects no test is not a failure\n"
    "  --fail-fast            stop a run at its first failed test\n"
    "  --report FORMAT:FILE   at the end, write every run to FILE as a junit (JUnit XML), json or\n"
    "                         html report; also as JUnit XML to $XML_OUTPUT_FILE when that is set;\n"
    "                         FORMAT alone writes into $TEST_UNDECLARED_OUTPUTS_DIR\n"
    "  --watch                after the commands (test.run when none is given), wait; whenever a\n"
    "                         module file is replaced, reload it and run the commands again\n"
    "                         (Ctrl-C ends the watch)\n"
    "  --isolate              run each test body in a child forked from the console as it is: a\n"
    "                         crash fails only that test, and the run goes on\n"
    "  --timeout SECONDS      with --isolate or --jobs, kill a body that runs longer, failing it\n"
    "  --shard I/N            run only shard I (0 to N-1) of N: every N-th selected test from the\n"
    "                         I-th on; else $TEST_SHARD_INDEX of $TEST_TOTAL_SHARDS when both are set\n"
    "  --shuffle              run the suites and tests in a random order drawn from a seed, which\n"
    "                         is written to standard error and kept in the reports\n"
    "  --seed N               with --shuffle, draw the order from N (0 to 18446744073709551615):\n"
    "                         the same N repeats an order\n"
    "  --run-disabled         run also the disabled tests (a name part that begins with DISABLED_)\n"
    "  -j, --jobs N           run the tests of every run over N worker processes forked from the\n"
    "                         console (0: one per processor), with the output of a serial run\n"
    "  --shard-timings FILE   deal the tests of a shard by their durations in FILE (an earlier\n"
    "                         run's --report json:FILE) instead of by position\n"
    "  --line-writes          write each line at once also to a file or a pipe, as on a terminal\n"
    "                         (else the output is gathered there into large writes, each line\n"
    "                         written within 100 ms and before a crash)\n"
    "  --brief                in a run, write only a line for each failed test and the summary\n"
    "  --color WHEN           colour each test's outcome, its failures and the summary: auto (on a\n"
    "                         terminal, unless NO_COLOR is set; also off one when CLICOLOR_FORCE\n"
    "                         is set and not 0), always or never; on a terminal a run longer than a\n"
    "                         second also shows its progress on standard error\n"
    "  --locations            write a line FILE:LINE: before each failure line, for editors and CI\n"
    "  --help                 show this help and exit\n"
    "  --version              show the version and exit\n"
    "\n"
    "Under Bazel, and in GitLab's parallel jobs, the variables of the test protocol count as\n"
    "options: docs/bazel.md lists them.\n"
    "\n"
    "Ctrl-C during a run stops it after the current test; a second Ctrl-C ends the program. A\n"
    "fatal signal in a test names the test on standard error before the program ends with it.\n"
    "\n"
    "Exit status: 0 when every command succeeded and every run passed; 1 when a test failed,\n"
    "a run was terminated or a run selected no test; 2 for a usage error, a module that cannot\n"
    "be loaded, an unknown command or a command that raised an error; 130 when Ctrl-C stopped a\n"
    "run of commands from -c or from standard input off a terminal.\n";

// A seed in decimal digits only, within 64 bits.
bool ParseSeed(const std::string& text, unsigned long long& seed) {
    // The largest 64-bit value has 20 digits, so longer text is refused before the loop. Leading
    // zeros count towards the length: 21 zeros are refused though their value is 0.
    if (text.empty() || text.size() > 20) {
        return false;
    }
    // Gathered in a local, so that seed keeps its old value when a later character is refused.
    unsigned long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        const unsigned digit = static_cast<unsigned>(c - '0');
        // Tests for overflow before multiplying, since unsigned arithmetic would wrap silently.
        // With value 1844674407370955161, digit 5 gives the limit 1844674407370955161 and passes,
        // ending at 18446744073709551615; digit 6 gives the limit 1844674407370955160 and is
        // refused.
        if (value > (ULLONG_MAX - digit) / 10) {
            return false;
        }
        value = value * 10 + digit;
    }
    seed = value;
    return true;
}

// Parallel runs: --jobs N, at most this many workers.
constexpr unsigned kMaxJobs = 1024;

// Borrows ParseSeed for its digits-only and overflow rules, then applies the upper bound, which
// also makes the narrowing cast lossless. 0 is accepted and handed on as 0; jobs is left alone on
// failure.
bool ParseJobs(const std::string& text, unsigned& jobs) {
    unsigned long long value = 0;
    if (!ParseSeed(text, value) || value > kMaxJobs) {
        return false;
    }
    jobs = static_cast<unsigned>(value);
    return true;
}

// A seed that differs from one invocation to the next.
unsigned long long DrawSeed() {
    std::random_device device;
    // One draw fills the upper half and the other the lower. The cast has to come before the
    // shift, because shifting a 32-bit unsigned by 32 is undefined. The clock is mixed in because
    // the standard lets random_device be a deterministic generator.
    return (static_cast<unsigned long long>(device()) << 32) ^ device() ^
           static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
}

}  // namespace

// CLI11 writes straight into the fields of options; the checks after it then reject bad
// combinations and derive seed, jobs and haveCommands. After an error options may be partly
// filled, so the caller should use it only when -1 comes back.
int ParseOptions(int argc, const char* const* argv, Options& options) {
    CLI::App app("zuvconsole", "zuvconsole");
    // The console writes its own help; CLI11's flag would write CLI11's.
    app.set_help_flag();
    // Both are acted on only after the whole line has parsed, so an unknown option beside --help
    // is still a usage error.
    bool help = false;
    bool version = false;
    app.add_flag("-h,--help", help);
    app.add_flag("--version", version);
    app.add_flag("--allow-empty", options.allowEmpty);
    app.add_flag("--fail-fast", options.failFast);
    app.add_flag("--watch", options.watch);
    app.add_flag("--isolate", options.isolate);
    app.add_flag("--line-writes", options.lineWrites);
    app.add_flag("--shuffle", options.shuffle);
    app.add_flag("--run-disabled", options.runDisabled);
    // Taken as text, so that "not given" (empty) stays distinct from a seed of 0 and ParseSeed
    // alone decides what a number is.
    app.add_option("--seed", options.seedText)->expected(1);
    // The range is enforced while parsing, which leaves 0 to mean "not given" in the check of
    // --timeout further down.
    app.add_option("--timeout", options.timeout)->expected(1)->check(CLI::Range(1u, 86400u));
    // Each --report takes exactly one value and repeated ones add up. In "--report json:a.json
    // tests.so" the second word therefore remains a module.
    app.add_option("--report", options.reports)->expected(1)->allow_extra_args(false)->take_all();
    app.add_option("--shard", options.shard)->expected(1);
    app.add_option("-j,--jobs", options.jobsText)->expected(1);
    // One line per -c, however it reads: a command is never taken for an option or a module.
    app.add_option("-c,--command", options.commands)->expected(1)->allow_extra_args(false)->take_all();
    // Distributed test runners (console/protocol).
    app.add_option("--shard-timings", options.shardTimings)->expected(1);
    app.add_option("MODULE", options.modules);
    // The terminal view.
    app.add_flag("--brief", options.brief);
    app.add_option("--color", options.color)->expected(1);
    app.add_flag("--locations", options.locations);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        std::fprintf(stderr, "zuvconsole: %s\n%s", error.what(), kUsage);
        return kExitError;
    }
    // Comes ahead of the checks on combinations, so "--help --seed 5" shows the help and ends with
    // 0 even without --shuffle.
    if (help) {
        std::fputs(kUsage, stdout);
        return kExitSuccess;
    }
    if (version) {
        std::printf("zuvconsole %s\n", ZUVCONSOLE_VERSION);
        return kExitSuccess;
    }
    try {
        // The result is dropped: the call is made for its exception, so that a bad report ends the
        // program before any module is loaded. main parses the same text again to get the targets.
        for (const std::string& report : options.reports) {
            ParseReportTarget(report);
        }
        // Only the option is checked here; a shard from the environment is read later, by
        // ChooseShard.
        if (!options.shard.empty()) {
            ParseShard(options.shard);
        }
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "zuvconsole: %s\n%s", error.what(), kUsage);
        return kExitError;
    }
    if (!options.seedText.empty() && !options.shuffle) {
        std::fprintf(stderr, "zuvconsole: --seed needs --shuffle\n%s", kUsage);
        return kExitError;
    }
    if (options.shuffle) {
        // A drawn seed is provisional: main replaces it with the protocol's seed when there is
        // one, telling the two cases apart by the empty seedText.
        if (options.seedText.empty()) {
            options.seed = DrawSeed();
        } else if (!ParseSeed(options.seedText, options.seed)) {
            std::fprintf(stderr,
                         "zuvconsole: --seed must be a whole number from 0 to 18446744073709551615, not \"%s\"\n%s",
                         options.seedText.c_str(), kUsage);
            return kExitError;
        }
    }
    if (options.color != "auto" && options.color != "always" && options.color != "never") {
        std::fprintf(stderr, "zuvconsole: --color must be auto, always or never, not \"%s\"\n%s", options.color.c_str(),
                     kUsage);
        return kExitError;
    }
    // Without --jobs the default of 1 stays, which the next check relies on.
    if (!options.jobsText.empty() && !ParseJobs(options.jobsText, options.jobs)) {
        std::fprintf(stderr, "zuvconsole: --jobs must be a whole number from 0 to %u, not \"%s\"\n%s", kMaxJobs,
                     options.jobsText.c_str(), kUsage);
        return kExitError;
    }
    // Must follow the parsing of --jobs. "--timeout 5 -j 4" and "-j 0" pass, since worker
    // processes can be killed too, while "--timeout 5 -j 1" is refused.
    if (options.timeout != 0 && !options.isolate && options.jobs == 1) {
        std::fprintf(stderr, "zuvconsole: --timeout needs --isolate\n%s", kUsage);
        return kExitError;
    }
    if (options.watch) {
        if (options.modules.empty()) {
            std::fprintf(stderr, "zuvconsole: --watch needs the modules to watch\n%s", kUsage);
            return kExitError;
        }
        // Has to happen before haveCommands is set: main starts the watch only in its branch for
        // commands, and would otherwise read standard input.
        if (options.commands.empty()) {
            options.commands.push_back("test.run");
        }
    }
    options.haveCommands = !options.commands.empty();
    // Negative because main returns any result from 0 up as the exit status.
    return -1;
}

}  // namespace zuvconsole
