// zuvconsole: a console that loads test modules and executes "test.list" and "test.run" lines.
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <zuvunittesting/Library.h>
#include <zuvunittesting/RunOrder.h>
#include <zuvunittesting/TestDriver.h>
#include <zuvunittesting/TestRegistry.h>

#include "editing/LineEditor.h"
#include "invocation/Options.h"
#include "invocation/RunReports.h"
#include "invocation/Sharding.h"
#include "modules/ModuleCommands.h"
#include "modules/ModuleLoader.h"
#include "modules/Watch.h"
#include "output/OutputGathering.h"
#include "session/ConsoleSession.h"
#include "signals/PrematureExit.h"
#include "signals/Signals.h"

#ifndef ZUVCONSOLE_VERSION
#define ZUVCONSOLE_VERSION "0.0.0"
#endif

namespace {

void ReadLines(zuvconsole::ConsoleSession& session) {
    if (isatty(STDIN_FILENO) != 0) {
        std::setlocale(LC_CTYPE, "");
        zuvconsole::LineEditor editor(
            "zuv> ", [&session] { return session.CommandNames(); }, [&session] { return session.TestPaths(); });
        std::printf("zuvconsole %s: type \"help\" for the commands, \"exit\" to leave.\n", ZUVCONSOLE_VERSION);
        std::fflush(stdout);
        std::string line;
        bool reading = true;
        while ((reading = editor.ReadLine(line)) && session.ExecuteLine(line)) {
        }
        if (!reading) {
            // Ctrl-D leaves the prompt's line as it was; the shell's prompt goes on a line of its own.
            std::fputs("\n", stdout);
            std::fflush(stdout);
        }
        return;
    }
    std::string line;
    while (std::getline(std::cin, line) && session.ExecuteLine(line) && !zuvconsole::SignalGuard::Interrupted()) {
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Test bodies print through the C library as well as through the console's own stream, which
    // writes each line as it ends. Line-buffered, their lines keep their place among the console's
    // also in a file or a pipe, where the C library would otherwise hold them until it exits.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    zuvconsole::Options options;
    const int parsed = zuvconsole::ParseOptions(argc, argv, options);
    if (parsed >= 0) {
        return parsed;
    }

    // Off a terminal the output is gathered into large writes (see WriteRule for each kind of file).
    // Made before the modules are loaded, so that the stream hears of each test before their listeners.
    zuvconsole::GatheringStream out(STDOUT_FILENO, zuvconsole::ChooseWriteRule(STDOUT_FILENO, options.lineWrites));
    zuvconsole::ModuleLoader modules;
    if (std::string error; !zuvconsole::LoadModules(modules, options.modules, error)) {
        std::fprintf(stderr, "zuvconsole: %s\n", error.c_str());
        return zuvconsole::kExitError;
    }

    zuvconsole::Shard shard;
    std::vector<zuvconsole::ReportTarget> reports;
    try {
        shard = zuvconsole::ChooseShard(options.shard);
        zuvconsole::PreparePrematureExit();
        for (const std::string& report : options.reports) {
            reports.push_back(zuvconsole::ParseReportTarget(report));
        }
        if (const char* xmlOutput = std::getenv("XML_OUTPUT_FILE"); xmlOutput != nullptr && *xmlOutput != '\0') {
            reports.push_back(zuvconsole::ReportTarget{zuvunittesting::reports::ReportFormat::kJUnit, xmlOutput});
        }
        // A report that cannot be written fails now, not after the whole run.
        for (const zuvconsole::ReportTarget& report : reports) {
            zuvunittesting::reports::CheckReportFile(report.path);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zuvconsole: %s\n", error.what());
        return zuvconsole::kExitError;
    }
    zuvunittesting::TestDriver::SetShard(shard.index, shard.count);
    zuvunittesting::TestDriver::SetIsolation(options.isolate, options.timeout);
    zuvunittesting::SetRunDisabled(options.runDisabled);
    if (options.shuffle) {
        zuvunittesting::SetShuffle(true, options.seed);
        std::fprintf(stderr, "zuvconsole: shuffling with seed %llu (--shuffle --seed %llu repeats the order)\n",
                     options.seed, options.seed);
    }

    int status = zuvconsole::kExitSuccess;
    {
        zuvconsole::ConsoleSession session(out, stderr, options.allowEmpty);
        const zuvconsole::SignalGuard signals;
        session.SetFailFast(options.failFast);
        session.SetInteractive(!options.haveCommands && isatty(STDIN_FILENO) != 0);
        session.SetSharded(shard.count > 1);
        const zuvconsole::RunReports runReports(std::move(reports));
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

        const zuvconsole::ModuleCommands moduleCommands(modules);
        if (options.haveCommands) {
            // One round of the commands; false once they ask to leave or Ctrl-C stopped a run.
            const auto runCommands = [&] {
                for (const std::string& command : options.commands) {
                    if (!session.ExecuteLine(command) || zuvconsole::SignalGuard::Interrupted()) {
                        return false;
                    }
                }
                return true;
            };
            if (runCommands() && options.watch && !zuvconsole::WatchModules(modules, runCommands)) {
                session.Raise(zuvconsole::kExitError);
            }
        } else {
            ReadLines(session);
        }
        out.flush();
        try {
            for (const std::string& error : runReports.WriteAll()) {
                session.Report(error);
                session.Raise(zuvconsole::kExitError);
            }
        } catch (const std::bad_alloc&) {
            std::fputs("zuvconsole: cannot write the reports: out of memory\n", stderr);
            session.Raise(zuvconsole::kExitError);
        }
        // As in a shell: an interactive console ends with its last command's status; commands from -c
        // or a script end with the worst.
        const bool interactive = !options.haveCommands && isatty(STDIN_FILENO) != 0;
        status = interactive ? session.GetLastStatus() : session.GetExitStatus();
        // Stopped by Ctrl-C without a terminal to go on at: the status says so, as a shell's would.
        if (zuvconsole::SignalGuard::Interrupted() && (options.haveCommands || isatty(STDIN_FILENO) == 0)) {
            status = zuvconsole::kExitInterrupted;
        }
        // Output that could not be written, to a full disk say, fails the invocation.
        if (out.Finish()) {
            status = std::max<int>(status, zuvconsole::kExitError);
        }
        // The tree's nodes come from the modules, so it goes before they are unloaded.
        zuvunittesting::Terminate();
    }
    return status;
}
