// zuvconsole's command line: the options, their help text and their parsing.
#ifndef ZUVCONSOLE_INVOCATION_OPTIONS_H
#define ZUVCONSOLE_INVOCATION_OPTIONS_H

#include <string>
#include <vector>

namespace zuvconsole {

// What the command line asks for.
struct Options {
    // The -c lines, in order.
    std::vector<std::string> commands;
    // The modules to load, in order.
    std::vector<std::string> modules;
    // Whether any -c was given (then standard input is not read).
    bool haveCommands = false;
    // Whether a run that selects no test counts as a success.
    bool allowEmpty = false;
    // Whether a run stops at its first failed test.
    bool failFast = false;
    // Whether to run the commands again whenever a module file is replaced.
    bool watch = false;
    // Whether every test body runs in a forked child, and its limit in seconds (0 for none).
    bool isolate = false;
    unsigned timeout = 0;
    // Whether every flush of the output is written at once also off a terminal.
    bool lineWrites = false;
    // The --report specifications, "FORMAT:FILE", checked.
    std::vector<std::string> reports;
    // The --shard specification "I/N", checked; empty when not given.
    std::string shard;
    // Whether runs walk in a seeded random order; the --seed given (empty when none) and the seed
    // used, checked or drawn.
    bool shuffle = false;
    std::string seedText;
    unsigned long long seed = 0;
    // Whether runs take the disabled tests too.
    bool runDisabled = false;
    // Parallel runs: the --jobs given (empty when none) and the number of workers, checked (0: one
    // per processor of the CPU affinity; 1: every run in the console's own process).
    std::string jobsText;
    unsigned jobs = 1;
    // The terminal view (output/TerminalView.h): --brief, --color auto|always|never (checked) and
    // --locations.
    bool brief = false;
    std::string color = "auto";
    bool locations = false;
    // For distributed test runners (console/protocol): the JSON report of an earlier run whose
    // durations balance the shards (--shard-timings); empty when not given.
    std::string shardTimings;
};

// Parses the arguments into options. Returns -1 to go on, or the exit status to end with: 0 after
// --help or --version (written to standard output), kExitError after a usage error (its message and
// the usage written to standard error).
int ParseOptions(int argc, const char* const* argv, Options& options);

}  // namespace zuvconsole

#endif
