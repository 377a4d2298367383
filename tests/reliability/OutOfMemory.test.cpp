// Running out of memory: each operation is repeated with its 1st, 2nd, ... allocation failing (once, or
// from then on) until it runs to its end, and after every attempt the library must be whole again.
#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <new>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <zuvcore/Console.h>
#include <zuvunittesting/Library.h>
#include <zuvunittesting/TestDriver.h>
#include <zuvunittesting/TestFailure.h>
#include <zuvunittesting/TestRegistry.h>

#include "FailingAllocator.h"
#include "TestSupport.h"
#include "session/ConsoleSession.h"

namespace zuvunittesting {
namespace {

using zuvcore::console::ExecuteCommandLine;
using zuvtest::MaskTimings;
using zuvtest::U;
using zuvtest::Utf8;
using zuvtest::allocation::Disarm;
using zuvtest::allocation::FailureMode;
using zuvtest::allocation::HasFailed;
using zuvtest::allocation::LiveBlocks;

// Each test hands UntilUndisturbed an iteration that arms the allocator for the nth allocation,
// runs one operation through TryUnderFailure, and checks what is left. The iteration answers
// whether a failure was met, and the loop ends when none was. Besides the results, the checks
// compare LiveBlocks before and after, so texts that the library or this file makes once must
// exist before counting starts; SetUp sees to that. Registrations outlive a single test, so their
// record is shared by the tests and by both failure modes, while the driver is discarded between
// attempts.
const char* ModeName(FailureMode mode) {
    return mode == FailureMode::kOnce ? "one failure" : "failing from then on";
}

// What one attempt of an operation under a failing allocator came to.
struct Attempt {
    // TryUnderFailure sets exactly one of these three. failureMet is separate: completed together
    // with failureMet means that the operation met the failure and dealt with it itself.
    bool completed = false;
    bool badAlloc = false;
    bool otherException = false;
    // Whether the allocator failed an allocation: if not, the operation ran to its end undisturbed.
    bool failureMet = false;
};

// The catch-all handler makes sure that Disarm is reached whatever the operation throws; otherwise
// the checks that follow would allocate under a failing allocator.
template <class Operation>
Attempt TryUnderFailure(long nth, FailureMode mode, Operation&& operation) {
    Attempt attempt;
    zuvtest::allocation::Arm(nth, mode);
    try {
        operation();
        attempt.completed = true;
    } catch (const std::bad_alloc&) {
        attempt.badAlloc = true;
    } catch (...) {
        attempt.otherException = true;
    }
    attempt.failureMet = HasFailed();
    Disarm();
    return attempt;
}

// Calls iteration(nth) for nth = 1, 2, ... until it answers that the operation met no failed
// allocation, or a check failed; prints and returns the number of iterations.
long UntilUndisturbed(const char* operation, FailureMode mode, const std::function<bool(long)>& iteration) {
    // An upper bound for an operation that meets a failure however late it is placed. If the loop
    // runs out, nth is 20001 and the check after it fails.
    constexpr long kLimit = 20000;
    long nth = 1;
    for (; nth <= kLimit; ++nth) {
        const bool disturbed = iteration(nth);
        // Stops at the first failed check, since later attempts would start from a state already
        // known to be wrong. The message names the allocation, so that the attempt can be
        // repeated.
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << operation << " (" << ModeName(mode) << "): the check above failed at allocation " << nth;
            break;
        }
        if (!disturbed) {
            break;
        }
    }
    EXPECT_LE(nth, kLimit) << operation << " never ran to its end";
    // The count includes the last, undisturbed attempt: an operation that makes five allocations
    // takes six iterations.
    std::printf("[ OOM      ] %s (%s): %ld iterations\n", operation, ModeName(mode), nth);
    return nth;
}

// The lines of a text whose every line ends with CR LF; a stray CR or LF, or a last line without its
// end, fails the test.
std::vector<std::string> Lines(const std::string& text) {
    // "a\r\n\r\nb\r\n" gives "a", an empty line and "b"; an empty text gives no lines.
    std::vector<std::string> lines;
    std::string::size_type begin = 0;
    while (begin < text.size()) {
        const std::string::size_type end = text.find("\r\n", begin);
        if (end == std::string::npos) {
            ADD_FAILURE() << "a line without its CR LF: \"" << text.substr(begin) << "\"";
            break;
        }
        const std::string line = text.substr(begin, end - begin);
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "a stray line break in \"" << line << "\"";
        lines.push_back(line);
        // Skips both characters of the CR LF. Starting one earlier would leave the LF at the head
        // of the next line.
        begin = end + 2;
    }
    return lines;
}

void Passes() {}
void FailsCheck() {
    ThrowTestFailure("value == 1", "SmallTree.cpp", 12, "FailsCheck");
}
void RaisesError() {
    throw TestError();
}
// Thrown by the warm-up case in SetUp, to have the unknown-error path run once before blocks are
// counted.
void ThrowsInt() {
    throw 42;
}

// Adds a new case to the suite; the case is deleted if the suite cannot take it.
void AddCase(TestSuite& suite, const char* name, TestFunctionPointer function) {
    // The pointer is released only after AddTest has returned. Releasing it earlier would leak the
    // case if AddTest threw; keeping it would delete a case that the suite now holds.
    auto testCase = std::make_unique<TestFunction>(U(name), function);
    suite.AddTest(testCase.get());
    testCase.release();
}

// root.SmallTree: a pass, a failed check, a pass in a nested suite, an error that stops the run and a
// case that therefore never runs.
void AddSmallTree(TestSuite& root) {
    // Each suite stays owned here until its parent has taken it, so an exception on the way frees
    // what has been built. The root gets the suite last, already complete.
    auto suite = std::make_unique<TestSuite>("SmallTree");
    AddCase(*suite, "Passes", &Passes);
    AddCase(*suite, "FailsCheck", &FailsCheck);
    auto inner = std::make_unique<TestSuite>("InnerSuite");
    AddCase(*inner, "DeeperPasses", &Passes);
    suite->AddTest(inner.get());
    inner.release();
    AddCase(*suite, "RaisesError", &RaisesError);
    AddCase(*suite, "NeverRuns", &Passes);
    root.AddTest(suite.get());
    suite.release();
}

// Four of the five cases are counted, because RaisesError stops the run before NeverRuns. The
// failed check does not stop it: InnerSuite still runs afterwards.
const char* const kSmallTreeRun =
    "Running tests (SmallTree.):\r\n"
    "---------------------------\r\n"
    "Running: SmallTree.Passes\r\n"
    "Test: root.SmallTree.Passes\r\n"
    "Elapsed Time: <duration> clock ticks.   (<ms> ms)\r\n"
    "\r\n"
    "Running: SmallTree.FailsCheck\r\n"
    "Test: root.SmallTree.FailsCheck\r\n"
    "Elapsed Time: <duration> clock ticks.   (<ms> ms)\r\n"
    "value == 1; file: SmallTree.cpp; line: 12; function: FailsCheck\r\n"
    "\r\n"
    "Running: SmallTree.InnerSuite.DeeperPasses\r\n"
    "Test: root.SmallTree.InnerSuite.DeeperPasses\r\n"
    "Elapsed Time: <duration> clock ticks.   (<ms> ms)\r\n"
    "\r\n"
    "Running: SmallTree.RaisesError\r\n"
    "Test: root.SmallTree.RaisesError\r\n"
    "Elapsed Time: <duration> clock ticks.   (<ms> ms)\r\n"
    "class TestError!\r\n"
    "\r\n"
    "Test sequence terminated!\r\n"
    "\r\n"
    "Total Test Time: <duration> clock ticks.   (<ms> ms)\r\n"
    "\r\n"
    "Test Summary:\r\n"
    "    4 test(s) were run.\r\n"
    "    2 test(s) failed.\r\n"
    "    Failed tests:\r\n"
    "        root.SmallTree.FailsCheck\r\n"
    "        root.SmallTree.RaisesError\r\n";

// A run that was disturbed but came to its end (a body that met the failure ends with "Unknown
// Error!"; a record may miss its timing line) must still consist of whole lines of the kinds a run
// writes: nothing cut short, nothing run together.
void ExpectWholeRunLines(const std::string& maskedText) {
    // Checks lines one by one, not their order or number. A disturbed run may give other counts
    // than the reference, so "    3 test(s) were run." is accepted by the pattern although the
    // reference says 4.
    std::set<std::string> known;
    for (const std::string& line : Lines(kSmallTreeRun)) {
        known.insert(line);
    }
    known.insert("Unknown Error!");
    // Static, so that its memory is allocated once. SetUp calls this function before blocks are
    // counted, or the pattern would look like a leak of the first attempt.
    static const std::regex variable(
        R"((    \d+ test\(s\) (were run|failed)\.)|(        root\.SmallTree\.[A-Za-z.]+))");
    for (const std::string& line : Lines(maskedText)) {
        EXPECT_TRUE(known.count(line) != 0 || std::regex_match(line, variable))
            << "a line that no run writes: \"" << line << "\" in\n"
            << maskedText;
    }
}

// The state of a context between commands. It is expected after disturbed commands too, including
// those that ended with std::bad_alloc.
void ExpectContextReset(TestContext& context) {
    EXPECT_TRUE(context.GetSelectedPaths().empty());
    EXPECT_TRUE(context.GetPassedTests().empty());
    EXPECT_TRUE(context.GetFailedTests().empty());
    EXPECT_FALSE(context.IsVerbose());
    EXPECT_FALSE(context.ShouldStop());
    EXPECT_EQ(context.GetTotalDuration(), boost::posix_time::time_duration());
}

class OutOfMemoryTest : public ::testing::TestWithParam<FailureMode> {
protected:
    // Terminate comes first so that the suite starts from a stopped library, whatever ran earlier
    // in the process.
    static void SetUpTestSuite() {
        zuvunittesting::Terminate();
        zuvunittesting::Initialize();
    }
    static void TearDownTestSuite() { zuvunittesting::Terminate(); }

    void SetUp() override {
        // Builds every text and object that the library makes once and keeps (the driver lock,
        // constant texts, the registries), and this file's own patterns, so that what an attempt
        // leaves behind is what it leaked.
        TestDriver::Terminate();
        AddSmallTree(TestDriver::Instance()->GetRootSuite());
        zuvcore::oUTF16StringStream out;
        ExecuteCommandLine(U("test.run SmallTree."), out);
        ExecuteCommandLine(U("test.list SmallTree."), out);
        // The small tree's own run does not contain "Unknown Error!", so a case of its own brings
        // that text into being.
        AddCase(TestDriver::Instance()->GetRootSuite(), "WarmUpUnknownError", &ThrowsInt);
        ExecuteCommandLine(U("test.run WarmUpUnknownError"), out);
        // Called for its side effect: it builds the static pattern and puts MaskTimings to use
        // before blocks are counted.
        ExpectWholeRunLines(MaskTimings(kSmallTreeRun));
        TestDriver::Terminate();
    }
    void TearDown() override { TestDriver::Terminate(); }

    // Runs without an armed allocator and into a new stream, so it serves both as the reference
    // and as the proof that a later run is whole.
    static std::string RunSmallTree() {
        zuvcore::oUTF16StringStream out;
        ExecuteCommandLine(U("test.run SmallTree."), out);
        return MaskTimings(Utf8(out.view()));
    }
};

// Registers with a factory of its own per index, so that the listing shows which registrations stayed.
template <int I>
Test* MakeRegistered() {
    // The name takes 25 characters and its terminator, well within 32. Three digits with leading
    // zeros keep the order by text the same as the order by number.
    char name[32];
    std::snprintf(name, sizeof name, "RegisteredUnderFailure%03d", I);
    return new TestFunction(U(name), &Passes);
}

// Expands the sequence 0, 1, ... into one instantiation of MakeRegistered per index, since a plain
// function has no other way to carry its number.
template <int... I>
constexpr std::array<TestFactory, sizeof...(I)> Factories(std::integer_sequence<int, I...>) {
    return {&MakeRegistered<I>...};
}

// One factory is used up per attempt, and both failure modes draw on the same 64.
constexpr auto kFactories = Factories(std::make_integer_sequence<int, 64>());

// Builds the listing from the record of registrations: indices 2 and 7 give the lines
// RegisteredUnderFailure002 and RegisteredUnderFailure007. The indices must be ascending to match
// the console's order.
std::string RegisteredListing(const std::vector<int>& indices) {
    std::string text =
        "Installed tests (RegisteredUnderFailure):\r\n"
        "-----------------------------------------\r\n";
    for (int index : indices) {
        char line[40];
        std::snprintf(line, sizeof line, "RegisteredUnderFailure%03d\r\n", index);
        text += line;
    }
    return text + "\r\n";
}

// Installs into the driver, lists, and discards the driver again, so that the tree is built anew
// from the registry at the next call. The output stays readable because the stream belongs to this
// function.
std::string ListRegistered() {
    TestRegistry::InstallRegisteredTests();
    zuvcore::oUTF16StringStream out;
    ExecuteCommandLine(U("test.list RegisteredUnderFailure"), out);
    TestDriver::Terminate();
    return Utf8(out.view());
}

// The indices of the factories registered so far, in ascending order.
std::vector<int>& Registered() {
    // Static like the registry it mirrors: what one test or mode has registered is still listed in
    // the next.
    static std::vector<int> registered;
    return registered;
}

// Must give the same text as MakeRegistered for the same index: this is the name registered, that
// one the name listed.
UTF16String RegisteredName(int index) {
    char name[40];
    std::snprintf(name, sizeof name, "RegisteredUnderFailure%03d", index);
    return U(name);
}

TEST_P(OutOfMemoryTest, RegisterTestOfANewNameRegistersOrLeavesTheRegistryAsItWas) {
    // Goes on counting in the second mode, so no attempt reuses a name. Indices whose registration
    // failed are left out and show as gaps in the listing.
    static int nextIndex = 0;
    UntilUndisturbed("RegisterTest", GetParam(), [&](long nth) {
        const int index = nextIndex++;
        if (index >= static_cast<int>(kFactories.size())) {
            ADD_FAILURE() << "out of factories";
            return false;
        }
        // Made before the count and before arming, so that the allocations under test are those of
        // RegisterTest alone.
        const UTF16String name = RegisteredName(index);
        const long before = LiveBlocks();
        const Attempt attempt = TryUnderFailure(
            nth, GetParam(), [&] { TestRegistry::RegisterTest(name, kFactories[static_cast<std::size_t>(index)]); });
        EXPECT_FALSE(attempt.otherException);
        EXPECT_TRUE(attempt.completed || attempt.badAlloc);
        // A successful registration keeps memory, so the block count is compared only after a
        // failed one.
        if (attempt.completed) {
            Registered().push_back(index);
        } else {
            EXPECT_EQ(LiveBlocks(), before) << "allocation " << nth;
        }
        // Checked after both outcomes: a failed attempt must leave no half-made entry, and earlier
        // registrations must still be there.
        EXPECT_EQ(ListRegistered(), RegisteredListing(Registered())) << "allocation " << nth;
        return attempt.failureMet;
    });
}

TEST_P(OutOfMemoryTest, RegisterTestOfATakenNameChangesNothing) {
    // Lets this test run by itself or before the one above, when nothing has been registered yet.
    if (Registered().empty()) {
        TestRegistry::RegisterTest(RegisteredName(0), kFactories[0]);
        Registered().push_back(0);
    }
    const int index = Registered().front();
    const UTF16String name = RegisteredName(index);
    UntilUndisturbed("RegisterTest of a taken name", GetParam(), [&](long nth) {
        const long before = LiveBlocks();
        // A factory whose node would show in the listing under another name.
        const Attempt attempt =
            TryUnderFailure(nth, GetParam(), [&] { TestRegistry::RegisterTest(name, kFactories.back()); });
        EXPECT_FALSE(attempt.otherException);
        EXPECT_TRUE(attempt.completed || attempt.badAlloc);
        // Compared after success as well, because registering a taken name must not keep memory
        // even when it completes.
        EXPECT_EQ(LiveBlocks(), before) << "allocation " << nth;
        EXPECT_EQ(ListRegistered(), RegisteredListing(Registered())) << "allocation " << nth;
        return attempt.failureMet;
    });
}

Test* MakeInstallAlpha() {
    // This factory runs while the allocator is armed, so the suite is held by a smart pointer
    // until it is complete; a failure while adding a case frees it.
    auto suite = std::make_unique<TestSuite>("InstallAlpha");
    AddCase(*suite, "FirstCase", &Passes);
    AddCase(*suite, "SecondCase", &FailsCheck);
    return suite.release();
}
Test* MakeInstallBeta() {
    return new TestFunction(U("InstallBetaCase"), &Passes);
}

TEST_P(OutOfMemoryTest, InstallRegisteredTestsLeavesNoDriverOrAWholePrefixOfTheTree) {
    // The second mode registers the same two names again, which changes nothing, as the test above
    // checks.
    TestRegistry::RegisterTest(U("InstallAlpha"), &MakeInstallAlpha);
    TestRegistry::RegisterTest(U("InstallBeta"), &MakeInstallBeta);
    // Names the direct children of the root only. Instance creates a driver if there is none, so
    // this also works after an installation that left nothing.
    auto childNames = [] {
        std::vector<std::string> names;
        for (const zuvunittesting::Test* child : TestDriver::Instance()->GetRootSuite().GetChildren()) {
            names.push_back(Utf8(child->GetName()));
        }
        return names;
    };
    auto listAndRun = [] {
        zuvcore::oUTF16StringStream out;
        ExecuteCommandLine(U("test.list"), out);
        ExecuteCommandLine(U("test.run Install"), out);
        return MaskTimings(Utf8(out.view()));
    };
    // Takes the reference from an undisturbed installation. It contains whatever earlier tests
    // have registered, so the expected children cannot be written down as a constant.
    TestDriver::Terminate();
    TestRegistry::InstallRegisteredTests();
    const std::vector<std::string> expectedChildren = childNames();
    const std::string expectedOutput = listAndRun();
    TestDriver::Terminate();

    UntilUndisturbed("InstallRegisteredTests", GetParam(), [&](long nth) {
        const long before = LiveBlocks();
        const Attempt attempt = TryUnderFailure(nth, GetParam(), [] { TestRegistry::InstallRegisteredTests(); });
        EXPECT_FALSE(attempt.otherException);
        EXPECT_TRUE(attempt.completed || attempt.badAlloc);
        // An unchanged block count is the sign that not even the driver was kept. A failure later
        // in the installation may leave a driver with some of the nodes.
        if (attempt.badAlloc && LiveBlocks() == before) {
            // Nothing stayed, so creating the driver failed: the next Instance creates a fresh one.
            TestDriver* driver = TestDriver::Instance();
            EXPECT_NE(driver, nullptr);
            EXPECT_EQ(Utf8(driver->GetRootSuite().GetName()), "root");
            EXPECT_TRUE(driver->GetRootSuite().GetChildren().empty());
            ExpectContextReset(driver->Context());
        }
        {
            // What was installed is the start of the tree in the registry's order, each node once.
            const std::vector<std::string> children = childNames();
            // With one of three nodes installed, the first expected name is compared. With more
            // nodes than expected the sizes differ and the comparison fails.
            const std::size_t installed = std::min(children.size(), expectedChildren.size());
            EXPECT_EQ(children, std::vector<std::string>(expectedChildren.begin(),
                                                         expectedChildren.begin() + static_cast<long>(installed)));
            // The next installation completes the tree.
            TestRegistry::InstallRegisteredTests();
            // Installing again on top of a partial tree must add what is missing without doubling
            // the nodes already there.
            EXPECT_EQ(childNames(), expectedChildren);
            EXPECT_EQ(listAndRun(), expectedOutput);
        }
        // The driver and its tree are given back before counting, since blocks they still hold
        // would look like a leak.
        TestDriver::Terminate();
        EXPECT_EQ(LiveBlocks(), before) << "allocation " << nth;
        return attempt.failureMet;
    });
}

TEST_P(OutOfMemoryTest, SpecifyLeavesTheSelectionAsItWasOrAddsThePattern) {
    UntilUndisturbed("TestContext::Specify", GetParam(), [&](long nth) {
        const long before = LiveBlocks();
        bool disturbed = false;
        {
            // A context of its own, without the driver. The inner block destroys it, and the sets
            // copied from it, before the blocks are counted.
            TestContext context;
            context.Specify(U("root.FirstPattern"));
            context.Specify(U("SecondPattern.Inner"));
            // A copy taken before arming, so that a damaged selection can be told from the
            // original.
            const std::set<UTF16String> selected = context.GetSelectedPaths();
            const Attempt attempt =
                TryUnderFailure(nth, GetParam(), [&] { context.Specify(U("ThirdPattern.Deeper.Case")); });
            disturbed = attempt.failureMet;
            EXPECT_FALSE(attempt.otherException);
            EXPECT_TRUE(attempt.completed || attempt.badAlloc);
            std::set<UTF16String> expected = selected;
            if (attempt.completed) {
                // Specify is expected to store the pattern with "root." in front:
                // "ThirdPattern.Deeper.Case" is found as "root.ThirdPattern.Deeper.Case". A
                // pattern that already starts so, like the first one here, is given in full.
                expected.insert(U("root.ThirdPattern.Deeper.Case"));
            }
            EXPECT_EQ(context.GetSelectedPaths(), expected) << "allocation " << nth;
            // The earlier pattern must still select by its beginning: "SecondPattern.Inner"
            // includes the case below it.
            EXPECT_TRUE(context.IncludesTest(U("root.SecondPattern.Inner.Case")));
            EXPECT_EQ(context.IncludesTest(U("root.ThirdPattern.Deeper.Case")), attempt.completed);
            // The context goes on selecting.
            context.Specify(U("FourthPattern"));
            EXPECT_TRUE(context.IncludesTest(U("root.FourthPattern.Case")));
        }
        EXPECT_EQ(LiveBlocks(), before) << "allocation " << nth;
        return disturbed;
    });
}

TEST_P(OutOfMemoryTest, RunThroughTheConsoleFailsWholeAndTheNextRunIsWhole) {
    AddSmallTree(TestDriver::Instance()->GetRootSuite());
    // Confirms the reference before disturbing anything, so that a plain fault in the run is not
    // taken for an effect of lost memory.
    const std::string undisturbed = RunSmallTree();
    EXPECT_EQ(undisturbed, kSmallTreeRun);
    TestDriver::Terminate();

    UntilUndisturbed("test.run on a small tree", GetParam(), [&](long nth) {
        const long before = LiveBlocks();
        AddSmallTree(TestDriver::Instance()->GetRootSuite());
        Attempt attempt;
        {
            zuvcore::oUTF16StringStream out;
            // The command's text is built inside the armed stretch, so its allocations are among
            // those that fail.
            attempt = TryUnderFailure(nth, GetParam(), [&] { ExecuteCommandLine(U("test.run SmallTree."), out); });
            EXPECT_FALSE(attempt.otherException);
            EXPECT_TRUE(attempt.completed || attempt.badAlloc);
            ExpectContextReset(TestDriver::Instance()->Context());
            // After std::bad_alloc the output may end anywhere, so its lines are checked only if
            // the command came to its end.
            if (attempt.completed) {
                ExpectWholeRunLines(MaskTimings(Utf8(out.view())));
            }
            // Runs the same tree again without rebuilding it, which shows that the disturbed run
            // damaged neither the nodes nor the driver.
            EXPECT_EQ(RunSmallTree(), undisturbed) << "after allocation " << nth;
        }
        TestDriver::Terminate();
        EXPECT_EQ(LiveBlocks(), before) << "allocation " << nth;
        return attempt.failureMet;
    });
}

TEST_P(OutOfMemoryTest, SummaryChangesNoStateAndAWholeReportFollows) {
    const std::string expected =
        "Total Test Time: 00:00:01.234567 clock ticks.   (1234 ms)\r\n"
        "\r\n"
        "Test Summary:\r\n"
        "    5 test(s) were run.\r\n"
        "    2 test(s) failed.\r\n"
        "    Failed tests:\r\n"
        "        root.SummarySuite.FirstFailure\r\n"
        "        root.SummarySuite.SecondFailure\r\n";
    UntilUndisturbed("TestContext::Summary", GetParam(), [&](long nth) {
        const long before = LiveBlocks();
        bool disturbed = false;
        {
            zuvcore::oUTF16StringStream out;
            TestContext context;
            context.SetTraceOut(out);
            context.Specify(U("SummarySuite"));
            for (const char* path :
                 {"root.SummarySuite.FirstPass", "root.SummarySuite.SecondPass", "root.SummarySuite.ThirdPass"}) {
                context.AddPassedTest(U(path));
            }
            context.AddFailedTest(U("root.SummarySuite.FirstFailure"));
            context.AddFailedTest(U("root.SummarySuite.SecondFailure"));
            // 1234567 microseconds are printed as 00:00:01.234567 and as 1234 ms: the remaining
            // 567 microseconds are cut off, not rounded.
            context.AddDuration(boost::posix_time::microseconds(1234567));
            // Summary is compared with this copy after success and failure alike, since reporting
            // must not change what is reported.
            const TestContext saved(context);

            const Attempt attempt = TryUnderFailure(nth, GetParam(), [&] { context.Summary(); });
            disturbed = attempt.failureMet;
            EXPECT_FALSE(attempt.otherException);
            EXPECT_TRUE(attempt.completed || attempt.badAlloc);
            if (attempt.completed) {
                EXPECT_EQ(Utf8(out.view()), expected) << "allocation " << nth;
            }
            EXPECT_EQ(context.GetSelectedPaths(), saved.GetSelectedPaths());
            EXPECT_EQ(context.GetPassedTests(), saved.GetPassedTests());
            EXPECT_EQ(context.GetFailedTests(), saved.GetFailedTests());
            EXPECT_EQ(context.GetTotalDuration(), saved.GetTotalDuration());
            EXPECT_EQ(&context.TraceOut(), &out);

            // The first stream may hold part of a report, so the second report goes to an empty
            // one and can be compared as a whole.
            zuvcore::oUTF16StringStream again;
            context.SetTraceOut(again);
            context.Summary();
            EXPECT_EQ(Utf8(again.view()), expected) << "after allocation " << nth;
        }
        EXPECT_EQ(LiveBlocks(), before) << "allocation " << nth;
        return disturbed;
    });
}

TEST_P(OutOfMemoryTest, ThrowTestFailureThrowsTheWholeFailureOrBadAlloc) {
    const std::string expected =
        "the description of a failed check; file: tests/reliability/SomeSourceFile.cpp; line: -123456; "
        "function: TheFunctionThatChecked";
    UntilUndisturbed("ThrowTestFailure", GetParam(), [&](long nth) {
        const long before = LiveBlocks();
        std::string message;
        bool failure = false;
        const Attempt attempt = TryUnderFailure(nth, GetParam(), [&] {
            // The failure is caught inside the operation, so TryUnderFailure sees it as completed.
            // Only std::bad_alloc and unexpected exceptions reach its handlers.
            try {
                ThrowTestFailure("the description of a failed check", "tests/reliability/SomeSourceFile.cpp", -123456,
                                 "TheFunctionThatChecked");
            } catch (const TestFailure& caught) {
                failure = true;
                // Read after the allocator is disarmed: only the pointer is taken here.
                const UTF16Char* text = caught.GetMessage();
                // Converting the text allocates, and an armed allocator could fail that instead of
                // the code under test. TryUnderFailure still asks HasFailed after this early
                // Disarm.
                Disarm();
                message = Utf8(text);
            }
        });
        // Completed without a caught failure means that the function returned normally, which it
        // must not do.
        EXPECT_FALSE(attempt.completed && !failure) << "ThrowTestFailure returned";
        EXPECT_FALSE(attempt.otherException);
        EXPECT_TRUE(failure || attempt.badAlloc);
        if (failure) {
            EXPECT_EQ(message, expected) << "allocation " << nth;
        }
        // The text is too long for the string's internal buffer, so its block must be given back
        // before counting.
        message = std::string();
        message.shrink_to_fit();
        EXPECT_EQ(LiveBlocks(), before) << "allocation " << nth;
        return attempt.failureMet;
    });
}

// Reads everything written to a temporary file so far.
std::string ReadAll(std::FILE* file) {
    // Flushes what is still buffered and reads from the start, so a second call returns the
    // earlier text again together with what was added. The position is left at the end, where
    // later writes continue.
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char buffer[256];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) != 0) {
        text.append(buffer, count);
    }
    return text;
}

TEST_P(OutOfMemoryTest, ConsoleSessionReportsOutOfMemoryAndGoesOn) {
    const std::string line = "test.run SmallTree.";
    UntilUndisturbed("ConsoleSession::ExecuteLine", GetParam(), [&](long nth) {
        const long before = LiveBlocks();
        AddSmallTree(TestDriver::Instance()->GetRootSuite());
        bool disturbed = false;
        {
            std::FILE* diagnostics = std::tmpfile();
            if (diagnostics == nullptr) {
                ADD_FAILURE() << "no temporary file";
                return false;
            }
            zuvcore::oUTF16StringStream out;
            zuvconsole::ConsoleSession session(out, diagnostics, false);
            bool goesOn = false;
            const Attempt attempt = TryUnderFailure(nth, GetParam(), [&] { goesOn = session.ExecuteLine(line); });
            disturbed = attempt.failureMet;
            // Unlike the tests above, std::bad_alloc is not accepted here: the session has to
            // catch it, report it and ask to go on.
            EXPECT_TRUE(attempt.completed) << "ExecuteLine let an exception out at allocation " << nth;
            EXPECT_TRUE(goesOn);
            const std::string reported = ReadAll(diagnostics);
            const std::string disturbedText = MaskTimings(Utf8(out.view()));
            // The exit status decides what is expected: kExitError needs the message, and
            // otherwise the run reached its end and its failing cases give kExitTestsFailed with
            // nothing reported.
            if (session.GetExitStatus() == zuvconsole::kExitError) {
                EXPECT_EQ(reported, "zuvconsole: command failed: out of memory\n") << "allocation " << nth;
            } else {
                EXPECT_EQ(reported, "");
                EXPECT_EQ(session.GetExitStatus(), zuvconsole::kExitTestsFailed);
                ExpectWholeRunLines(disturbedText);
            }
            ExpectContextReset(TestDriver::Instance()->Context());

            // The session goes on: the next line gives the whole run, and nothing more is reported.
            const std::size_t start = out.view().size();
            EXPECT_TRUE(session.ExecuteLine(line));
            EXPECT_EQ(MaskTimings(Utf8(out.view().substr(start))), kSmallTreeRun) << "after allocation " << nth;
            // ReadAll returns the whole file, so an equal text means that the second line reported
            // nothing.
            EXPECT_EQ(ReadAll(diagnostics), reported);
            std::fclose(diagnostics);
        }
        TestDriver::Terminate();
        EXPECT_EQ(LiveBlocks(), before) << "allocation " << nth;
        return disturbed;
    });
}

// Runs every test in both modes. With kOnce, code that goes on after the failure can allocate
// again; with kFromThenOn, even the handling of the failure has to do without new memory.
INSTANTIATE_TEST_SUITE_P(Modes, OutOfMemoryTest, ::testing::Values(FailureMode::kOnce, FailureMode::kFromThenOn),
                         [](const ::testing::TestParamInfo<FailureMode>& param) {
                             return param.param == FailureMode::kOnce ? std::string("Once") : std::string("FromThenOn");
                         });

}  // namespace
}  // namespace zuvunittesting
