// Tests of the console commands and the library's start and stop, driven through console lines.
#include "commands/Commands.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zuvunittesting/Library.h>
#include <zuvunittesting/TestDriver.h>
#include <zuvunittesting/TestRegistry.h>

#include "LibrarySession.h"
#include "TestSupport.h"

namespace zuvunittesting {
namespace {

using zuvcore::console::ExecuteCommandLine;
using zuvcore::console::ExecuteResult;
using zuvtest::MaskTimings;
using zuvtest::U;
using zuvtest::Utf8;

// A body without checks, so a test made from it passes and leaves only its heading and timing in
// the output.
void Passes() {}

// What test.run writes when the tree holds no tests, with the timings masked.
const char* const kEmptyRun =
    "Running tests:\r\n"
    "--------------\r\n"
    "\r\n"
    "Total Test Time: <duration> clock ticks.   (<ms> ms)\r\n"
    "\r\n"
    "Test Summary:\r\n"
    "    0 test(s) were run.\r\n"
    "    0 test(s) failed.\r\n";

std::vector<std::string> CommandNames() {
    std::vector<std::string> names;
    for (const zuvcore::console::CommandInfo& info : zuvcore::console::CommandRegistry::GetCommands()) {
        names.push_back(Utf8(info.name));
    }
    return names;
}

// Reads the registry anew on each call, so the answer is right after Terminate and Initialize as
// well. The whole name has to match.
bool IsRegistered(const std::string& name) {
    const std::vector<std::string> names = CommandNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Gives the tests a library that the base fixture has already started; they call Initialize
// themselves only after a Terminate of their own.
class CommandsTest : public zuvtest::LibrarySession<> {
protected:
    // Executes the console line and returns all that out holds afterwards, timings masked.
    static std::string Execute(const char* line, zuvcore::oUTF16StringStream& out) {
        // The result includes whatever an earlier line left in the stream, which is why tests that
        // compare whole outputs use a new stream for each line.
        return MaskTimings(Run(line, out));
    }
};

TEST_F(CommandsTest, InitializeRegistersEveryCommandWithItsHelpText) {
    std::vector<std::string> registered;
    for (const zuvcore::console::CommandInfo& info : zuvcore::console::CommandRegistry::GetCommands()) {
        // Keeps only names that begin with "test.", so commands from elsewhere in the registry do
        // not disturb the comparison. A name shorter than five characters is compared as it is and
        // does not match.
        if (Utf8(info.name).compare(0, 5, "test.") == 0) {
            registered.push_back(Utf8(info.name) + " | " + Utf8(info.helpText));
        }
    }
    // In the registry's order of names.
    const std::vector<std::string> expected{
        "test.filter | test.filter <patterns> - runs the tests whose paths match the patterns: ':' between patterns, "
        "'*' and '?' as wildcards, and after a '-' the patterns that exclude (test.filter Math.*:-Math.Slow*).",
        "test.find | test.find <patterns> - lists the tests whose paths match the patterns, as test.filter selects "
        "them.",
        "test.list | test.list <test path> - lists all registered tests starting at the specified path.",
        "test.repeat | test.repeat <count> <test path> - runs the tests at the path count times (1 to 1000000), "
        "stopping after the first round that fails.",
        "test.report | test.report <junit|json|html|list> <file> - writes the last run to the file as a JUnit XML, "
        "JSON or HTML report; list writes every installed case as JSON (path, suite, name, file, line, tags, "
        "disabled).",
        "test.rerun | test.rerun - runs again the tests that failed in the last run.",
        "test.run | test.run <test path> - runs the test and all sub tests at the specified path.",
        "test.slowest | test.slowest [count] - lists the slowest tests of the last run with their times (10 of them "
        "unless count is given).",
    };
    // One comparison covers names, help texts, their order, and that no command is missing or
    // extra.
    EXPECT_EQ(registered, expected);
}

// The argument text reaches the driver unchanged: nothing is trimmed, an absent one is empty.
struct LineCase {
    // The console line as typed, and the complete output expected for it with timings masked.
    const char* line;
    const char* expected;
};

class CommandLineTest : public CommandsTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(CommandLineTest, WritesTheDriversOutputForTheArgumentAsTyped) {
    // The tree holds A with T1 and the suite B, B with T2, and beside A the suite C with T3. Each
    // suite's own test is added before its inner suite, and the expected listing follows that
    // order: A.T1, A.B.T2, C.T3.
    TestSuite* a = new TestSuite("A");
    Root().AddTest(a);
    a->AddTest(new TestFunction(U("T1"), &Passes));
    TestSuite* b = new TestSuite("B");
    a->AddTest(b);
    b->AddTest(new TestFunction(U("T2"), &Passes));
    TestSuite* c = new TestSuite("C");
    Root().AddTest(c);
    c->AddTest(new TestFunction(U("T3"), &Passes));

    zuvcore::oUTF16StringStream out;
    EXPECT_EQ(Execute(GetParam().line, out), GetParam().expected);
}

// In the second case the first space separates command and argument and the second belongs to the
// argument. The driver therefore gets " A", its heading is 21 characters long instead of 20, as is
// the line of dashes, and no test matches. Listings show paths without the root's name, while the
// "Test:" line of a run includes it.
INSTANTIATE_TEST_SUITE_P(Lines, CommandLineTest,
                         ::testing::Values(LineCase{"test.list A",
                                                    "Installed tests (A):\r\n"
                                                    "--------------------\r\n"
                                                    "A.T1\r\n"
                                                    "A.B.T2\r\n"
                                                    "\r\n"},
                                           LineCase{"test.list  A",
                                                    "Installed tests ( A):\r\n"
                                                    "---------------------\r\n"
                                                    "\r\n"},
                                           LineCase{"test.list",
                                                    "Installed tests:\r\n"
                                                    "----------------\r\n"
                                                    "A.T1\r\n"
                                                    "A.B.T2\r\n"
                                                    "C.T3\r\n"
                                                    "\r\n"},
                                           LineCase{"test.run C",
                                                    "Running tests (C):\r\n"
                                                    "------------------\r\n"
                                                    "Running: C.T3\r\n"
                                                    "Test: root.C.T3\r\n"
                                                    "Elapsed Time: <duration> clock ticks.   (<ms> ms)\r\n"
                                                    "\r\n"
                                                    "\r\n"
                                                    "Total Test Time: <duration> clock ticks.   (<ms> ms)\r\n"
                                                    "\r\n"
                                                    "Test Summary:\r\n"
                                                    "    1 test(s) were run.\r\n"
                                                    "    0 test(s) failed.\r\n"}),
                         [](const ::testing::TestParamInfo<LineCase>& param) {
                             // Names the cases Line0 to Line3. GoogleTest needs unique names of
                             // letters, digits and underscores, so the console line itself could
                             // not serve.
                             return "Line" + std::to_string(param.index);
                         });

TEST_F(CommandsTest, RunWithoutAnArgumentRunsEverythingUnderAHeadingWithoutAPath) {
    Root().AddTest(new TestFunction(U("Solo"), &Passes));
    // The trailing space of the second line is only the separator, so both lines hand over an
    // empty argument and the heading has no path in parentheses.
    for (const char* line : {"test.run", "test.run "}) {
        // A new stream for each round; with a shared one the second comparison would also see the
        // first run's output.
        zuvcore::oUTF16StringStream out;
        EXPECT_EQ(Execute(line, out),
                  "Running tests:\r\n"
                  "--------------\r\n"
                  "Running: Solo\r\n"
                  "Test: root.Solo\r\n"
                  "Elapsed Time: <duration> clock ticks.   (<ms> ms)\r\n"
                  "\r\n"
                  "\r\n"
                  "Total Test Time: <duration> clock ticks.   (<ms> ms)\r\n"
                  "\r\n"
                  "Test Summary:\r\n"
                  "    1 test(s) were run.\r\n"
                  "    0 test(s) failed.\r\n")
            << line;
    }
}

TEST_F(CommandsTest, EachCommandWritesToTheStreamItIsGiven) {
    Root().AddTest(new TestFunction(U("Solo"), &Passes));
    zuvcore::oUTF16StringStream listOut;
    zuvcore::oUTF16StringStream runOut;
    Execute("test.list", listOut);
    // No test has this path, so the run writes its heading and a summary with zero counts.
    Execute("test.run Nothing", runOut);
    // Both streams are read only after both commands have run, so output of the run that went into
    // the listing's stream would show here.
    EXPECT_EQ(Utf8(listOut.view()),
              "Installed tests:\r\n"
              "----------------\r\n"
              "Solo\r\n"
              "\r\n");
    EXPECT_EQ(MaskTimings(Utf8(runOut.view())),
              "Running tests (Nothing):\r\n"
              "------------------------\r\n"
              "\r\n"
              "Total Test Time: <duration> clock ticks.   (<ms> ms)\r\n"
              "\r\n"
              "Test Summary:\r\n"
              "    0 test(s) were run.\r\n"
              "    0 test(s) failed.\r\n");
    // Compares addresses: the driver's context refers to the very stream given to the last
    // command, not to a copy of it.
    EXPECT_EQ(&TestDriver::Instance()->Context().TraceOut(), &runOut);
}

// Makes a new test on each call. Terminate destroys the tree with its tests, so installing again
// needs a fresh object.
Test* MakeRegistered() {
    return new TestFunction(U("Registered"), &Passes);
}

TEST_F(CommandsTest, AfterTerminateAndInitializeTheListingIsEmptyUntilTestsAreInstalledAgain) {
    // Registered once for the whole test: the registration has to outlast Terminate, because the
    // second install below finds the test again without registering it anew. The exact listings
    // also need that nothing else is registered in the process.
    TestRegistry::RegisterTest(U("Registered"), &MakeRegistered);
    TestRegistry::InstallRegisteredTests();
    const std::string withTests =
        "Installed tests:\r\n"
        "----------------\r\n"
        "Registered\r\n"
        "\r\n";
    const std::string withoutTests =
        "Installed tests:\r\n"
        "----------------\r\n"
        "\r\n";
    {
        zuvcore::oUTF16StringStream out;
        EXPECT_EQ(Execute("test.list", out), withTests);
    }
    zuvunittesting::Terminate();
    ::testing::internal::CaptureStderr();
    // Starts the library again but installs nothing, so the listing stays empty until
    // InstallRegisteredTests is called.
    zuvunittesting::Initialize();
    // Every name was free again: nothing to report.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    {
        zuvcore::oUTF16StringStream out;
        EXPECT_EQ(Execute("test.list", out), withoutTests);
    }
    TestRegistry::InstallRegisteredTests();
    {
        zuvcore::oUTF16StringStream out;
        EXPECT_EQ(Execute("test.list", out), withTests);
    }
}

TEST_F(CommandsTest, TerminateUnregistersEveryCommandAndDestroysTheTree) {
    // Gives the tree something to lose; without it the check for an empty root at the end would
    // hold even if Terminate destroyed nothing.
    Root().AddTest(new TestFunction(U("Doomed"), &Passes));
    zuvunittesting::Terminate();
    for (const char* name : {"test.run", "test.list", "test.filter", "test.find", "test.rerun", "test.repeat",
                             "test.slowest", "test.report"}) {
        EXPECT_FALSE(IsRegistered(name)) << name;
    }
    zuvcore::oUTF16StringStream out;
    // Calls the console directly instead of the fixture's Execute, since the result code matters
    // here and not only the text.
    EXPECT_EQ(ExecuteCommandLine(U("test.list"), out), ExecuteResult::kUnknownCommand);
    EXPECT_TRUE(out.view().empty());
    // Root() can still be asked for after Terminate and then has no children.
    EXPECT_TRUE(Root().GetChildren().empty());
}

// Someone else's command under one of the library's names.
class ForeignCommand : public zuvcore::console::Command {
public:
    ForeignCommand(const UTF16String& name, const UTF16String& helpText) : Command(name, helpText) {}
    // Counts in a static, as the object itself is gone by the time the test looks.
    ~ForeignCommand() override { ++destroyed; }
    // Ignores the argument and writes a fixed word that the library's commands do not write, so
    // the output tells whose command ran.
    void Execute(const UTF16String&, zuvcore::UTF16OutputStream& out) override { out << U("foreign"); }

    // Never reset, so it keeps counting across both parameter values. The test compares the
    // difference and not the value.
    static int destroyed;
};
int ForeignCommand::destroyed = 0;

zuvcore::console::Command* MakeForeign(const UTF16String& name, const UTF16String& helpText) {
    return new ForeignCommand(name, helpText);
}

// The parameter chooses the name that is taken: true for test.run, false for test.list.
class TakenNameTest : public CommandsTest, public ::testing::WithParamInterface<bool> {};

// Initialize does not stop at a name that is taken: it says so on standard error, the other command
// is still registered, and Terminate removes both names whoever registered them.
TEST_P(TakenNameTest, InitializeRegistersTheOtherCommandAndTerminateRemovesBoth) {
    const bool runTaken = GetParam();
    const char* const taken = runTaken ? "test.run" : "test.list";
    // The fixture has registered the library's commands already, so they have to go before the
    // foreign one can take its name.
    zuvunittesting::Terminate();
    // An ASSERT, because if the name were not taken the rest of the test would prove nothing.
    ASSERT_TRUE(zuvcore::console::CommandRegistry::RegisterCommand(U(taken), U("foreign help"), &MakeForeign));
    ::testing::internal::CaptureStderr();
    zuvunittesting::Initialize();
    // The whole captured text is compared, so exactly one message may appear: the library's other
    // names were registered without complaint.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              std::string("zuvunittesting: the console command \"") + taken +
                  "\" is taken already; the library's own is not registered\n");

    zuvcore::oUTF16StringStream foreignOut;
    // The foreign command still answers under its name, so Initialize has not replaced it.
    EXPECT_EQ(Execute(taken, foreignOut), "foreign");
    zuvcore::oUTF16StringStream ownOut;
    // Runs whichever of the two names was left free. The tree is empty, so test.list writes only
    // its heading and an empty line, and test.run writes kEmptyRun.
    const std::string own = Execute(runTaken ? "test.list" : "test.run", ownOut);
    EXPECT_EQ(own, runTaken ? "Installed tests:\r\n----------------\r\n\r\n" : kEmptyRun);

    const int destroyedBefore = ForeignCommand::destroyed;
    zuvunittesting::Terminate();
    // Terminate destroys the one foreign command along with the library's own, so whoever
    // registers under one of these names must not count on it surviving.
    EXPECT_EQ(ForeignCommand::destroyed, destroyedBefore + 1);
    EXPECT_FALSE(IsRegistered("test.run"));
    EXPECT_FALSE(IsRegistered("test.list"));
}

INSTANTIATE_TEST_SUITE_P(Names, TakenNameTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             // Turns the parameter into a readable test name in place of an index.
                             return param.param ? "RunTaken" : "ListTaken";
                         });

}  // namespace
}  // namespace zuvunittesting
