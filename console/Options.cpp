// zuvconsole's options, parsed by CLI11; the help text is the console's own.
#include "Options.h"

#include <cstdio>

#include <CLI/CLI.hpp>

#include "ConsoleSession.h"

#ifndef ZUVCONSOLE_VERSION
#define ZUVCONSOLE_VERSION "0.0.0"
#endif

namespace zuvconsole {

namespace {

const char kUsage[] =
    "usage: zuvconsole [--help] [--version] [--allow-empty] [-c COMMAND]... [MODULE]...\n"
    "\n"
    "Loads each MODULE (a shared library of tests) in order, then executes console lines:\n"
    "each -c COMMAND in order, or else the lines of standard input (an interactive console\n"
    "with editing, history and completion on a terminal) until end of input, \"exit\" or \"quit\".\n"
    "\n"
    "  -c, --command COMMAND  execute COMMAND, for example -c \"test.run Math\"\n"
    "  --allow-empty          a run that selects no test is not a failure\n"
    "  --help                 show this help and exit\n"
    "  --version              show the version and exit\n"
    "\n"
    "Exit status: 0 when every command succeeded and every run passed; 1 when a test failed,\n"
    "a run was terminated or a run selected no test; 2 for a usage error, a module that cannot\n"
    "be loaded, an unknown command or a command that raised an error.\n";

}  // namespace

int ParseOptions(int argc, const char* const* argv, Options& options) {
    CLI::App app("zuvconsole", "zuvconsole");
    // The console writes its own help; CLI11's flag would write CLI11's.
    app.set_help_flag();
    bool help = false;
    bool version = false;
    app.add_flag("-h,--help", help);
    app.add_flag("--version", version);
    app.add_flag("--allow-empty", options.allowEmpty);
    // One line per -c, however it reads: a command is never taken for an option or a module.
    app.add_option("-c,--command", options.commands)->expected(1)->allow_extra_args(false)->take_all();
    app.add_option("MODULE", options.modules);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        std::fprintf(stderr, "zuvconsole: %s\n%s", error.what(), kUsage);
        return kExitError;
    }
    if (help) {
        std::fputs(kUsage, stdout);
        return kExitSuccess;
    }
    if (version) {
        std::printf("zuvconsole %s\n", ZUVCONSOLE_VERSION);
        return kExitSuccess;
    }
    options.haveCommands = !options.commands.empty();
    return -1;
}

}  // namespace zuvconsole
