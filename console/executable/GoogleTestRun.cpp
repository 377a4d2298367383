// RunGoogleTest: GoogleTest's listing and runs, made of the console's session, reports and signals.
#include "executable/GoogleTestRun.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <system_error>

#include <zuvcore/UTF16Stream.h>

#include <zuvunittesting/Library.h>
#include <zuvunittesting/Reports.h>
#include <zuvunittesting/RunOrder.h>
#include <zuvunittesting/TestDriver.h>
#include <zuvunittesting/TestRegistry.h>

#include "executable/GoogleTestCases.h"
#include "executable/GoogleTestFlags.h"
#include "executable/GoogleTestPrinter.h"
#include "executable/GoogleTestProtocol.h"
#include "invocation/Options.h"
#include "invocation/RunReports.h"
#include "invocation/Sharding.h"
#include "modules/ModuleCommands.h"
#include "modules/ModuleLoader.h"
#include "protocol/TestProtocol.h"
#include "session/ConsoleSession.h"
#include "signals/PrematureExit.h"
#include "signals/Signals.h"

namespace zuvconsole {

namespace {

// The console's own output (headings, records, summaries) has no place in GoogleTest's.
class DiscardingStream : public zuvcore::UTF16OutputStream {
protected:
    // Reports success, so that the writer sees no failed stream.
    bool DoWrite(const zuvcore::UTF16Char*, std::size_t) override { return true; }
};

const char* ProgramName(const char* argv0) {
    const char* slash = std::strrchr(argv0, '/');
    return slash != nullptr ? slash + 1 : argv0;
}

// GoogleTest's report file: "xml" alone is test_detail.xml, a path that ends in '/' a folder for a file
// named after the program.
ReportTarget ReportOf(const std::string& output, const char* program) {
    // Only the first colon splits, so a path may hold more of them. For a program "t", "json:out/"
    // becomes out/t.json, and "json" alone test_detail.json.
    const std::size_t colon = output.find(':');
    const std::string format = output.substr(0, colon);
    std::string path = colon == std::string::npos ? std::string() : output.substr(colon + 1);
    if (path.empty()) {
        path = "test_detail." + format;
    } else if (path.back() == '/') {
        path += std::string(program) + "." + format;
    }
    return ReportTarget{
        format == "xml" ? zuvunittesting::reports::ReportFormat::kJUnit : zuvunittesting::reports::ReportFormat::kJson,
        path};
}

// GoogleTest's next seed of a repeated shuffle: 1 to 99999, round again.
unsigned long NextSeed(unsigned long seed) {
    return seed >= 99999 ? 1 : seed + 1;
}

// The terminal is asked only for "auto"; of the other values, "yes" alone turns colour on.
// Standard output is tested because the printer writes there.
bool ColorWanted(const std::string& color) {
    if (color != "auto") {
        return color == "yes";
    }
    const char* term = std::getenv("TERM");
    return isatty(STDOUT_FILENO) != 0 && term != nullptr && std::strcmp(term, "dumb") != 0;
}

// Why a console option has no place beside GoogleTest's, or null for one that has.
const char* RefusedOption(const Options& console) {
    // The first conflict found is the one reported, as a literal that the caller need not free.
    if (console.haveCommands || console.watch) {
        return "-c and --watch are not taken with GoogleTest's options, which choose what runs";
    }
    if (!console.shard.empty()) {
        return "--shard is not taken with GoogleTest's options";
    }
    if (console.shuffle) {
        return "--shuffle and --seed are not taken with GoogleTest's options: use --gtest_shuffle and "
               "--gtest_random_seed";
    }
    if (console.runDisabled) {
        return "--run-disabled is not taken with GoogleTest's options: use --gtest_also_run_disabled_tests";
    }
    if (!console.shardTimings.empty()) {
        return "--shard-timings is not taken with GoogleTest's options, whose shards are dealt by position";
    }
    return nullptr;
}

// An error of the set-up, not of a test: on standard error and in the infrastructure-failure file.
int SetUpFailed(const char* program, const std::string& message) {
    // Returns the exit status, so that a caller can report and leave in one statement.
    std::fprintf(stderr, "%s: %s\n", program, message.c_str());
    ReportInfrastructureFailure(message);
    return kExitError;
}

// Matches the filter, then either lists the cases or checks the reports, picks the selection and
// runs it once per iteration. The later lists hold pointers into cases, which must therefore stay
// unchanged until the end. Exceptions that are not caught here reach RunGoogleTest, which reports
// them.
int RunInstalled(const GoogleTestFlags& flags, const Options& console, const Shard& shard, const char* program) {
    const std::vector<GoogleTestCase> cases = CollectCases();
    std::vector<const GoogleTestCase*> matched;
    for (const GoogleTestCase& testCase : cases) {
        // Disabled cases are kept at this point: the listing shows them, and the selection below
        // counts those it leaves out.
        if (MatchesGoogleTestFilter(flags.filter, testCase.fullName)) {
            matched.push_back(&testCase);
        }
    }
    // Listing returns before any report file is checked or any session is made.
    if (flags.listTests) {
        std::vector<GoogleTestCase> listed;
        for (const GoogleTestCase* testCase : matched) {
            listed.push_back(*testCase);
        }
        const std::string listing = GoogleTestListing(listed);
        std::fwrite(listing.data(), 1, listing.size(), stdout);
        return kExitSuccess;
    }

    std::vector<ReportTarget> reports;
    for (const std::string& report : console.reports) {
        reports.push_back(ParseReportTarget(report));
        // Checked before the run, so that an unusable path is told of at once and not after all
        // tests have run.
        zuvunittesting::reports::CheckReportFile(reports.back().path);
    }
    if (!flags.output.empty()) {
        reports.push_back(ReportOf(flags.output, program));
        try {
            // As GoogleTest does, the report's folders are made (gtest_discover_tests names a file per
            // test, in a folder per typed suite).
            const std::filesystem::path folder = std::filesystem::path(reports.back().path).parent_path();
            // A bare file name has no parent folder, so there is nothing to make.
            if (!folder.empty()) {
                // A folder that cannot be made is told of by the check of the file, in its words.
                std::error_code ignored;
                std::filesystem::create_directories(folder, ignored);
            }
            zuvunittesting::reports::CheckReportFile(reports.back().path);
        } catch (const std::exception& error) {
            return SetUpFailed(program, error.what());
        }
    }
    std::vector<const GoogleTestCase*> selected;
    std::size_t disabled = 0;
    for (const GoogleTestCase* testCase : matched) {
        if (testCase->disabled && !flags.alsoRunDisabled) {
            ++disabled;
        } else {
            selected.push_back(testCase);
        }
    }
    // Called before the shard is cut, so the numbers describe the whole selection; a sharded run
    // is not told that its filter matched nothing.
    AppendProtocolWarnings(GoogleTestWarnings(flags.filter, matched.size(), disabled, shard.count > 1));
    if (shard.count > 1) {
        // Disabled cases are already gone, so the shards deal out only cases that will run. All
        // shards need the same filter and flags, or their positions would not line up.
        selected = ShardOf(selected, shard.index, shard.count);
    }
    // Every case of the tree, or the chosen ones by their exact names.
    const std::string command =
        flags.filter == "*" && shard.count == 1 ? std::string("test.run") : "test.filter " + ExactPatterns(selected);
    // The driver must follow the same choice as the selection above, or the tests it runs would
    // differ from those the printer announced.
    zuvunittesting::SetRunDisabled(flags.alsoRunDisabled);

    // Declared before the session that writes to it, so that it is destroyed after it.
    DiscardingStream discarded;
    ConsoleSession session(discarded, stderr, true);
    session.SetFailFast(console.failFast);
    zuvunittesting::TestDriver::SetIsolation(console.isolate, console.timeout);
    const SignalGuard signals;
    const RunReports runReports(std::move(reports));
    // Declared last of these objects, so it goes first and stops listening while the others still
    // exist.
    GoogleTestPrinter printer(stdout, PrinterStyle{flags.brief, ColorWanted(flags.color), flags.breakOnFailure});
    unsigned long seed = flags.randomSeed;
    if (flags.shuffle && seed == 0) {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        // The remainder is 0 to 99997, so the seed is 1 to 99998 and never the 0 that asks for the
        // clock.
        seed =
            static_cast<unsigned long>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % 99998) + 1;
    }
    // A negative repeat never ends by count; 0 runs nothing and goes straight to the reports.
    for (long iteration = 0; flags.repeat < 0 || iteration < flags.repeat; ++iteration) {
        if (flags.repeat != 1) {
            std::printf("\nRepeating all tests (iteration %ld) . . .\n\n", iteration + 1);
        }
        std::vector<std::string> notes;
        if (flags.filter != "*") {
            notes.push_back("Note: Google Test filter = " + flags.filter);
        }
        if (shard.count > 1) {
            notes.push_back("Note: This is test shard " + std::to_string(shard.index + 1) + " of " +
                            std::to_string(shard.count) + ".");
        }
        if (flags.shuffle) {
            // The first iteration uses the seed as given, so a seed copied from an earlier note
            // starts with that same seed; later iterations step on by one.
            if (iteration > 0) {
                seed = NextSeed(seed);
            }
            zuvunittesting::SetShuffle(true, seed);
            notes.push_back("Note: Randomizing tests' orders with a seed of " + std::to_string(seed) + " .");
        }
        printer.BeginIteration(selected, notes, iteration == 0);
        // An empty selection still gets its heading and summary, but no command: its filter would
        // carry no names.
        if (!selected.empty()) {
            session.ExecuteLine(command);
        }
        const bool last = flags.repeat >= 0 && iteration + 1 == flags.repeat;
        // An interrupt makes this the last iteration, so the tear-down line is written before
        // leaving. An endless run has no other last one.
        printer.EndIteration(disabled, last || SignalGuard::Interrupted());
        if (SignalGuard::Interrupted()) {
            return kExitInterrupted;
        }
    }
    int status = printer.AnyFailed() ? kExitTestsFailed : kExitSuccess;
    // Each report that could not be written is told of, and one is enough to replace the tests'
    // status with the error status.
    for (const std::string& error : runReports.WriteAll()) {
        status = SetUpFailed(program, error);
    }
    // The higher status wins, so a failure known only to the session is not lost; this relies on
    // the numeric order of the exit codes.
    return std::max(status, session.GetExitStatus());
}

}  // namespace

// Splits the arguments between two parsers, adds the environment's requests, loads the modules and
// then runs. Each stage before the run can end the call with its own status, so a bad command line
// is refused before any module is loaded.
int RunGoogleTest(int argc, char** argv, const std::vector<std::string>& modules) {
    // Must come before the first output on stdout. Line buffering then also holds when the output
    // goes to a pipe or file.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    const char* program = ProgramName(argc > 0 ? argv[0] : "test");
    // GoogleTest's options to its parser, the others to the console's.
    std::vector<char*> googleTestArguments{argv[0]};
    // Both lists start with the program name, as each parser is handed an argv of its own. The
    // order within each list is kept.
    std::vector<char*> consoleArguments{argv[0]};
    for (int i = 1; i < argc; ++i) {
        (std::strncmp(argv[i], "--gtest_", 8) == 0 ? googleTestArguments : consoleArguments).push_back(argv[i]);
    }
    GoogleTestFlags flags;
    SetProtocolDefaults(flags);
    // A result of -1 goes on; 0 or more is the status to end with. Only the error status is
    // reported as an infrastructure failure, so --gtest_help ends quietly.
    if (const int parsed =
            ParseGoogleTestFlags(static_cast<int>(googleTestArguments.size()), googleTestArguments.data(), flags);
        parsed >= 0) {
        if (parsed == kExitError) {
            ReportInfrastructureFailure("usage error: the command line is not valid (see the log)");
        }
        return parsed;
    }
    Options console;
    if (const int parsed = ParseOptions(static_cast<int>(consoleArguments.size()), consoleArguments.data(), console);
        parsed >= 0) {
        if (parsed == kExitError) {
            ReportInfrastructureFailure("usage error: the command line is not valid (see the log)");
        }
        return parsed;
    }
    if (const char* refused = RefusedOption(console); refused != nullptr) {
        return SetUpFailed(program, refused);
    }
    // Bazel's test protocol as GoogleTest takes it (the filter is GoogleTest's, set above).
    Shard shard;
    try {
        ProtocolRequest protocol = ReadProtocolRequest();
        // Cleared before ApplyProtocolRequest sees it, so that the filter is not applied a second
        // time beside the one in flags.
        protocol.filter.clear();
        console.failFast = console.failFast || protocol.failFast;
        // A seed from the flags wins over the protocol's, which matters only when shuffling. A
        // protocol seed of 0 stays 0 and leaves the choice to the clock.
        if (flags.shuffle && flags.randomSeed == 0 && protocol.haveSeed) {
            flags.randomSeed = GoogleTestSeedOf(protocol.seed);
        }
        ApplyProtocolRequest(protocol);
        // The empty text stands for a --shard option, which RefusedOption has already turned away.
        shard = GoogleTestShard(ChooseShard(std::string()));
        PreparePrematureExit();
    } catch (const std::exception& error) {
        return SetUpFailed(program, error.what());
    }
    std::vector<std::string> allModules = console.modules;
    allModules.insert(allModules.end(), modules.begin(), modules.end());
    // Declared outside the try block, so that the modules stay loaded until Terminate has run,
    // even after an exception.
    ModuleLoader loader;
    if (std::string error; !LoadModules(loader, allModules, error)) {
        return SetUpFailed(program, error);
    }
    // Stays the error status if anything below throws; the handler does not return, so Terminate
    // still runs.
    int status = kExitError;
    try {
        zuvunittesting::Initialize();
        // Needs the modules loaded, and must precede RunInstalled, which collects the cases at its
        // start.
        zuvunittesting::TestRegistry::InstallRegisteredTests();
        status = RunInstalled(flags, console, shard, program);
    } catch (const std::exception& error) {
        SetUpFailed(program, error.what());
    }
    // The tree's nodes come from the modules, so it goes before they are unloaded.
    zuvunittesting::Terminate();
    return status;
}

}  // namespace zuvconsole
