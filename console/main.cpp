// zuvconsole: a console that loads test modules and executes "test.list" and "test.run" lines.
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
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
#include "output/TerminalView.h"
#include "protocol/ShardTimings.h"
#include "protocol/TestProtocol.h"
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

// The test executable (console/executable) builds this file too, with its own main calling this one.
#ifndef ZUVCONSOLE_MAIN
#define ZUVCONSOLE_MAIN main
#endif
int ZUVCONSOLE_MAIN(int argc, char** argv) {
    // Test bodies print through the C library as well as through the console's own stream, which
    // writes each line as it ends. Line-buffered, their lines keep their place among the console's
    // also in a file or a pipe, where the C library would otherwise hold them until it exits.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    zuvconsole::Options options;
    const int parsed = zuvconsole::ParseOptions(argc, argv, options);
    if (parsed == zuvconsole::kExitError) {
        zuvconsole::ReportInfrastructureFailure("usage error: the command line is not valid (see the log)");
    }
    if (parsed >= 0) {
        return parsed;
    }
    // Bazel's test protocol: variables that stand for options (console/protocol).
    zuvconsole::ProtocolRequest protocol;
    try {
        protocol = zuvconsole::ReadProtocolRequest();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zuvconsole: %s\n", error.what());
        zuvconsole::ReportInfrastructureFailure(error.what());
        return zuvconsole::kExitError;
    }
    options.failFast = options.failFast || protocol.failFast;
    if (options.shuffle && options.seedText.empty() && protocol.haveSeed) {
        options.seed = protocol.seed;
    }

    // Off a terminal the output is gathered into large writes (see WriteRule for each kind of file).
    // Made before the modules are loaded, so that the stream hears of each test before their listeners.
    zuvconsole::GatheringStream out(STDOUT_FILENO, zuvconsole::ChooseWriteRule(STDOUT_FILENO, options.lineWrites));
    // The terminal view only when it adds something: otherwise the output is the plain one, byte for byte.
    const zuvconsole::ViewSettings viewSettings =
        zuvconsole::ChooseView(options.color, options.brief, options.locations);
    std::unique_ptr<zuvconsole::TerminalView> view;
    if (viewSettings.Any()) {
        view = std::make_unique<zuvconsole::TerminalView>(out, viewSettings);
    }
    zuvcore::UTF16OutputStream& shown = view ? static_cast<zuvcore::UTF16OutputStream&>(*view) : out;
    zuvconsole::ModuleLoader modules;
    if (std::string error; !zuvconsole::LoadModules(modules, options.modules, error)) {
        std::fprintf(stderr, "zuvconsole: %s\n", error.c_str());
        zuvconsole::ReportInfrastructureFailure(error);
        return zuvconsole::kExitError;
    }

    zuvconsole::Shard shard;
    std::vector<zuvconsole::ReportTarget> reports;
    try {
        shard = zuvconsole::ChooseShard(options.shard);
        if (!options.shardTimings.empty()) {
            zuvconsole::UseShardTimings(options.shardTimings);
        }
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
        zuvconsole::ReportInfrastructureFailure(error.what());
        return zuvconsole::kExitError;
    }
    zuvconsole::ApplyProtocolRequest(protocol);
    zuvunittesting::TestDriver::SetShard(shard.index, shard.count);
    zuvunittesting::TestDriver::SetIsolation(options.isolate, options.timeout);
    zuvunittesting::SetRunDisabled(options.runDisabled);
    zuvunittesting::TestDriver::SetJobs(options.jobs);
    if (options.shuffle) {
        zuvunittesting::SetShuffle(true, options.seed);
        std::fprintf(stderr, "zuvconsole: shuffling with seed %llu (--shuffle --seed %llu repeats the order)\n",
                     options.seed, options.seed);
    }

    int status = zuvconsole::kExitSuccess;
    {
        zuvconsole::ConsoleSession session(shown, stderr, options.allowEmpty);
        const zuvconsole::SignalGuard signals;
        session.SetFailFast(options.failFast);
        session.SetInteractive(!options.haveCommands && isatty(STDIN_FILENO) != 0);
        session.SetSharded(shard.count > 1);
        const zuvconsole::RunReports runReports(std::move(reports));
        const zuvconsole::ProtocolWarnings protocolWarnings(shard.count > 1);
        try {
            zuvunittesting::Initialize();
            zuvunittesting::TestRegistry::InstallRegisteredTests();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "zuvconsole: cannot install the tests: %s\n", error.what());
            zuvconsole::ReportInfrastructureFailure(std::string("cannot install the tests: ") + error.what());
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
        shown.flush();
        out.flush();
        try {
            for (const std::string& error : runReports.WriteAll()) {
                session.Report(error);
                zuvconsole::ReportInfrastructureFailure(error);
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
        if (status == zuvconsole::kExitError) {
            // Only the first report of a failure is written: this is the fallback for the rest.
            zuvconsole::ReportInfrastructureFailure(
                "a command failed or the output could not be written (see the log)");
        }
        // The tree's nodes come from the modules, so it goes before they are unloaded.
        zuvunittesting::Terminate();
    }
    return status;
}
