// Fuzz target: console lines through ConsoleSession against a small tree, checked against a model of it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include <zuvcore/Console.h>
#include <zuvcore/TextConversion.h>
#include <zuvcore/UTF16Stream.h>
#include <zuvunittesting/Library.h>
#include <zuvunittesting/TestContext.h>
#include <zuvunittesting/TestDriver.h>
#include <zuvunittesting/TestFailure.h>
#include <zuvunittesting/TestRegistry.h>
#include <zuvunittesting/TestTree.h>

#include "FuzzCheck.h"
#include "session/ConsoleSession.h"

namespace {

using zuvcore::UTF16String;
using zuvunittesting::TestContext;

// Each outcome fixes what CheckRun expects of a case. kFail, kError and kUnknown count as
// failures, while kPass and kStop do not. kStop, kError and kUnknown also end the run, so no later
// case may appear.
enum class Outcome { kPass, kFail, kStop, kError, kUnknown };

// A case of the tree whose body does what its outcome says.
class OutcomeCase : public zuvunittesting::TestCaseBase {
public:
    // The name is the case's own last part, such as "Deep" for "Math.Inner.Deep"; the suites above
    // it supply the rest of the path.
    OutcomeCase(const std::u16string& name, Outcome outcome)
        : TestCaseBase(UTF16String(name.begin(), name.end())), outcome_(outcome) {}

    void RunTest(TestContext& context) override {
        switch (outcome_) {
            case Outcome::kPass:
                break;
            case Outcome::kFail:
                // There is no break here: the case relies on this call not returning, since
                // control would otherwise run on into context.Stop().
                zuvunittesting::ThrowTestFailure("planned failure", __FILE__, __LINE__, __func__);
            case Outcome::kStop:
                // Stop is followed by a normal return, so the case itself passes and only the
                // cases after it are dropped.
                context.Stop();
                break;
            case Outcome::kError:
                throw zuvunittesting::TestError();
            case Outcome::kUnknown:
                // An int is no std::exception, so a handler for that class does not see it.
                throw 42;
        }
    }

private:
    Outcome outcome_;
};

// One row serves both sides: MakeSuite builds the tree from it, and CheckListing and CheckRun
// derive the expected output from it. The display name leaves out the leading "root.".
struct CaseEntry {
    std::u16string displayName;
    Outcome outcome;
};

// Every case in walk order. The suites are installed by name, so they stand here in ascending order.
const std::vector<CaseEntry>& Cases() {
    // The order decides what a run reaches. Errors.ThrowsInt comes after Errors.RaisesError, which
    // ends the run, so it is reached only by a pattern that leaves RaisesError out, such as
    // "Errors.T".
    static const std::vector<CaseEntry> cases = {
        {u"Control.Passes", Outcome::kPass},
        {u"Control.Stops", Outcome::kStop},
        {u"Control.After", Outcome::kPass},
        {u"Errors.Fails", Outcome::kFail},
        {u"Errors.RaisesError", Outcome::kError},
        {u"Errors.ThrowsInt", Outcome::kUnknown},
        {u"Math.Add", Outcome::kPass},
        {u"Math.Inner.Deep", Outcome::kPass},
        {u"Math.Sub", Outcome::kFail},
        {u"Unicode.Caf\u00E9", Outcome::kPass},
        {u"Unicode.Grin\U0001F600", Outcome::kFail},
    };
    return cases;
}

// Builds the suite of the given top-level name from the cases under it, nested suites included.
zuvunittesting::Test* MakeSuite(const std::string& suiteName) {
    auto* suite = new zuvunittesting::TestSuite(suiteName);
    zuvunittesting::TestSuite* inner = nullptr;
    const std::u16string prefix(suiteName.begin(), suiteName.end());
    for (const CaseEntry& entry : Cases()) {
        // The comparison includes the dot, so a suite takes only names in which its own name is a
        // whole part: "Math" would not claim "Mathematics.Add".
        if (entry.displayName.compare(0, prefix.size() + 1, prefix + u".") != 0) {
            continue;
        }
        // For "Math.Inner.Deep" in suite "Math", rest is "Inner.Deep" and the dot is at 5, which
        // gives the nested suite "Inner" and the case "Deep".
        std::u16string rest = entry.displayName.substr(prefix.size() + 1);
        const std::size_t dot = rest.find(u'.');
        if (dot == std::u16string::npos) {
            suite->AddTest(new OutcomeCase(rest, entry.outcome));
        } else {
            // The nested suite is made at its first case, which keeps the table's order: Inner
            // lands between Add and Sub. One pointer serves the whole suite, so the table may hold
            // one nested suite per top-level name, one level deep. Its name is narrowed unit by
            // unit and must be ASCII.
            if (inner == nullptr) {
                inner = new zuvunittesting::TestSuite(std::string(rest.begin(), rest.begin() + dot));
                suite->AddTest(inner);
            }
            inner->AddTest(new OutcomeCase(rest.substr(dot + 1), entry.outcome));
        }
    }
    return suite;
}

// RegisterTest is given the address of a function without parameters, so each suite name needs a
// function of its own.
zuvunittesting::Test* MakeControl() {
    return MakeSuite("Control");
}
zuvunittesting::Test* MakeErrors() {
    return MakeSuite("Errors");
}
zuvunittesting::Test* MakeMath() {
    return MakeSuite("Math");
}
zuvunittesting::Test* MakeUnicode() {
    return MakeSuite("Unicode");
}

// The library, the tree and the session are set up once and shared by all inputs of the process,
// so a line that left state behind would affect later ones. CheckContextReset guards against that.
struct Fixture {
    // Members are initialised in declaration order, so out and diagnostics must stay declared
    // before session, which receives both. Diagnostics go to the null device and thus never mix
    // with the output being checked.
    Fixture() : diagnostics(std::fopen("/dev/null", "w")), session(out, diagnostics, true) {
        ZUVUNITTESTING_FUZZ_CHECK(diagnostics != nullptr);
        zuvunittesting::Initialize();
        zuvunittesting::TestRegistry::RegisterTest(Ascii("Control"), &MakeControl);
        zuvunittesting::TestRegistry::RegisterTest(Ascii("Errors"), &MakeErrors);
        zuvunittesting::TestRegistry::RegisterTest(Ascii("Math"), &MakeMath);
        zuvunittesting::TestRegistry::RegisterTest(Ascii("Unicode"), &MakeUnicode);
        zuvunittesting::TestRegistry::InstallRegisteredTests();
        // Fuzzed lines must not write files wherever their text points, nor run a million rounds.
        zuvcore::console::CommandRegistry::UnregisterCommand(Ascii("test.report"));
        // With these two names gone, CheckLine finds them unregistered and expects them to write
        // nothing to the output, like any unknown command.
        zuvcore::console::CommandRegistry::UnregisterCommand(Ascii("test.repeat"));
    }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;
    // The fixture is a function-local static, so this runs at the normal end of the process and
    // not between inputs.
    ~Fixture() {
        zuvunittesting::Terminate();
        std::fclose(diagnostics);
    }

    static UTF16String Ascii(const std::string& text) {
        return zuvcore::utility::AsciiToUTF16(text.data(), text.size());
    }

    zuvcore::oUTF16StringStream out;
    std::FILE* diagnostics;
    zuvconsole::ConsoleSession session;
};

// The selection rule, kept plain: a pattern not beginning with "root" gets "root." in front, and it
// selects the paths it is a prefix of with A-Z folded on both sides.
std::u16string Fold(std::u16string text) {
    for (char16_t& unit : text) {
        if (unit >= u'A' && unit <= u'Z') {
            unit = static_cast<char16_t>(unit - u'A' + u'a');
        }
    }
    return text;
}

// An empty argument becomes "root." and selects every case; "math.a" becomes "root.math.a" and
// selects Math.Add. The test for "root" itself respects case, so "Root.Math" turns into
// "root.Root.Math" and selects nothing.
bool ModelSelects(const std::u16string& argument, const std::u16string& displayName) {
    const std::u16string pattern = argument.substr(0, 4) == u"root" ? argument : u"root." + argument;
    const std::u16string path = u"root." + displayName;
    return pattern.size() <= path.size() && Fold(path.substr(0, pattern.size())) == Fold(pattern);
}

// The text must be empty or end with CR LF, which CheckLine verifies before calling. Otherwise
// find would return npos and begin would wrap round to 1. "a\r\n\r\n" gives "a" and an empty line.
std::vector<std::u16string> SplitLines(const std::u16string& text) {
    std::vector<std::u16string> lines;
    for (std::size_t begin = 0; begin < text.size();) {
        const std::size_t end = text.find(u"\r\n", begin);
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 2;
    }
    return lines;
}

// A high surrogate directly followed by a low one is stepped over as a pair; any other surrogate,
// including a high one at the very end, is unpaired.
bool HasUnpairedSurrogate(const std::u16string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            return true;
        }
    }
    return false;
}

std::u16string Number(std::size_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// The two heading lines: title, the argument in parentheses when there is one, a colon, and a rule.
void CheckHeading(const std::vector<std::u16string>& lines, const std::u16string& title,
                  const std::u16string& argument) {
    // For the title "Installed tests" and the argument "Math" the heading has 23 units, so the
    // rule must be 23 dashes. The length counts UTF-16 units, so a character outside the basic
    // plane adds two.
    const std::u16string heading = title + (argument.empty() ? u"" : u" (" + argument + u")") + u":";
    // This comes before the indexing below, since a command that wrote nothing yields no lines.
    ZUVUNITTESTING_FUZZ_CHECK(lines.size() >= 2);
    ZUVUNITTESTING_FUZZ_CHECK(lines[0] == heading);
    ZUVUNITTESTING_FUZZ_CHECK(lines[1] == std::u16string(heading.size(), u'-'));
}

void CheckListing(const std::vector<std::u16string>& lines, const std::u16string& argument) {
    CheckHeading(lines, u"Installed tests", argument);
    // The two heading lines have just been verified, so they are copied from the output and the
    // comparison below really tests what follows them.
    std::vector<std::u16string> expected(lines.begin(), lines.begin() + 2);
    for (const CaseEntry& entry : Cases()) {
        if (ModelSelects(argument, entry.displayName)) {
            expected.push_back(entry.displayName);
        }
    }
    // A listing ends with one empty line, even when no case was selected.
    expected.emplace_back();
    ZUVUNITTESTING_FUZZ_CHECK(lines == expected);
}

// Works out from the table which cases run, which fail and whether the run is cut short, then
// compares that with the progress lines and the summary. Failure messages and other lines in
// between are not compared, nor is the time itself.
void CheckRun(const std::vector<std::u16string>& lines, const std::u16string& argument) {
    CheckHeading(lines, u"Running tests", argument);
    std::vector<std::u16string> expectedRunning;
    std::vector<std::u16string> expectedFailed;
    bool stopped = false;
    for (const CaseEntry& entry : Cases()) {
        if (!ModelSelects(argument, entry.displayName)) {
            continue;
        }
        // The case that ends a run is still counted. With no argument, Control.Passes and
        // Control.Stops run and the model stops there: 2 run, 0 failed, one termination line. With
        // "Errors", Fails and RaisesError run: 2 run, 2 failed, one termination line.
        expectedRunning.push_back(u"Running: " + entry.displayName);
        if (entry.outcome != Outcome::kPass && entry.outcome != Outcome::kStop) {
            expectedFailed.push_back(u"        root." + entry.displayName);
        }
        if (entry.outcome == Outcome::kStop || entry.outcome == Outcome::kError || entry.outcome == Outcome::kUnknown) {
            stopped = true;
            break;
        }
    }

    std::vector<std::u16string> running;
    std::size_t terminated = 0;
    // Stays at lines.size() when no summary line is found, a value the range check below rejects.
    std::size_t summary = lines.size();
    for (std::size_t i = 2; i < lines.size(); ++i) {
        if (lines[i].compare(0, 9, u"Running: ") == 0) {
            running.push_back(lines[i]);
        } else if (lines[i] == u"Test sequence terminated!") {
            ++terminated;
        } else if (lines[i] == u"Test Summary:") {
            summary = i;
        }
    }
    ZUVUNITTESTING_FUZZ_CHECK(running == expectedRunning);
    ZUVUNITTESTING_FUZZ_CHECK(terminated == (stopped ? 1u : 0u));

    std::vector<std::u16string> expectedTail = {
        u"Test Summary:",
        u"    " + Number(expectedRunning.size()) + u" test(s) were run.",
        u"    " + Number(expectedFailed.size()) + u" test(s) failed.",
    };
    if (!expectedFailed.empty()) {
        expectedTail.push_back(u"    Failed tests:");
        expectedTail.insert(expectedTail.end(), expectedFailed.begin(), expectedFailed.end());
    }
    // Two heading lines, the total time and an empty line must come before the summary, hence at
    // least 4. This also keeps the two look-backs below within the vector and off the heading.
    ZUVUNITTESTING_FUZZ_CHECK(summary >= 4 && summary < lines.size());
    // The comparison runs to the last line, so nothing may follow the summary.
    ZUVUNITTESTING_FUZZ_CHECK(
        std::vector<std::u16string>(lines.begin() + static_cast<std::ptrdiff_t>(summary), lines.end()) == expectedTail);
    ZUVUNITTESTING_FUZZ_CHECK(lines[summary - 1].empty());
    ZUVUNITTESTING_FUZZ_CHECK(lines[summary - 2].compare(0, 17, u"Total Test Time: ") == 0);
}

// A selection left over from one line would widen the next line's run, and old results would
// distort its counts, so this is checked after every line, whatever the command was.
void CheckContextReset() {
    const TestContext& context = zuvunittesting::TestDriver::Instance()->Context();
    ZUVUNITTESTING_FUZZ_CHECK(context.GetSelectedPaths().empty());
    ZUVUNITTESTING_FUZZ_CHECK(context.GetPassedTests().empty());
    ZUVUNITTESTING_FUZZ_CHECK(context.GetFailedTests().empty());
    ZUVUNITTESTING_FUZZ_CHECK(!context.IsVerbose());
    ZUVUNITTESTING_FUZZ_CHECK(!context.ShouldStop());
    ZUVUNITTESTING_FUZZ_CHECK(context.GetTotalDuration().ticks() == 0);
}

bool IsRegistered(const UTF16String& name) {
    for (const zuvcore::console::CommandInfo& command : zuvcore::console::CommandRegistry::GetCommands()) {
        if (command.name == name) {
            return true;
        }
    }
    return false;
}

// Executes one line and judges only the output it added. Rules that hold for any command come
// first, then whether the session goes on, then the model of the particular command.
void CheckLine(Fixture& fixture, const std::string& line) {
    // The stream keeps the output of the input's earlier lines, so the new part starts at this
    // length.
    const std::size_t before = fixture.out.view().size();
    bool goOn = true;
    try {
        goOn = fixture.session.ExecuteLine(line);
    } catch (...) {
        std::fprintf(stderr, "an exception left ConsoleSession::ExecuteLine\n");
        std::abort();
    }
    const UTF16String& written = fixture.out.view();
    // The output may only grow; the iterator arithmetic below depends on it.
    ZUVUNITTESTING_FUZZ_CHECK(written.size() >= before);
    const std::u16string output(written.begin() + static_cast<std::ptrdiff_t>(before), written.end());

    // Every line written ends with CR LF; the input has no LF of its own, so none stands alone, and
    // decoding never makes a surrogate without its partner.
    ZUVUNITTESTING_FUZZ_CHECK(output.empty() ||
                              (output.size() >= 2 && output.compare(output.size() - 2, 2, u"\r\n") == 0));
    for (std::size_t i = 0; i < output.size(); ++i) {
        ZUVUNITTESTING_FUZZ_CHECK(output[i] != u'\n' || (i > 0 && output[i - 1] == u'\r'));
    }
    ZUVUNITTESTING_FUZZ_CHECK(!HasUnpairedSurrogate(output));
    CheckContextReset();

    std::string command = line;
    // Just one CR is dropped; a second one stays part of the command.
    if (!command.empty() && command.back() == '\r') {
        command.pop_back();
    }
    const std::size_t wordEnd = command.find(' ');
    const std::string word = command.substr(0, wordEnd);
    const std::string rest = wordEnd == std::string::npos ? std::string() : command.substr(wordEnd + 1);
    // "exit" and "quit" leave, alone or with a status from 0 to 255.
    const bool status = !rest.empty() && rest.size() <= 3 &&
                        rest.find_first_not_of("0123456789") == std::string::npos && std::stoi(rest) <= 255;
    // "exit", "exit " and "quit 007" leave; "exit 256" and "quit now" do not. The limit of three
    // digits above is tested before std::stoi is called, which keeps the number within its range.
    const bool leaves = (word == "exit" || word == "quit") && (rest.empty() || status);
    ZUVUNITTESTING_FUZZ_CHECK(goOn == !leaves);
    if (word == "help") {
        // The list, or one command's help line, or nothing (an unknown name is a diagnostic).
        ZUVUNITTESTING_FUZZ_CHECK(!rest.empty() || output.compare(0, 11, u"Commands:\r\n") == 0);
        ZUVUNITTESTING_FUZZ_CHECK(rest.empty() || SplitLines(output).size() <= 1);
        // Help lines have no model beyond these two checks, so the tests by command name below are
        // skipped.
        return;
    }
    // The session's output is UTF-16, so the argument is decoded before it is compared with
    // headings and paths.
    const UTF16String text = zuvcore::utility::UTF8to16(command.data(), command.size(), nullptr);
    const std::u16string units(text.begin(), text.end());
    const std::size_t space = units.find(u' ');
    const std::u16string name = units.substr(0, space);
    // Only the first space separates. "test.run  Math" with two spaces has the argument " Math",
    // which becomes "root. Math" and selects nothing.
    const std::u16string argument = space == std::u16string::npos ? u"" : units.substr(space + 1);
    // Covers the empty line as well as one made of spaces only, and comes first because the name
    // would be empty there.
    if (units.find_first_not_of(u' ') == std::u16string::npos) {
        ZUVUNITTESTING_FUZZ_CHECK(output.empty());
    } else if (name == u"test.list") {
        CheckListing(SplitLines(output), argument);
    } else if (name == u"test.run") {
        CheckRun(SplitLines(output), argument);
    } else if (IsRegistered(text.substr(0, space))) {
        // The other commands of the library: whole lines (checked above) and a reset context.
    } else {
        // Unknown commands, "exit" and "quit" write nothing to the output; diagnostics go elsewhere.
        ZUVUNITTESTING_FUZZ_CHECK(output.empty());
    }
}

}  // namespace

// libFuzzer calls this many times in one process; each call treats its input as a series of
// console lines divided by LF.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture fixture;
    // Emptied for each input, so that the text does not pile up over the whole fuzzing session.
    fixture.out.str(UTF16String());
    const std::string input(reinterpret_cast<const char*>(data), size);
    // The loop ends only after the piece without an LF, so even an empty input executes one empty
    // line, and "a\n" executes "a" and then an empty line. A line that leaves, such as "exit",
    // does not end it: the lines after it are still executed and checked.
    for (std::size_t begin = 0;;) {
        const std::size_t end = input.find('\n', begin);
        CheckLine(fixture, input.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        if (end == std::string::npos) {
            break;
        }
        begin = end + 1;
    }
    return 0;
}
