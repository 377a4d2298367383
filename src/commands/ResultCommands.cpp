// The commands beyond test.list and test.run: selection by filter, and the last run's rerun, rounds,
// slowest tests and reports. Bad arguments raise std::invalid_argument with the command's usage.
#include "commands/ResultCommands.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include <zuvcore/ArgumentPath.h>
#include <zuvcore/TextConversion.h>
#include <zuvunittesting/LineEnd.h>
#include <zuvunittesting/Reports.h>
#include <zuvunittesting/TestDriver.h>

#include "commands/CaseCatalog.h"
#include "commands/Commands.h"
#include "results/ReportText.h"
#include "run/Timing.h"

namespace zuvunittesting {
namespace commands {
namespace test {

namespace {

using zuvcore::UTF16OutputStream;
using zuvcore::UTF16String;

using Handler = void (*)(const UTF16String& arguments, UTF16OutputStream& out);

// A command that hands its line to a function.
class HandlerCommand : public zuvcore::console::Command {
public:
    // The handler is called without a null check, so it must point to a function; Create takes it
    // from kCommands, where every entry names one.
    HandlerCommand(const UTF16String& name, const UTF16String& helpText, Handler handler)
        : Command(name, helpText), handler_(handler) {}
    void Execute(const UTF16String& arguments, UTF16OutputStream& out) override { handler_(arguments, out); }

private:
    Handler handler_;
};

// Made for string literals: N counts the terminating null character, so N - 1 characters are
// converted. Ascii("ab") has N = 3 and converts 2.
template <std::size_t N>
UTF16String Ascii(const char (&text)[N]) {
    return zuvcore::utility::AsciiToUTF16(text, N - 1);
}

// For text put together at run time, such as the messages that hold std::to_string results, whose
// length the template above cannot take from the type.
UTF16String Ascii(const std::string& text) {
    return zuvcore::utility::AsciiToUTF16(text.data(), text.size());
}

// Needed where the UTF-16 argument text goes into an exception message or to the format parser,
// which take narrow strings. The copy is made by pointer and size, so a null character inside the
// text does not cut it short.
std::string Utf8(const UTF16String& text) {
    const zuvcore::UTF8String bytes = zuvcore::utility::UTF16to8(text, nullptr);
    return std::string(bytes.data(), bytes.size());
}

// Commands fetch the driver through here, not straight from TestDriver::Instance(), so that trace
// output goes to the stream of the command now executing and not to that of an earlier one.
TestDriver& DriverOn(UTF16OutputStream& out) {
    TestDriver* driver = TestDriver::Instance();
    // Set on every call: the console may hand each command another stream.
    driver->Context().SetTraceOut(out);
    return *driver;
}

// The argument text split at its first space: the first word and the rest.
void SplitFirstWord(const UTF16String& arguments, UTF16String& word, UTF16String& rest) {
    // Without a space, find gives npos and substr(0, npos) takes the whole text, so rest is empty.
    // "5 Math.Add" gives "5" and "Math.Add"; only one space is dropped, so a second one would
    // begin rest, and a leading space gives an empty word.
    const std::size_t space = arguments.find(u' ');
    word = arguments.substr(0, space);
    rest = space == UTF16String::npos ? UTF16String() : arguments.substr(space + 1);
}

// A whole number from 1 to limit written in decimal digits only; 0 when it is anything else.
unsigned long ParseCount(const UTF16String& text, unsigned long limit) {
    // Ten digits give at most 9999999999, which a 64-bit unsigned long holds without wrapping, so
    // the comparison with limit below sees the true value. Leading zeros count toward the length:
    // "007" gives 7, but eleven digits are refused whatever their value.
    if (text.empty() || text.size() > 10) {
        return 0;
    }
    unsigned long value = 0;
    for (const zuvcore::UTF16Char unit : text) {
        if (unit < u'0' || unit > u'9') {
            return 0;
        }
        // For "42" the value goes 0, 4, 42. Signs, spaces and points have been refused above, so
        // "+5" and "5 " give 0.
        value = value * 10 + (unit - u'0');
    }
    // A typed "0" comes out as 0 as well, so callers need only one test for a zero and for text
    // that is no number.
    return value <= limit ? value : 0;
}

// Decides whether test.repeat stops. Without a stored run the answer is false, because GetLastRun
// is read only after HasLastRun has said yes.
bool LastRunFailed(const TestDriver& driver) {
    if (!driver.HasLastRun()) {
        return false;
    }
    const RunResults& run = driver.GetLastRun();
    // A terminated run counts as failed even if each result it recorded passed.
    if (run.terminated) {
        return true;
    }
    // Failure is whatever is neither passed nor skipped, so an outcome added to the enumeration
    // later would count as a failure until it is listed here.
    return std::any_of(run.tests.begin(), run.tests.end(), [](const TestResult& result) {
        return result.outcome != TestOutcome::kPassed && result.outcome != TestOutcome::kSkipped;
    });
}

// The patterns are handed on whole, spaces included; nothing is split off as in test.repeat and
// test.report.
void Filter(const UTF16String& arguments, UTF16OutputStream& out) {
    DriverOn(out).Filter(arguments);
}

void Find(const UTF16String& arguments, UTF16OutputStream& out) {
    DriverOn(out).Find(arguments);
}

void Rerun(const UTF16String& arguments, UTF16OutputStream& out) {
    // Refused before the driver is touched, so a mistyped command neither changes the trace stream
    // nor starts a run.
    if (!arguments.empty()) {
        throw std::invalid_argument("test.rerun takes no arguments (usage: test.rerun)");
    }
    TestDriver& driver = DriverOn(out);
    if (!driver.HasLastRun()) {
        out << Ascii("No test has run yet: nothing to run again.") << LineEnd;
        return;
    }
    // Rerun runs the tests itself; its return value is needed only to tell the user when there was
    // nothing to select.
    if (!driver.Rerun()) {
        out << Ascii("No test failed in the last run: nothing to run again.") << LineEnd;
    }
}

// Also the upper limit for the count of test.slowest. The value is written out in the usage errors
// and the help text too, which must change with it.
constexpr unsigned long kMaxRounds = 1000000;

// Runs the path up to the given number of times through the driver and judges each round by the
// results the driver stored for it. The loop ends early on the first failed round or on a round
// that ran nothing, so failed is 0 or 1. With a count of 5 and a failure in the third round it
// prints "3 round(s) of 5 were run, 1 failed."
void Repeat(const UTF16String& arguments, UTF16OutputStream& out) {
    UTF16String count;
    UTF16String path;
    SplitFirstWord(arguments, count, path);
    const unsigned long rounds = ParseCount(count, kMaxRounds);
    // Zero stands for every kind of bad count, a missing one included, so the message quotes what
    // was typed.
    if (rounds == 0) {
        throw std::invalid_argument("test.repeat: the count must be a whole number from 1 to 1000000, not \"" +
                                    Utf8(count) + "\" (usage: test.repeat <count> <test path>)");
    }
    TestDriver& driver = DriverOn(out);
    unsigned long ran = 0;
    unsigned long failed = 0;
    bool empty = false;
    while (ran < rounds) {
        // With a count alone, path is empty here and is passed to the driver as it is.
        driver.Run(path);
        // Counted before the checks, so that the round that ends the loop is part of the total.
        ++ran;
        if (LastRunFailed(driver)) {
            ++failed;
            break;
        }
        // The tree stays as it is between rounds, so every later round would select nothing too.
        // The disabled tests that the results carry did not run.
        empty = driver.HasLastRun() && std::all_of(driver.GetLastRun().tests.begin(), driver.GetLastRun().tests.end(),
                                                   [](const TestResult& result) { return result.disabled; });
        if (empty) {
            break;
        }
    }
    // The addition puts the text together before the conversion; the part in brackets appears only
    // when the last round ran no test, and otherwise a full stop ends the line.
    out << Ascii(std::to_string(ran) + " round(s) of " + std::to_string(rounds) + " were run, " +
                 std::to_string(failed) + " failed" + (empty ? " (the round ran no test)." : "."))
        << LineEnd;
}

constexpr unsigned long kDefaultSlowest = 10;

// Ranks pointers to the results that the driver holds instead of copying them. The pointers are
// good only while that run stays stored, so nothing in this function may start another run.
void Slowest(const UTF16String& arguments, UTF16OutputStream& out) {
    unsigned long count = kDefaultSlowest;
    if (!arguments.empty()) {
        // The whole argument must be the number, so "5 x" is refused where test.repeat would take
        // the 5.
        count = ParseCount(arguments, kMaxRounds);
        if (count == 0) {
            throw std::invalid_argument("test.slowest: the count must be a whole number from 1 to 1000000, not \"" +
                                        Utf8(arguments) + "\" (usage: test.slowest [count])");
        }
    }
    TestDriver& driver = DriverOn(out);
    if (!driver.HasLastRun()) {
        out << Ascii("No test has run yet.") << LineEnd;
        return;
    }
    std::vector<const TestResult*> slowest;
    for (const TestResult& result : driver.GetLastRun().tests) {
        // A disabled test never ran: it has no time to rank.
        if (!result.disabled) {
            slowest.push_back(&result);
        }
    }
    // The longest first; equal times keep the order in which the tests ran.
    std::stable_sort(slowest.begin(), slowest.end(),
                     [](const TestResult* a, const TestResult* b) { return a->duration > b->duration; });
    // Only ever shortens: with 3 results and a count of 10 all 3 stay, and the heading then says
    // 3, not 10.
    if (slowest.size() > count) {
        slowest.resize(count);
    }
    const UTF16String heading = Ascii("Slowest tests of the last run (" + std::to_string(slowest.size()) + "):");
    // The underline takes its length from the heading, so the two match however many digits the
    // number has.
    out << heading << LineEnd << UTF16String(heading.size(), u'-') << LineEnd;
    for (const TestResult* result : slowest) {
        out << internal::TimingPhrase(result->duration) << Ascii("  ") << result->path << LineEnd;
    }
    out << LineEnd;
}

// Splits off the format at the first space and takes all that follows as the file, so a file name
// may hold spaces. The line that confirms the report comes after the write, so an exception from
// the writer keeps it from being printed.
void Report(const UTF16String& arguments, UTF16OutputStream& out) {
    UTF16String format;
    UTF16String file;
    SplitFirstWord(arguments, format, file);
    if (format.empty() || file.empty()) {
        throw std::invalid_argument(
            "test.report needs a format and a file (usage: test.report <junit|json|html|list> <file>)");
    }
    // Handled before ParseReportFormat and the check for a last run, since this form reads the
    // tree of tests and not any results.
    if (format == u"list") {
        // The installed cases, for a test explorer: no run needed.
        const std::string path = zuvcore::console::ArgumentPath(file, "test.report");
        reports::WriteReportFile(path, internal::MakeCaseCatalog(DriverOn(out).GetRootSuite()));
        out << Ascii("Report written: ") << file << LineEnd;
        return;
    }
    const reports::ReportFormat parsed = reports::ParseReportFormat(Utf8(format));
    TestDriver& driver = DriverOn(out);
    if (!driver.HasLastRun()) {
        throw std::invalid_argument("test.report: no test has run yet, so there is nothing to report");
    }
    const std::string path = zuvcore::console::ArgumentPath(file, "test.report");
    // The writer takes a range of runs; a pointer and a count of 1 make a range of just the last
    // one.
    reports::internal::WriteReportFile(path, parsed, {&driver.GetLastRun(), 1});
    out << Ascii("Report written: ") << file << LineEnd;
}

struct CommandText {
    const char* name;
    const char* help;
    Handler handler;
};

// The position of an entry ties it to its factory: entry i is created by kFactories[i], which is
// Create<i>. A new command therefore needs an entry here and a factory at the same position below.
const CommandText kCommands[] = {
    {"test.filter",
     "test.filter <patterns> - runs the tests whose paths match the patterns: ':' between patterns, '*' and '?' as "
     "wildcards, and after a '-' the patterns that exclude (test.filter Math.*:-Math.Slow*).",
     &Filter},
    {"test.find", "test.find <patterns> - lists the tests whose paths match the patterns, as test.filter selects them.",
     &Find},
    {"test.rerun", "test.rerun - runs again the tests that failed in the last run.", &Rerun},
    {"test.repeat",
     "test.repeat <count> <test path> - runs the tests at the path count times (1 to 1000000), stopping after the "
     "first round that fails.",
     &Repeat},
    {"test.slowest",
     "test.slowest [count] - lists the slowest tests of the last run with their times (10 of them "
     "unless count is given).",
     &Slowest},
    {"test.report",
     "test.report <junit|json|html|list> <file> - writes the last run to the file as a JUnit XML, JSON or HTML "
     "report; list writes every installed case as JSON (path, suite, name, file, line, tags, disabled).",
     &Report},
};

template <std::size_t I>
zuvcore::console::Command* Create(const UTF16String& name, const UTF16String& helpText) {
    return new HandlerCommand(name, helpText, kCommands[I].handler);
}

const zuvcore::console::CommandFactory kFactories[] = {&Create<0>, &Create<1>, &Create<2>,
                                                       &Create<3>, &Create<4>, &Create<5>};
// Compares the two lengths only; the order of the factories is not checked.
static_assert(sizeof kFactories / sizeof kFactories[0] == sizeof kCommands / sizeof kCommands[0],
              "one factory per command");

UTF16String NameOf(const CommandText& command) {
    return zuvcore::utility::AsciiToUTF16(command.name, std::char_traits<char>::length(command.name));
}

}  // namespace

// Walks both tables with one index, which is why their order must agree.
void RegisterResultCommands() {
    for (std::size_t i = 0; i < sizeof kCommands / sizeof kCommands[0]; ++i) {
        const CommandText& command = kCommands[i];
        RegisterOrReport(NameOf(command),
                         zuvcore::utility::AsciiToUTF16(command.help, std::char_traits<char>::length(command.help)),
                         kFactories[i]);
    }
}

// Uses the same table as the registration, so a command added there is also taken out here.
void UnregisterResultCommands() {
    for (const CommandText& command : kCommands) {
        zuvcore::console::CommandRegistry::UnregisterCommand(NameOf(command));
    }
}

}  // namespace test
}  // namespace commands
}  // namespace zuvunittesting
