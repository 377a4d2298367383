// Tests of TestDriver: its lifetime, the heading, whole listings and runs, and the state it leaves.
#include <zuvunittesting/TestDriver.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zuvcore/Config.h>
#include <zuvcore/Debug.h>
#include <zuvunittesting/Listing.h>
#include <zuvunittesting/TestFailure.h>

#include "FailingAllocator.h"
#include "TestSupport.h"

// The program links the failing allocator of FailingAllocator.h, to reach the driver's creation failure.
namespace zuvunittesting {
namespace {

using zuvtest::MaskTimings;
using zuvtest::U;
using zuvtest::Utf8;

// A stream that also keeps each piece handed to it, to show what went out in one insertion.
class ChunkStream : public zuvtest::RecordingStream {
public:
    // Holds one entry per DoWrite call, in call order, as UTF-8 so that a test can compare the
    // entries with plain literals.
    std::vector<std::string> chunks;

protected:
    // The piece is noted first and then passed on with the base class's result returned unchanged,
    // so the driver meets the same behaviour as with a plain RecordingStream.
    bool DoWrite(const zuvcore::UTF16Char* units, std::size_t count) override {
        chunks.push_back(Utf8(UTF16String(units, count)));
        return RecordingStream::DoWrite(units, count);
    }
};

void Passes() {}
// The four arguments come back in the expected run report as "x == 1; file: Calc.cpp; line: 7;
// function: Sub". After such a failure the run goes on with the next test.
void FailsCheck() {
    ThrowTestFailure("x == 1", "Calc.cpp", 7, "Sub");
}
// Unlike a failed check, a TestError ends the whole run: the test counts as failed and the tests
// after it are not started.
void ThrowsError() {
    throw TestError();
}
// Registered where a stop, a thrown walk or a mere listing must keep the body from being called.
// ADD_FAILURE does not throw, so the driver would see a normal return while the surrounding test
// fails.
void MustNotRun() {
    ADD_FAILURE() << "a test after the run was stopped ran";
}

// Each test starts and ends without a driver, and with the hooks that it may have changed undone.
class TestDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestDriver::Terminate();
        // Has to follow Terminate, because Driver() then creates a new driver and a new context
        // starts without a trace stream.
        Driver().Context().SetTraceOut(stream);
    }
    void TearDown() override {
        // The driver goes while the fixture's stream, which its context refers to, still exists.
        TestDriver::Terminate();
        // TearDown runs even after a fatal assertion, so an observer whose user data is a local of
        // the test, or a hook that reads test globals, does not reach the next test.
        TestDriver::SetRunObserver(nullptr, nullptr);
        zuvcore::debug::SetContractHooks(zuvcore::debug::ContractHooks());
    }

    // Asks Instance on each call, which creates a driver if there is none, so no test has to keep
    // a pointer across a Terminate.
    static TestDriver& Driver() { return *TestDriver::Instance(); }
    static TestSuite& Root() { return Driver().GetRootSuite(); }
    // Returns the suite so that the caller can add cases below it. Nothing here deletes it, nor
    // the functions of AddCase: both are handed to the tree through AddTest.
    static TestSuite* AddSuite(TestSuite& parent, const char* name) {
        auto* suite = new TestSuite(name);
        parent.AddTest(suite);
        return suite;
    }
    static void AddCase(TestSuite& parent, const char* name, TestFunctionPointer body) {
        parent.AddTest(new TestFunction(U(name), body));
    }

    // Durations differ from run to run, so MaskTimings puts fixed marks such as <duration> and
    // <ms> in their place and a whole report can be compared with a literal.
    std::string Output() const { return MaskTimings(Utf8(stream.view())); }

    ChunkStream stream;
};

// Rule(16), for example, is 16 dashes and a line end, the line below "Installed tests:".
std::string Rule(std::size_t count) {
    return std::string(count, '-') + "\r\n";
}

// What a run that selects nothing writes after the heading and one empty line. The "Failed tests:"
// part is absent because no test failed.
const char* const kEmptySummary =
    "Total Test Time: <duration> clock ticks.   (<ms> ms)\r\n"
    "\r\n"
    "Test Summary:\r\n"
    "    0 test(s) were run.\r\n"
    "    0 test(s) failed.\r\n";

TEST_F(TestDriverTest, InstanceReturnsTheSameDriverWhichKeepsItsTests) {
    TestDriver* first = TestDriver::Instance();
    AddCase(first->GetRootSuite(), "Kept", &Passes);
    TestDriver* second = TestDriver::Instance();
    EXPECT_EQ(first, second);
    // Fatal on a mismatch, because the next line indexes the first child.
    ASSERT_EQ(second->GetRootSuite().GetChildren().size(), 1u);
    EXPECT_EQ(Utf8(second->GetRootSuite().GetChildren()[0]->GetName()), "Kept");
}

TEST_F(TestDriverTest, TerminateTwiceThenInstanceGivesAnEmptyRootNamedRoot) {
    AddCase(Root(), "Gone", &Passes);
    AddSuite(Root(), "AlsoGone");
    TestDriver::Terminate();
    // There is no driver left at this point, and the call must simply do nothing.
    TestDriver::Terminate();
    TestDriver* fresh = TestDriver::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(Utf8(fresh->GetRootSuite().GetName()), "root");
    EXPECT_TRUE(fresh->GetRootSuite().GetChildren().empty());
    // The stream set in SetUp belonged to the context of the old driver and is not carried over.
    EXPECT_FALSE(fresh->Context().HasTraceOut());
}

TEST_F(TestDriverTest, AFailedCreationLeavesNoDriverAndALaterInstanceTriesAgain) {
    // SetUp has already made a driver. Without this call Instance would return that one and never
    // reach the creation that has to fail.
    TestDriver::Terminate();
    // The outcome is kept in a flag so that no assertion runs while the allocator is armed.
    bool caught = false;
    zuvtest::allocation::Arm(1, zuvtest::allocation::FailureMode::kOnce);
    try {
        TestDriver::Instance();
    } catch (const std::bad_alloc&) {
        caught = true;
    }
    // Comes before the first assertion, since googletest allocates memory too and could be hit by
    // the failure.
    zuvtest::allocation::Disarm();
    EXPECT_TRUE(caught);
    // Succeeds only if the failed attempt left nothing behind that blocks a new creation.
    TestDriver* driver = TestDriver::Instance();
    ASSERT_NE(driver, nullptr);
    EXPECT_TRUE(driver->GetRootSuite().GetChildren().empty());
}

TEST_F(TestDriverTest, ListOnAnEmptyTreeWritesTheHeadingLinesEachInOnePieceAndAnEmptyLine) {
    Driver().List(UTF16String());
    EXPECT_EQ(Utf8(stream.view()), "Installed tests:\r\n" + Rule(16) + "\r\n");
    // Title, rule and line ends are separate insertions, five in all, the last being the empty
    // line. A title or rule put out in parts would give the same text but more entries.
    const std::vector<std::string> pieces{"Installed tests:", "\r\n", std::string(16, '-'), "\r\n", "\r\n"};
    EXPECT_EQ(stream.chunks, pieces);
    // Equal only if a flush came after the last piece.
    EXPECT_EQ(stream.textAtLastFlush, Utf8(stream.view()));
}

// The path is printed as given and the rule counts UTF-16 code units, not characters or bytes.
struct HeadingCase {
    // True calls Run and false calls List, which also decides the title's words and the text
    // expected below the rule.
    bool run;
    const char* path;
    const char* firstLine;
    // Length of the title and so of the rule. In the last case "Installed tests (x " has 19 units,
    // the emoji is a surrogate pair of 2 and "):" adds 2, which gives 23; the same title has 22
    // characters and 25 UTF-8 bytes.
    std::size_t units;
};

class HeadingTest : public TestDriverTest, public ::testing::WithParamInterface<HeadingCase> {};

TEST_P(HeadingTest, WritesTheTitleThePathAsGivenAndARuleOfEqualLength) {
    const HeadingCase& heading = GetParam();
    if (heading.run) {
        Driver().Run(U(heading.path));
    } else {
        Driver().List(U(heading.path));
    }
    // The tree is empty, so the rest is fixed: a listing closes with an empty line, and a run adds
    // the summary of zero tests to it.
    const std::string rest = heading.run ? std::string("\r\n") + kEmptySummary : std::string("\r\n");
    EXPECT_EQ(Output(), std::string(heading.firstLine) + "\r\n" + Rule(heading.units) + rest);
}

// An empty path drops the parentheses as well, and "root.A" keeps its prefix in the title.
INSTANTIATE_TEST_SUITE_P(
    Paths, HeadingTest,
    ::testing::Values(HeadingCase{false, "", "Installed tests:", 16}, HeadingCase{true, "", "Running tests:", 14},
                      HeadingCase{true, "root.A", "Running tests (root.A):", 23},
                      HeadingCase{false, "A", "Installed tests (A):", 20},
                      HeadingCase{true, "A", "Running tests (A):", 18},
                      HeadingCase{false, "x \xF0\x9F\x98\x80", "Installed tests (x \xF0\x9F\x98\x80):", 23}));

TEST_F(TestDriverTest, ListWritesTheSelectedCasesUnderThePathAndLeavesTheContextClear) {
    TestSuite* math = AddSuite(Root(), "Math");
    AddCase(*math, "Add", &Passes);
    AddCase(*AddSuite(*math, "Int"), "Mul", &Passes);
    AddCase(Root(), "Top", &Passes);
    // A suite's path selects everything below it, nested suites included, while Top lies outside.
    // The lines leave out the root's name.
    Driver().List(U("Math"));
    EXPECT_EQ(Output(), "Installed tests (Math):\r\n" + Rule(23) +
                            "Math.Add\r\n"
                            "Math.Int.Mul\r\n"
                            "\r\n");
    EXPECT_TRUE(Driver().Context().GetSelectedPaths().empty());
}

// Listings by path and by filter over typed names, and the count that a host reads after each.
TEST_F(TestDriverTest, ListAndFindWriteTheirSelectionAndLeaveItsCount) {
    struct Case {
        // True calls Find, which takes filter patterns; false calls List, which takes a path.
        bool find;
        const char* selection;
        const char* lines;
        std::size_t count;
    };
    // The two kinds of selection differ on partial names: the path "root.Typed.std" lists
    // Typed.std::string, but the filter "Typed.std" is one exact path and finds nothing. In a
    // filter a single ':' separates patterns, '-' starts the exclusions, and "::" belongs to the
    // name, with or without backslashes.
    const Case cases[] = {
        {false, "Typed", "Typed.std::string\r\nTyped.int\r\n", 2},
        {false, "root.Typed.std", "Typed.std::string\r\n", 1},
        {false, "NoSuch", "", 0},
        {true, "Typed.std::string", "Typed.std::string\r\n", 1},
        {true, "root.Typed.*-Typed.int", "Typed.std::string\r\n", 1},
        {true, "Typed.int:root.Plain", "Typed.int\r\nPlain\r\n", 2},
        {true, "Typed.std\\:\\:string", "Typed.std::string\r\n", 1},
        {true, "Typed.std", "", 0},
    };
    TestSuite* typed = AddSuite(Root(), "Typed");
    AddCase(*typed, "std::string", &Passes);
    AddCase(*typed, "int", &Passes);
    AddCase(Root(), "Plain", &Passes);
    for (const Case& c : cases) {
        // A new stream for each case, so that its text is one listing and not the sum of the
        // earlier ones.
        zuvtest::RecordingStream out;
        Driver().Context().SetTraceOut(out);
        c.find ? Driver().Find(U(c.selection)) : Driver().List(U(c.selection));
        // No selection here is empty, so the parentheses are always due. The selections are ASCII,
        // so the size in bytes equals the units that the rule counts.
        const std::string heading = std::string("Installed tests (") + c.selection + "):";
        EXPECT_EQ(Utf8(out.view()), heading + "\r\n" + Rule(heading.size()) + c.lines + "\r\n") << c.selection;
        EXPECT_EQ(LastListingCount(), c.count) << c.selection;
    }
    // The last stream of the loop is gone, so the context must not go on referring to it.
    Driver().Context().SetTraceOut(stream);
}

TEST_F(TestDriverTest, RunWritesTheWholeReportAndLeavesTheContextClear) {
    TestSuite* math = AddSuite(Root(), "Math");
    AddCase(*math, "Add", &Passes);
    AddCase(*math, "Sub", &FailsCheck);
    AddCase(*AddSuite(Root(), "Stop"), "Err", &ThrowsError);
    // Added behind the suite whose case throws TestError, so it is reached only if that error
    // fails to end the run.
    AddCase(Root(), "Late", &MustNotRun);
    Driver().Run(UTF16String());
    // Err counts as run and as failed although it ended the sequence, which gives 3 and 2; Late is
    // in neither count. "Running:" lines omit the root, while "Test:" lines and the failed list
    // give the full path.
    EXPECT_EQ(Output(), "Running tests:\r\n" + Rule(14) +
                            "Running: Math.Add\r\n"
                            "Test: root.Math.Add\r\n"
                            "Elapsed Time: <duration> clock ticks.   (<ms> ms)\r\n"
                            "\r\n"
                            "Running: Math.Sub\r\n"
                            "Test: root.Math.Sub\r\n"
                            "Elapsed Time: <duration> clock ticks.   (<ms> ms)\r\n"
                            "x == 1; file: Calc.cpp; line: 7; function: Sub\r\n"
                            "\r\n"
                            "Running: Stop.Err\r\n"
                            "Test: root.Stop.Err\r\n"
                            "Elapsed Time: <duration> clock ticks.   (<ms> ms)\r\n"
                            "class TestError!\r\n"
                            "\r\n"
                            "Test sequence terminated!\r\n"
                            "\r\n"
                            "Total Test Time: <duration> clock ticks.   (<ms> ms)\r\n"
                            "\r\n"
                            "Test Summary:\r\n"
                            "    3 test(s) were run.\r\n"
                            "    2 test(s) failed.\r\n"
                            "    Failed tests:\r\n"
                            "        root.Math.Sub\r\n"
                            "        root.Stop.Err\r\n");
    const TestContext& context = Driver().Context();
    // The reset after a run covers the flags, the selection, the results and the total time, but
    // the trace stream stays set for the next run.
    EXPECT_FALSE(context.IsVerbose());
    EXPECT_FALSE(context.ShouldStop());
    EXPECT_TRUE(context.GetSelectedPaths().empty());
    EXPECT_TRUE(context.GetPassedTests().empty());
    EXPECT_TRUE(context.GetFailedTests().empty());
    EXPECT_EQ(context.GetTotalDuration(), boost::posix_time::time_duration());
    EXPECT_EQ(&context.TraceOut(), &stream);
}

// What the context holds while a listing walks, seen from the contract check of each suite.
struct ListingState {
    int checks = 0;
    // Starts as the opposite of the expected value, so the test cannot pass unless the hook has
    // written it.
    bool verbose = true;
    std::vector<std::string> selected;
};
// A global, because the hook is a plain function that gets no user data.
ListingState gListingState;

// Takes the place of the address check, so it is called from inside the walk. Each call replaces
// the earlier snapshot, and returning true lets the check pass and the walk go on.
bool NoteListingState(const void*, std::size_t, bool) {
    const TestContext& context = TestDriver::Instance()->Context();
    ++gListingState.checks;
    gListingState.verbose = context.IsVerbose();
    gListingState.selected.clear();
    for (const UTF16String& path : context.GetSelectedPaths()) {
        gListingState.selected.push_back(Utf8(path));
    }
    return true;
}

TEST_F(TestDriverTest, AListAfterARunSeesOnlyItsOwnSelectionAndNoVerboseFlag) {
    AddCase(*AddSuite(Root(), "A"), "T", &Passes);
    // No test matches B, but the run still sets the verbose flag and a selection, which would show
    // in the listing if they were left over.
    Driver().Run(U("B"));
    zuvcore::debug::ContractHooks hooks;
    hooks.isValidAddressRange = &NoteListingState;
    gListingState = ListingState();
    // Installed after the run, so that only checks made from here on are recorded.
    zuvcore::debug::SetContractHooks(hooks);
    Driver().List(U("A"));
    EXPECT_GT(gListingState.checks, 0);
    EXPECT_FALSE(gListingState.verbose);
    // The context holds the path with the root in front, so "A" becomes "root.A". A leftover from
    // the run would be a further entry.
    EXPECT_EQ(gListingState.selected, std::vector<std::string>{"root.A"});
}

// The contract check fails for one suite, so that the walk throws the core library's error there.
const TestSuite* gInvalidSuite = nullptr;
// Compares addresses only, so gInvalidSuite has to be set before the hook is installed.
bool ValidUnlessTheInvalidSuite(const void* address, std::size_t, bool) {
    return address != gInvalidSuite;
}
// Answers false, upon which the failed check goes on to throw the error that the test catches.
bool NoDialog(const char*, const char*, long) {
    return false;
}

class WalkFailureTest : public TestDriverTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WalkFailureTest, AnExceptionFromTheWalkPassesUnchangedAndLeavesTheContextReset) {
    const bool run = GetParam();
    AddCase(Root(), "First", &Passes);
    // Stands between First and After, so the output shows that the walk got as far as the bad
    // suite and no further.
    TestSuite* bad = AddSuite(Root(), "Bad");
    AddCase(*bad, "Inner", &MustNotRun);
    AddCase(Root(), "After", &MustNotRun);
    gInvalidSuite = bad;
    zuvcore::debug::ContractHooks hooks;
    hooks.isValidAddressRange = &ValidUnlessTheInvalidSuite;
    hooks.breakAfterContractDialog = &NoDialog;
    zuvcore::debug::SetContractHooks(hooks);

    bool caught = false;
    try {
        if (run) {
            Driver().Run(U("root"));
        } else {
            Driver().List(U("root"));
        }
    } catch (const zuvcore::config::Error& error) {
        caught = true;
        // Level, key, code and detail are all compared, so an error replaced or altered on its way
        // through the driver would show.
        EXPECT_EQ(error.GetLevel(), 0);
        EXPECT_EQ(error.GetKey(), "$$$/zuvcore/utility/Error/Contract/InputContractViolation");
        EXPECT_EQ(error.GetCode(), 105u);
        EXPECT_EQ(error.GetDetail(), 25);
    }
    EXPECT_TRUE(caught);

    // What was written before the throw stays. A run then gets no summary and a listing no closing
    // empty line.
    const std::string expected = run ? "Running tests (root):\r\n" + Rule(21) +
                                           "Running: First\r\n"
                                           "Test: root.First\r\n"
                                           "Elapsed Time: <duration> clock ticks.   (<ms> ms)\r\n"
                                           "\r\n"
                                     : "Installed tests (root):\r\n" + Rule(23) + "First\r\n";
    EXPECT_EQ(Output(), expected);
    const TestContext& context = Driver().Context();
    EXPECT_FALSE(context.IsVerbose());
    EXPECT_TRUE(context.GetSelectedPaths().empty());
    // First had passed before the throw, so a missing reset would leave its path here and its time
    // in the total.
    EXPECT_TRUE(context.GetPassedTests().empty());
    EXPECT_EQ(context.GetTotalDuration(), boost::posix_time::time_duration());
    EXPECT_EQ(&context.TraceOut(), &stream);
}

// The generator names the instances List and Run, where googletest would otherwise number them.
INSTANTIATE_TEST_SUITE_P(ListAndRun, WalkFailureTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) { return param.param ? "Run" : "List"; });

// What the run observer saw.
struct Observation {
    // Set by the test before the run, so that the observer can note how much had been written when
    // it was called.
    const zuvtest::RecordingStream* stream = nullptr;
    int calls = 0;
    std::vector<std::string> passed;
    std::vector<std::string> failed;
    bool stopped = false;
    bool verbose = false;
    std::string textSoFar;
    std::string textAtLastFlush;
};

// Makes copies that remain after the driver has reset the context.
std::vector<std::string> Strings(const std::vector<UTF16String>& texts) {
    std::vector<std::string> result;
    for (const UTF16String& text : texts) {
        result.push_back(Utf8(text));
    }
    return result;
}

// The user data must point to an Observation that outlives the run and has its stream set. Each
// call overwrites the fields and only adds to the call count.
void Observe(const TestContext& context, void* userData) {
    auto* observation = static_cast<Observation*>(userData);
    ++observation->calls;
    observation->passed = Strings(context.GetPassedTests());
    observation->failed = Strings(context.GetFailedTests());
    observation->stopped = context.ShouldStop();
    observation->verbose = context.IsVerbose();
    observation->textSoFar = Utf8(observation->stream->view());
    observation->textAtLastFlush = observation->stream->textAtLastFlush;
}

TEST_F(TestDriverTest, TheRunObserverSeesTheResultsAfterTheFlushedSummaryAndBeforeTheReset) {
    TestSuite* suite = AddSuite(Root(), "S");
    AddCase(*suite, "Good", &Passes);
    AddCase(*suite, "Bad", &FailsCheck);
    AddCase(*suite, "Fatal", &ThrowsError);
    Observation observation;
    observation.stream = &stream;
    TestDriver::SetRunObserver(&Observe, &observation);
    Driver().Run(U("S"));

    EXPECT_EQ(observation.calls, 1);
    EXPECT_EQ(observation.passed, std::vector<std::string>{"root.S.Good"});
    EXPECT_EQ(observation.failed, (std::vector<std::string>{"root.S.Bad", "root.S.Fatal"}));
    // True because Fatal threw a TestError; the failed check in Bad alone would not stop the run.
    EXPECT_TRUE(observation.stopped);
    EXPECT_TRUE(observation.verbose);
    // The final text equals the text at the time of the call, so nothing is written after the
    // observer returns.
    EXPECT_EQ(observation.textSoFar, Utf8(stream.view()));
    EXPECT_EQ(observation.textAtLastFlush, observation.textSoFar);
    EXPECT_TRUE(Driver().Context().GetFailedTests().empty());

    // A listing does not notify the observer, so the count stays at 1.
    Driver().List(U("S"));
    EXPECT_EQ(observation.calls, 1);

    // Null removes the observer, and the run that follows leaves the count unchanged.
    TestDriver::SetRunObserver(nullptr, nullptr);
    Driver().Run(U("S.Good"));
    EXPECT_EQ(observation.calls, 1);
}

}  // namespace
}  // namespace zuvunittesting
