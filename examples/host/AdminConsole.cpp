// The service's admin console: console lines for the test library's commands, and how their runs went.
#include "AdminConsole.h"

#include <exception>
#include <new>

#include <zuvcore/Console.h>
#include <zuvcore/TextConversion.h>
#include <zuvunittesting/LineEnd.h>
#include <zuvunittesting/TestDriver.h>

namespace kvhost {

namespace {

std::string ToUtf8(const zuvcore::UTF16String& text) {
    const zuvcore::UTF8String bytes = zuvcore::utility::UTF16to8(text, nullptr);
    return std::string(bytes.data(), bytes.size());
}

}  // namespace

// The driver is given this object's own address, so the object must stay in place until the
// destructor takes it off the list.
AdminConsole::AdminConsole(zuvcore::UTF16OutputStream& out) : out_(out) {
    zuvunittesting::TestDriver::AddListener(this);
}

AdminConsole::~AdminConsole() {
    zuvunittesting::TestDriver::RemoveListener(this);
}

// Called by the driver while ExecuteLine is still executing a command. One line may start several
// runs, so counts add up, and one terminated run marks the whole line.
void AdminConsole::OnRunEnd(const zuvunittesting::RunEndEvent& event) {
    ++runs_;
    testsRun_ += event.testsRun;
    testsFailed_ += event.testsFailed;
    terminated_ = terminated_ || event.terminated;
}

std::string AdminConsole::Execute(const std::string& utf8Line) {
    // The totals belong to one line; without the reset, Outcome would report runs of earlier lines
    // too.
    runs_ = 0;
    testsRun_ = 0;
    testsFailed_ = 0;
    terminated_ = false;
    std::string reply;
    try {
        reply = ExecuteLine(utf8Line);
    } catch (const std::bad_alloc&) {
        reply = "error: admin command failed: out of memory";
    } catch (const std::exception& error) {
        reply = std::string("error: admin command failed: ") + error.what();
    } catch (...) {
        // TestFailure and TestError are no standard exceptions; a command lets them pass only when
        // they were thrown outside a test.
        reply = "error: admin command failed: unknown exception";
    }
    // What a command wrote before it failed still reaches the client, ahead of the reply.
    try {
        // Done after the handlers, so it happens whether the command returned or threw. Running
        // out of memory here does not cost the client the reply.
        out_.flush();
    } catch (const std::bad_alloc&) {  // NOLINT(bugprone-empty-catch): the text stays for the next flush.
    }
    return reply;
}

std::string AdminConsole::ExecuteLine(const std::string& utf8Line) {
    // Answered before the registry is asked, and only on an exact match: "help" with a space or an
    // argument goes on to the registry.
    if (utf8Line == "help") {
        WriteHelp();
        return "admin: ok";
    }
    const zuvcore::UTF16String line = zuvcore::utility::UTF8to16(utf8Line.data(), utf8Line.size(), nullptr);
    switch (zuvcore::console::ExecuteCommandLine(line, out_)) {
        case zuvcore::console::ExecuteResult::kEmptyLine:
            return "error: admin needs a console line (try \"admin help\")";
        case zuvcore::console::ExecuteResult::kUnknownCommand:
            return "error: unknown admin command \"" + ToUtf8(zuvcore::console::CommandNameOf(line)) +
                   "\" (try \"admin help\")";
        case zuvcore::console::ExecuteResult::kExecuted:
            break;
    }
    // By now OnRunEnd has counted the runs that ended during the command, so the totals are ready
    // to be summed up.
    return Outcome();
}

void AdminConsole::WriteHelp() {
    out_ << "Commands:" << zuvunittesting::LineEnd;
    for (const zuvcore::console::CommandInfo& command : zuvcore::console::CommandRegistry::GetCommands()) {
        // A command without help text is still listed, by its bare name.
        out_ << "  " << (command.helpText.empty() ? command.name : command.helpText) << zuvunittesting::LineEnd;
    }
    out_ << "  help - lists the commands." << zuvunittesting::LineEnd;
}

std::string AdminConsole::Outcome() const {
    if (runs_ == 0) {
        return "admin: ok";
    }
    // A run terminated before its first test also has a count of 0, but it is reported as
    // terminated, not as an empty selection.
    if (testsRun_ == 0 && !terminated_) {
        return "admin: no test selected";
    }
    // Termination outranks failure: 5 tests run, 2 failed and a stop give "admin: terminated: 5
    // run, 2 failed".
    const char* verdict = terminated_ ? "terminated" : testsFailed_ != 0 ? "failed" : "passed";
    std::string reply = std::string("admin: ") + verdict + ": " + std::to_string(testsRun_) + " run, " +
                        std::to_string(testsFailed_) + " failed";
    // Runs of 3 and 4 tests with one failure give "admin: failed: 7 run, 1 failed, 2 runs".
    if (runs_ > 1) {
        reply += ", " + std::to_string(runs_) + " runs";
    }
    return reply;
}

}  // namespace kvhost
