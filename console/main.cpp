// zuvconsole: a console that loads test modules and executes "test.list" and "test.run" lines.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include <zuvcore/UTF16Stream.h>
#include <zuvunittesting/Library.h>
#include <zuvunittesting/TestRegistry.h>

#include "ConsoleSession.h"
#include "LineEditor.h"
#include "ModuleLoader.h"

#ifndef ZUVCONSOLE_VERSION
#define ZUVCONSOLE_VERSION "0.0.0"
#endif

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

struct Options {
    std::vector<std::string> commands;
    std::vector<std::string> modules;
    bool haveCommands = false;
    bool allowEmpty = false;
};

// Parses the arguments; returns -1 to go on, else the exit status to end with.
int ParseArguments(int argc, char** argv, Options& options) {
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (optionsEnded || argument.empty() || argument[0] != '-') {
            options.modules.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            std::fputs(kUsage, stdout);
            return zuvconsole::kExitSuccess;
        } else if (argument == "--version") {
            std::printf("zuvconsole %s\n", ZUVCONSOLE_VERSION);
            return zuvconsole::kExitSuccess;
        } else if (argument == "--allow-empty") {
            options.allowEmpty = true;
        } else if (argument == "-c" || argument == "--command") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "zuvconsole: %s needs a command\n%s", argument.c_str(), kUsage);
                return zuvconsole::kExitError;
            }
            options.commands.push_back(argv[++i]);
            options.haveCommands = true;
        } else if (argument.compare(0, 10, "--command=") == 0) {
            options.commands.push_back(argument.substr(10));
            options.haveCommands = true;
        } else {
            std::fprintf(stderr, "zuvconsole: unknown option \"%s\"\n%s", argument.c_str(), kUsage);
            return zuvconsole::kExitError;
        }
    }
    return -1;
}

void ReadLines(zuvconsole::ConsoleSession& session) {
    if (isatty(STDIN_FILENO) != 0) {
        std::setlocale(LC_CTYPE, "");
        zuvconsole::LineEditor editor(
            "zuv> ", [&session] { return session.CommandNames(); }, [&session] { return session.TestPaths(); });
        std::printf("zuvconsole %s: type \"help\" for the commands, \"exit\" to leave.\n", ZUVCONSOLE_VERSION);
        std::fflush(stdout);
        std::string line;
        while (editor.ReadLine(line) && session.ExecuteLine(line)) {
        }
        return;
    }
    std::string line;
    while (std::getline(std::cin, line) && session.ExecuteLine(line)) {
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    const int parsed = ParseArguments(argc, argv, options);
    if (parsed >= 0) {
        return parsed;
    }

    zuvconsole::ModuleLoader modules;
    for (const std::string& module : options.modules) {
        std::string error;
        if (!modules.Load(module, error)) {
            std::fprintf(stderr, "zuvconsole: %s\n", error.c_str());
            return zuvconsole::kExitError;
        }
    }

    int status = zuvconsole::kExitSuccess;
    {
        zuvcore::UTF16ConsoleStream out(STDOUT_FILENO);
        zuvconsole::ConsoleSession session(out, stderr, options.allowEmpty);
        try {
            zuvunittesting::Initialize();
            zuvunittesting::TestRegistry::InstallRegisteredTests();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "zuvconsole: cannot install the tests: %s\n", error.what());
            zuvunittesting::Terminate();
            return zuvconsole::kExitError;
        } catch (...) {
            std::fprintf(stderr, "zuvconsole: cannot install the tests: unknown exception\n");
            zuvunittesting::Terminate();
            return zuvconsole::kExitError;
        }

        if (options.haveCommands) {
            for (const std::string& command : options.commands) {
                if (!session.ExecuteLine(command)) {
                    break;
                }
            }
        } else {
            ReadLines(session);
        }
        out.flush();
        status = session.GetExitStatus();
        // The tree's nodes come from the modules, so it goes before they are unloaded.
        zuvunittesting::Terminate();
    }
    return status;
}
