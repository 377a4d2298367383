// Tests of a run's order and reach: the seeded shuffle of the walk and the disabled tests.
#include <zuvunittesting/RunOrder.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zuvunittesting/TestDriver.h>
#include <zuvunittesting/TestListener.h>
#include <zuvunittesting/TestTags.h>

#include "TestSupport.h"
#include "tree/TestMarks.h"

namespace zuvunittesting {
namespace {

using zuvtest::U;
using zuvtest::Utf8;
using Paths = std::vector<std::string>;

// The shared body of all the tests in the tree: it does nothing, since only which tests run, and
// in which order, matters here.
void Passes() {}

// Each test starts and ends without a driver, in tree order, without disabled tests.
class RunOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestDriver::Terminate();
        TestDriver::Instance()->Context().SetTraceOut(stream);
        // Two suites of five, a nested suite and a case under the root; disabled ones in between.
        TestSuite& root = TestDriver::Instance()->GetRootSuite();
        // The order of the AddTest calls is the tree order that kTreeOrder spells out: A, B, N,
        // then c.
        for (const char* suiteName : {"A", "B"}) {
            auto* suite = new TestSuite(suiteName);
            root.AddTest(suite);
            for (const char* name : {"1", "2", "3", "4", "5"}) {
                suite->AddTest(new TestFunction(U(name), &Passes));
            }
        }
        // N holds both ways of being disabled: DISABLED_y by its own name, and z, whose name is
        // plain, by the suite above it.
        auto* nested = new TestSuite("N");
        root.AddTest(nested);
        auto* inner = new TestSuite("Inner");
        nested->AddTest(inner);
        inner->AddTest(new TestFunction(U("x"), &Passes));
        inner->AddTest(new TestFunction(U("DISABLED_y"), &Passes));
        auto* off = new TestSuite("DISABLED_Off");
        nested->AddTest(off);
        off->AddTest(new TestFunction(U("z"), &Passes));
        root.AddTest(new TestFunction(U("c"), &Passes));
    }
    // Shuffling and running disabled tests are set by free functions, not through the driver, so
    // they are put back separately; a value left on would change the order or reach of the next
    // test's runs.
    void TearDown() override {
        TestDriver::Terminate();
        SetShuffle(false);
        SetRunDisabled(false);
    }

    // The full paths of the last run's tests, in the order they are listed.
    static Paths Ran(const char* path) {
        TestDriver::Instance()->Run(U(path));
        Paths paths;
        for (const TestResult& test : TestDriver::Instance()->GetLastRun().tests) {
            // The suffix tells a test that was only listed from one that ran, so the same path
            // with and without it counts as different when lists are compared.
            paths.push_back(Utf8(test.path) + (test.disabled ? " (disabled)" : ""));
        }
        return paths;
    }

    // The driver writes to this stream, so it has to outlive the driver; TearDown ends the driver
    // before the fixture's members are destroyed.
    zuvtest::RecordingStream stream;
};

// The twelve tests that run come first, c included, and the two disabled ones follow in their own
// tree order, although both stand before c in the tree.
const Paths kTreeOrder = {
    "root.A.1",
    "root.A.2",
    "root.A.3",
    "root.A.4",
    "root.A.5",
    "root.B.1",
    "root.B.2",
    "root.B.3",
    "root.B.4",
    "root.B.5",
    "root.N.Inner.x",
    "root.c",
    "root.N.Inner.DISABLED_y (disabled)",
    "root.N.DISABLED_Off.z (disabled)",
};

TEST(DisabledPathTest, AnyComponentBelowTheRootThatBeginsWithTheMarkDisables) {
    struct Case {
        const char* path;
        bool disabled;
    };
    // The mark is "DISABLED_" with its underscore, in capitals, right at the start of a component.
    // In "std::DISABLED_x" the component starts with "std", so it does not count. With S, Sx, Sxx
    // and Sxxx the mark starts at units 7, 8, 9 and 10, which covers all four remainders of a
    // division by four.
    const Case cases[] = {
        {"root.Suite.DISABLED_Name", true},
        {"root.DISABLED_Suite.Name", true},
        {"root.Outer.DISABLED_In.Name", true},
        {"root.Suite.DISABLED_", true},
        {"root.Suite.Name_DISABLED_", false},
        {"root.Suite.XDISABLED_Name", false},
        {"root.Suite.disabled_Name", false},
        {"root.Suite.DISABLED", false},
        {"root.", false},
        {"root.A.std::DISABLED_x", false},
        // The mark at each place of a group of four units, after names full of other 'D's.
        {"root.S.DISABLED_a", true},
        {"root.Sx.DISABLED_a", true},
        {"root.Sxx.DISABLED_a", true},
        {"root.Sxxx.DISABLED_a", true},
        {"root.DDDD.DDD.DISABLED_a", true},
        {"root.DDDD.DDD.DISABLEDD", false},
        {"root.DISABLED_x", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(internal::IsDisabledPath(U(c.path)), c.disabled) << c.path;
    }
    // A long path whose mark comes last.
    const std::string longSuite = "root." + std::string(301, 'S');
    // The mark starts at unit 307, behind a suite name of 301 letters. The same path without the
    // mark shows that length alone disables nothing.
    EXPECT_TRUE(internal::IsDisabledPath(U((longSuite + ".DISABLED_In.a").c_str())));
    EXPECT_FALSE(internal::IsDisabledPath(U((longSuite + ".In.a").c_str())));
}

TEST_F(RunOrderTest, ByDefaultTheRunKeepsTreeOrderAndListsDisabledTestsAfterwardsUnrun) {
    EXPECT_EQ(Ran(""), kTreeOrder);
    EXPECT_FALSE(TestDriver::Instance()->GetLastRun().shuffled);
    // The list of results shows only what the run reports; searching the trace checks as well that
    // no disabled test left its name there.
    EXPECT_EQ(Utf8(stream.view()).find("DISABLED_"), std::string::npos) << "a disabled test ran";
}

// Keeps how many tests each run's start announces.
class StartListener : public TestListener {
public:
    void OnRunStart(const RunStartEvent& event) override { selected.push_back(event.selectedTests); }
    std::vector<std::size_t> selected;
};

// The first run lists three results but announces 1, since disabled tests are not counted. With
// them switched on it announces 3, and the same paths lose their suffix.
TEST_F(RunOrderTest, RunDisabledRunsThemInTheirPlaceAndTheRunsStartCountsWhatRuns) {
    StartListener listener;
    TestDriver::AddListener(&listener);
    // The parentheses around the list are needed: the preprocessor would otherwise split the
    // macro's arguments at the commas inside the braces.
    EXPECT_EQ(Ran("N"),
              (Paths{"root.N.Inner.x", "root.N.Inner.DISABLED_y (disabled)", "root.N.DISABLED_Off.z (disabled)"}));
    SetRunDisabled(true);
    EXPECT_EQ(Ran("N"), (Paths{"root.N.Inner.x", "root.N.Inner.DISABLED_y", "root.N.DISABLED_Off.z"}));
    // The listener is a local object, so it must be taken back before the test returns and
    // destroys it.
    TestDriver::RemoveListener(&listener);
    EXPECT_EQ(listener.selected, (std::vector<std::size_t>{1, 3}));
}

TEST_F(RunOrderTest, TheResultsCarryTheTagsRegisteredForEachPathUntilTheyAreTakenBack) {
    std::vector<std::string> tags;
    {
        // The registrations need names: an unnamed one would be destroyed at the end of its own
        // statement, and the tags would be gone before the run.
        const registration::TagRegistration first("A.2", "[slow][db]");
        const registration::TagRegistration disabled("N.Inner.DISABLED_y", "[old]");
        TestDriver::Instance()->Run(U("A.2"));
        tags.push_back(Utf8(TestDriver::Instance()->GetLastRun().tests.at(0).tags));
        TestDriver::Instance()->Run(U("N.Inner"));
        for (const TestResult& test : TestDriver::Instance()->GetLastRun().tests) {
            tags.push_back(Utf8(test.tags));
        }
    }
    TestDriver::Instance()->Run(U("A.2"));
    tags.push_back(Utf8(TestDriver::Instance()->GetLastRun().tests.at(0).tags));
    // In order: A.2 with its tags, the untagged x, DISABLED_y, which carries its tags without
    // having run, and A.2 again after the block has destroyed the registrations.
    EXPECT_EQ(tags, (std::vector<std::string>{"[slow][db]", "", "[old]", ""}));
}

TEST_F(RunOrderTest, OneSeedGivesOneOrderOfEveryTestWhateverTheSelection) {
    SetShuffle(true, 7);
    const Paths first = Ran("");
    EXPECT_EQ(Ran(""), first);
    EXPECT_TRUE(TestDriver::Instance()->GetLastRun().shuffled);
    EXPECT_EQ(TestDriver::Instance()->GetLastRun().seed, 7u);
    // Sorting both lists removes the order, so equality means that the shuffle neither lost,
    // repeated nor changed the state of a test.
    Paths sorted = first;
    Paths expected = kTreeOrder;
    std::sort(sorted.begin(), sorted.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);
    // A suite's order does not depend on what else the run selects.
    Paths ofA;
    // Seven is the length of "root.A.". copy_if keeps the relative order, so ofA is the order that
    // suite A had within the full run.
    std::copy_if(first.begin(), first.end(), std::back_inserter(ofA),
                 [](const std::string& path) { return path.compare(0, 7, "root.A.") == 0; });
    EXPECT_EQ(Ran("A"), ofA);
    // A later process given the seed: a new driver, the same order.
    TearDown();
    SetUp();
    SetShuffle(true, 7);
    EXPECT_EQ(Ran(""), first);
}

// Two seeds could in principle draw the same order. Since one seed always gives one order, the
// inequalities for 1 and 2 come out the same on each run, but a change to the shuffle may call for
// other seeds.
TEST_F(RunOrderTest, SeedsDrawDifferentOrdersAndTurningTheShuffleOffRestoresTreeOrder) {
    SetShuffle(true, 1);
    const Paths one = Ran("");
    SetShuffle(true, 2);
    const Paths two = Ran("");
    EXPECT_NE(one, two);
    EXPECT_NE(one, kTreeOrder);
    SetShuffle(false);
    EXPECT_EQ(Ran(""), kTreeOrder);
}

}  // namespace
}  // namespace zuvunittesting
