// One console session: executes command lines, reports errors and keeps the exit status.
#include "session/ConsoleSession.h"

#include <algorithm>
#include <exception>
#include <new>
#include <set>
#include <utility>

#include <zuvcore/Config.h>
#include <zuvcore/Console.h>
#include <zuvcore/TextConversion.h>
#include <zuvunittesting/LineEnd.h>
#include <zuvunittesting/Listing.h>
#include <zuvunittesting/TestDriver.h>
#include <zuvunittesting/TestFailure.h>

#include "output/OutputGathering.h"
#include "session/Suggestions.h"

namespace zuvconsole {

namespace {

using zuvcore::UTF16String;

std::string ToUtf8(const UTF16String& text) {
    zuvcore::UTF8String bytes = zuvcore::utility::UTF16to8(text, nullptr);
    return std::string(bytes.data(), bytes.size());
}

std::string ToUtf8(const zuvcore::UTF16Char* text) {
    return ToUtf8(UTF16String(text));
}

bool IsOnlySpaces(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

}  // namespace

ConsoleSession::ConsoleSession(zuvcore::UTF16OutputStream& out, std::FILE* diagnostics, bool allowEmptyRuns)
    : out_(out), diagnostics_(diagnostics), allowEmptyRuns_(allowEmptyRuns) {
    zuvunittesting::TestDriver::AddListener(this);
}

ConsoleSession::~ConsoleSession() {
    zuvunittesting::TestDriver::RemoveListener(this);
}

void ConsoleSession::OnRunStart(const zuvunittesting::RunStartEvent& event) {
    runKind_ = event.kind;
    runSelection_ = ToUtf8(event.selection);
}

void ConsoleSession::OnTestEnd(const zuvunittesting::TestResult& result) {
    // A line that the body began but did not end waits in the C library's buffer (standard output is
    // line-buffered, standard error not buffered); it goes out now, before the record.
    std::fflush(stdout);
    if (failFast_ && result.outcome != zuvunittesting::TestOutcome::kPassed &&
        result.outcome != zuvunittesting::TestOutcome::kSkipped) {
        StopRun();
    }
}

void ConsoleSession::ReportSelectedNothing() {
    Report(interactive_ ? "the run selected no test" : "the run selected no test (pass --allow-empty to accept that)");
}

void ConsoleSession::OnRunEnd(const zuvunittesting::RunEndEvent& event) {
    if (event.testsFailed != 0 || event.terminated || event.strayFailures != 0) {
        Raise(kExitTestsFailed);
    } else if (event.testsRun == 0 && !allowEmptyRuns_) {
        if (sharded_) {
            // A shard may be empty (more shards than tests); whether the whole selection is, a listing
            // tells once the run is over.
            // Rounds of test.repeat ask once.
            if (runKind_ != zuvunittesting::RunKind::kRerun &&
                (emptyShards_.empty() || emptyShards_.back() != std::make_pair(runKind_, runSelection_))) {
                emptyShards_.emplace_back(runKind_, runSelection_);
            }
            return;
        }
        ReportSelectedNothing();
        Raise(kExitTestsFailed);
        if (runKind_ != zuvunittesting::RunKind::kRerun) {
            // Suggestions list the tree, which must wait until the run is over.
            unmatchedSelections_.push_back({runSelection_, runKind_ == zuvunittesting::RunKind::kFilter});
        }
    }
}

void ConsoleSession::Raise(int status) {
    exitStatus_ = std::max(exitStatus_, status);
    lineStatus_ = std::max(lineStatus_, status);
}

void ConsoleSession::Report(const std::string& message) {
    WriteDiagnostic(message.c_str());
}

void ConsoleSession::WriteDiagnostic(const char* message) noexcept {
    // Keep the order of what the user sees: command output first, then the diagnostic. Output that
    // cannot be flushed now (no memory to convert it) stays in the stream for a later flush.
    try {
        out_.flush();
    } catch (...) {  // NOLINT(bugprone-empty-catch): the diagnostic matters more than the order.
    }
    PushGatheredOutput();
    std::fprintf(diagnostics_, "zuvconsole: %s\n", message);
    std::fflush(diagnostics_);
}

void ConsoleSession::SuggestPaths(Unmatched unmatched) noexcept {
    // Help for the user only: whatever goes wrong here (memory) leaves the report as it stands.
    try {
        std::string& typed = unmatched.typed;
        static const std::string kRootPrefix = "root.";
        if (typed.compare(0, kRootPrefix.size(), kRootPrefix) == 0) {
            typed.erase(0, kRootPrefix.size());
        }
        std::vector<std::string> paths = TestPaths();
        if (unmatched.filter) {
            // A pattern without a wildcard names one case exactly, so a suite is offered as its cases.
            for (std::string& path : paths) {
                if (!path.empty() && path.back() == '.') {
                    path += '*';
                }
            }
        }
        const std::vector<std::string> closest = ClosestPaths(typed, paths, 3);
        if (!closest.empty()) {
            std::string message = "closest existing paths:";
            for (const std::string& path : closest) {
                message += " \"" + path + "\"";
            }
            Report(message);
        }
        const std::string note = SpaceNote(typed);
        if (!note.empty()) {
            Report("note: " + note);
        }
    } catch (...) {  // NOLINT(bugprone-empty-catch): a suggestion is never worth a failed command.
    }
}

void ConsoleSession::ReportFailure() noexcept {
    Raise(kExitError);
    try {
        try {
            throw;
        } catch (const zuvcore::config::Error& error) {
            Report("command failed: " + std::string(error.what()) + " [" + error.GetKey() + "]");
        } catch (const std::bad_alloc&) {
            WriteDiagnostic("command failed: out of memory");
        } catch (const std::exception& error) {
            Report(std::string("command failed: ") + error.what());
        } catch (const zuvunittesting::TestFailure& failure) {
            Report("command failed: test failure outside a test: " + ToUtf8(failure.GetMessage()));
        } catch (const zuvunittesting::TestError& error) {
            Report("command failed: " + ToUtf8(error.GetMessage()));
        } catch (...) {
            WriteDiagnostic("command failed: unknown exception");
        }
    } catch (const std::bad_alloc&) {
        // The report itself needed memory that is not there; this text needs none.
        WriteDiagnostic("command failed: out of memory");
    } catch (...) {
        WriteDiagnostic("command failed: unknown exception");
    }
}

bool ConsoleSession::ExecuteLine(const std::string& utf8Line) {
    // Everything is inside the try, the copy of the line, the help and the final flush included: each
    // needs memory, and a host's session must survive a command that runs out of it.
    try {
        std::string line = utf8Line;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (IsOnlySpaces(line)) {
            return true;
        }
        lineStatus_ = kExitSuccess;
        const std::size_t space = line.find(' ');
        const std::string word = line.substr(0, space);
        const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
        // A command may run a module's code (loading one runs its constructors), which may print; a
        // listing runs none.
        GatheredOutputBeforeCommand(word == "test.list" || word == "test.find");
        if (word == "exit" || word == "quit") {
            return Leave(word, rest);
        }
        if (word == "help") {
            rest.empty() ? WriteHelp() : WriteHelpOf(rest);
            return true;
        }
        // As bytes, so that a command whose argument is a file path gets the path's bytes back.
        if (zuvcore::console::ExecuteCommandLineUTF8(line.data(), line.size(), out_) ==
            zuvcore::console::ExecuteResult::kUnknownCommand) {
            Report("unknown command \"" + word + "\" (type \"help\" for the list of commands)" + DidYouMean(word));
            Raise(kExitError);
        } else if ((word == "test.list" || word == "test.find") && zuvunittesting::LastListingCount() == 0) {
            // The listing's own text stays as it is; the help goes where a run's goes.
            unmatchedSelections_.push_back({rest, word == "test.find"});
        }
        out_.flush();
    } catch (...) {
        ReportFailure();
    }
    for (const auto& [kind, selection] : emptyShards_) {
        if (!ListsAnyTest(kind, selection)) {
            ReportSelectedNothing();
            Raise(kExitTestsFailed);
            unmatchedSelections_.push_back({selection, kind == zuvunittesting::RunKind::kFilter});
        }
    }
    emptyShards_.clear();
    for (Unmatched& unmatched : unmatchedSelections_) {
        SuggestPaths(std::move(unmatched));
    }
    unmatchedSelections_.clear();
    return true;
}

namespace {

const char kHelpHelp[] = "help [command] - lists the commands, or shows the help of one.";
const char kExitHelp[] = "exit, quit [status] - leave the console, with the status (0 to 255) when one is given.";

}  // namespace

bool ConsoleSession::Leave(const std::string& word, const std::string& status) {
    if (status.empty()) {
        return false;
    }
    if (status.size() > 3 || status.find_first_not_of("0123456789") != std::string::npos || std::stoi(status) > 255) {
        Report(word + ": the status must be a whole number from 0 to 255, not \"" + status + "\"");
        Raise(kExitError);
        return true;
    }
    requestedStatus_ = std::stoi(status);
    return false;
}

std::string ConsoleSession::DidYouMean(const std::string& word) const {
    const std::vector<std::string> closest = ClosestPaths(word, CommandNames(), 3);
    if (closest.empty()) {
        return {};
    }
    std::string text = "; did you mean";
    for (std::size_t i = 0; i < closest.size(); ++i) {
        text += (i == 0 ? " \"" : (i + 1 == closest.size() ? "\" or \"" : "\", \"")) + closest[i];
    }
    return text + "\"?";
}

void ConsoleSession::WriteHelp() {
    static const UTF16String kIndent = zuvcore::utility::AsciiToUTF16("  ", 2);
    out_ << zuvcore::utility::AsciiToUTF16("Commands:", 9) << zuvunittesting::LineEnd;
    for (const auto& command : zuvcore::console::CommandRegistry::GetCommands()) {
        out_ << kIndent << (command.helpText.empty() ? command.name : command.helpText) << zuvunittesting::LineEnd;
    }
    out_ << "  " << kHelpHelp << zuvunittesting::LineEnd;
    out_ << "  " << kExitHelp << zuvunittesting::LineEnd;
}

void ConsoleSession::WriteHelpOf(const std::string& name) {
    if (name == "help") {
        out_ << kHelpHelp << zuvunittesting::LineEnd;
        return;
    }
    if (name == "exit" || name == "quit") {
        out_ << kExitHelp << zuvunittesting::LineEnd;
        return;
    }
    for (const auto& command : zuvcore::console::CommandRegistry::GetCommands()) {
        if (ToUtf8(command.name) == name) {
            out_ << (command.helpText.empty() ? command.name : command.helpText) << zuvunittesting::LineEnd;
            return;
        }
    }
    Report("help: no command \"" + name + "\"" + DidYouMean(name));
    Raise(kExitError);
}

std::vector<std::string> ConsoleSession::CommandNames() const {
    std::vector<std::string> names;
    for (const auto& command : zuvcore::console::CommandRegistry::GetCommands()) {
        names.push_back(ToUtf8(command.name));
    }
    names.insert(names.end(), {"help", "exit", "quit"});
    return names;
}

bool ConsoleSession::ListsAnyTest(zuvunittesting::RunKind kind, const std::string& selection) const noexcept {
    // Listings are never sharded; "test.find" takes the patterns of "test.filter".
    try {
        std::string line = kind == zuvunittesting::RunKind::kFilter ? "test.find" : "test.list";
        if (!selection.empty()) {
            line += " " + selection;
        }
        zuvcore::oUTF16StringStream listing;
        zuvcore::console::ExecuteCommandLine(zuvcore::utility::UTF8to16(line.data(), line.size(), nullptr), listing);
        // The heading's two lines and the empty line that ends the listing.
        std::size_t lines = 0;
        for (std::size_t at = listing.view().find(u"\r\n"); at != UTF16String::npos;
             at = listing.view().find(u"\r\n", at + 2)) {
            ++lines;
        }
        return lines > 3;
    } catch (...) {
        return true;  // unknown: the shard's own result stands
    }
}

std::vector<std::string> ConsoleSession::TestPaths() const {
    // The listing is the one source of truth for what a path can name.
    zuvcore::oUTF16StringStream listing;
    try {
        zuvcore::console::ExecuteCommandLine(zuvcore::utility::AsciiToUTF16("test.list", 9), listing);
    } catch (...) {
        return {};
    }
    const std::string text = ToUtf8(listing.view());
    std::set<std::string> paths;
    std::size_t lineNumber = 0;
    for (std::size_t begin = 0; begin < text.size();) {
        std::size_t end = text.find("\r\n", begin);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string name = text.substr(begin, end - begin);
        begin = end + 2;
        if (++lineNumber <= 2 || name.empty()) {
            continue;  // the heading
        }
        paths.insert(name);
        for (std::size_t dot = name.find('.'); dot != std::string::npos; dot = name.find('.', dot + 1)) {
            paths.insert(name.substr(0, dot + 1));
        }
    }
    return std::vector<std::string>(paths.begin(), paths.end());
}

}  // namespace zuvconsole
