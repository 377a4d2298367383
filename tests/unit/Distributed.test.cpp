// Tests of what distributed test runners ask of runs: the run filter, shards dealt by duration, the
// JUnit report's name, properties and case locations, and the tests' folder.
#include <zuvunittesting/Distributed.h>

#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <zuvunittesting/Reports.h>
#include <zuvunittesting/TempDir.h>
#include <zuvunittesting/TestDriver.h>
#include <zuvunittesting/TestMacros.h>
#include <zuvunittesting/TestRegistry.h>

#include "ReportResults.h"
#include "TestSupport.h"
#include "selection/DurationDeal.h"

// Cases of the registration macros, whose file and line the reports take.
ZUV_TEST(Located, First) {}
ZUV_TEST(Located, Second) {}

namespace zuvunittesting {
namespace {

using zuvtest::U;
using zuvtest::Utf8;
using Paths = std::vector<std::string>;

// The body does nothing, since the tests look at which paths ran and not at what the cases did.
void Passes() {}

// Converts the paths and durations to UTF-16 for DealByDuration and returns the part of shard
// index out of count. The set forgets the order of the deal, so the table below checks which shard
// gets a case, not when it runs there.
std::set<std::string> Dealt(const Paths& cases, const std::map<std::string, double>& durations, std::size_t index,
                            std::size_t count) {
    std::vector<UTF16String> units;
    for (const std::string& path : cases) {
        units.push_back(U(path.c_str()));
    }
    std::map<UTF16String, double> byPath;
    for (const auto& entry : durations) {
        byPath[U(entry.first.c_str())] = entry.second;
    }
    std::set<std::string> mine;
    for (const UTF16String& path : internal::DealByDuration(units, byPath, index, count)) {
        mine.insert(Utf8(path));
    }
    return mine;
}

TEST(DurationDealTest, DealsLongestFirstToTheLeastLoadedShard) {
    // One row of the table: shards[i] is what shard i is expected to get, and the number of sets
    // is the number of shards.
    struct Case {
        const char* what;
        std::map<std::string, double> durations;
        std::vector<std::set<std::string>> shards;
    };
    const Paths cases = {"a", "b", "c", "d", "e"};
    const Case kCases[] = {
        // 5 to 0, 4 to 1, 3 to 1 (4 < 5), 3 to 0 (5 < 7), 1 to 1 (7 < 8).
        {"every duration known", {{"a", 5}, {"b", 4}, {"c", 3}, {"d", 3}, {"e", 1}}, {{"a", "d"}, {"b", "c", "e"}}},
        // Equal durations keep tree order and alternate between the shards.
        {"no duration known", {}, {{"a", "c", "e"}, {"b", "d"}}},
        // c, d and e count as the mean, 4: a to 0, c to 1, d to 1 (4 < 6), e to 0 (6 < 8), b to 1 (8 < 10).
        {"some durations known", {{"a", 6}, {"b", 2}}, {{"a", "e"}, {"b", "c", "d"}}},
    };
    for (const Case& c : kCases) {
        // Each index asks for its own part of the same deal, as separate runner processes would,
        // so the parts must agree without talking to each other.
        for (std::size_t index = 0; index < c.shards.size(); ++index) {
            EXPECT_EQ(Dealt(cases, c.durations, index, c.shards.size()), c.shards[index])
                << c.what << ", shard " << index;
        }
    }
}

// Each test starts and ends without a driver, without a run filter, shards or durations.
class DistributedTest : public ::testing::Test {
protected:
    // Terminating first drops a driver that an earlier test may have left, so the tree holds just
    // the eight cases added here, root.A.1 to root.B.4. The tests compare whole lists of paths, so
    // a case added here changes their expectations.
    void SetUp() override {
        TestDriver::Terminate();
        TestDriver::Instance()->Context().SetTraceOut(stream);
        TestSuite& root = TestDriver::Instance()->GetRootSuite();
        for (const char* suiteName : {"A", "B"}) {
            auto* suite = new TestSuite(suiteName);
            root.AddTest(suite);
            for (const char* name : {"1", "2", "3", "4"}) {
                suite->AddTest(new TestFunction(U(name), &Passes));
            }
        }
    }
    // The filter, durations, shard and report settings are not set on the driver object, so each
    // is put back by hand after Terminate(). Shard 0 of 1 is the whole run; a shard left at 1 of 2
    // would cut the runs of the tests that follow.
    void TearDown() override {
        TestDriver::Terminate();
        SetRunFilter(UTF16String());
        SetShardDurations({});
        TestDriver::SetShard(0, 1);
        reports::SetReportName("");
        reports::SetReportProperties({});
    }

    // Calls run and then reads the paths back from the driver's last run, in the order of its
    // results. The parameter is a plain function pointer, so only lambdas without captures fit;
    // they reach the driver through Instance().
    static Paths Ran(void (*run)()) {
        run();
        Paths paths;
        for (const TestResult& test : TestDriver::Instance()->GetLastRun().tests) {
            paths.push_back(Utf8(test.path));
        }
        return paths;
    }

    // The driver writes here during a test. TearDown terminates the driver before this member is
    // destroyed.
    zuvtest::RecordingStream stream;
};

TEST_F(DistributedTest, TheRunFilterNarrowsEveryRunAndListing) {
    // Colons part the alternatives, and what follows the minus is taken out: A.* gives A.1 to A.4,
    // B.2 is added and A.3 removed, which leaves four cases.
    SetRunFilter(U("A.*:B.2-A.3"));
    EXPECT_EQ(Ran([] { TestDriver::Instance()->Run(U("")); }), (Paths{"root.A.1", "root.A.2", "root.A.4", "root.B.2"}));
    // A run's own selection is cut with the filter: B has four cases, and B.2 alone passes both.
    EXPECT_EQ(Ran([] { TestDriver::Instance()->Run(U("B")); }), (Paths{"root.B.2"}));
    // The selection takes A.1, A.2, B.1 and B.2, and the run filter then removes B.1.
    EXPECT_EQ(Ran([] { TestDriver::Instance()->Filter(U("*.1:*.2")); }), (Paths{"root.A.1", "root.A.2", "root.B.2"}));
    zuvtest::RecordingStream listing;
    TestDriver::Instance()->Context().SetTraceOut(listing);
    TestDriver::Instance()->List(U("B"));
    // The fixture's stream is put back at once, because listing is destroyed at the end of this
    // body, before TearDown terminates the driver.
    TestDriver::Instance()->Context().SetTraceOut(stream);
    EXPECT_EQ(Utf8(listing.view()), "Installed tests (B):\r\n--------------------\r\nB.2\r\n\r\n");
    zuvtest::RecordingStream found;
    TestDriver::Instance()->Context().SetTraceOut(found);
    TestDriver::Instance()->Find(U("B.*"));
    TestDriver::Instance()->Context().SetTraceOut(stream);
    EXPECT_EQ(Utf8(found.view()), "Installed tests (B.*):\r\n----------------------\r\nB.2\r\n\r\n");
    SetRunFilter(UTF16String());
    // With the filter gone, the same selection yields the four cases of B again.
    EXPECT_EQ(Ran([] { TestDriver::Instance()->Run(U("B")); }).size(), 4u);
}

TEST_F(DistributedTest, ShardsWithDurationsTakeTheDealAndTogetherRunEachCaseOnce) {
    // A.1 takes as long as all the rest: it has a shard of its own.
    std::vector<std::pair<UTF16String, double>> durations = {{U("root.A.1"), 7.0}};
    // The seven other cases add up to 7.0, as much as A.1 alone. A.1 goes to shard 0 first; each
    // of the others then finds shard 1 lighter, with loads from 0 up to 6 against 7.
    for (const char* path : {"root.A.2", "root.A.3", "root.A.4", "root.B.1", "root.B.2", "root.B.3", "root.B.4"}) {
        durations.emplace_back(U(path), 1.0);
    }
    SetShardDurations(durations);
    TestDriver::SetShard(0, 2);
    EXPECT_EQ(Ran([] { TestDriver::Instance()->Run(U("")); }), (Paths{"root.A.1"}));
    TestDriver::SetShard(1, 2);
    EXPECT_EQ(Ran([] { TestDriver::Instance()->Run(U("")); }),
              (Paths{"root.A.2", "root.A.3", "root.A.4", "root.B.1", "root.B.2", "root.B.3", "root.B.4"}));
    // With the run filter, the deal is made of what the filter leaves.
    SetRunFilter(U("A.*"));
    TestDriver::SetShard(0, 2);
    EXPECT_EQ(Ran([] { TestDriver::Instance()->Run(U("")); }), (Paths{"root.A.1"}));
    // A.2, A.3 and A.4 bring this shard to 3.0, still below the 7.0 of A.1, so the deal among the
    // four cases left keeps A.1 alone.
    TestDriver::SetShard(1, 2);
    EXPECT_EQ(Ran([] { TestDriver::Instance()->Run(U("")); }), (Paths{"root.A.2", "root.A.3", "root.A.4"}));
}

TEST_F(DistributedTest, JUnitReportsCarryTheNameThePropertiesAndTheCasesPlaces) {
    // Starts over with a new driver, so that the registered cases fill the tree instead of the A
    // and B suites of SetUp.
    TestDriver::Terminate();
    TestDriver::Instance()->Context().SetTraceOut(stream);
    TestRegistry::InstallRegisteredTests();
    TestDriver::Instance()->Run(U("Located"));
    std::vector<RunResults> runs = {TestDriver::Instance()->GetLastRun()};
    // A default ptime is no date at all, and the expected report has no timestamp. With each
    // duration set to 2 microseconds the text no longer depends on the clock, and the two cases
    // add up to 0.000004.
    runs[0].startTime = boost::posix_time::ptime();
    for (TestResult& test : runs[0].tests) {
        test.duration = boost::posix_time::microseconds(2);
    }
    reports::SetReportName("//pkg:target & more");
    // These two follow the report's own properties run, selection and terminated, in the order
    // given here.
    reports::SetReportProperties({{"run_number", "2"}, {"random_seed", "7"}});
    // The two Located cases carry this file's name and their own lines, 26 and 27. A line added or
    // removed above them, be it only a comment, means changing the numbers in the expected text.
    const std::string file = __FILE__;
    EXPECT_EQ(reports::MakeJUnitReport(runs),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<testsuites name=\"//pkg:target &amp; more\" tests=\"2\" failures=\"0\" errors=\"0\" skipped=\"0\" "
              "time=\"0.000004\">\n"
              "  <testsuite name=\"Located\" tests=\"2\" failures=\"0\" errors=\"0\" skipped=\"0\" time=\"0.000004\" "
              "id=\"0\">\n"
              "    <properties>\n"
              "      <property name=\"run\" value=\"1\"/>\n"
              "      <property name=\"selection\" value=\"Located\"/>\n"
              "      <property name=\"terminated\" value=\"false\"/>\n"
              "      <property name=\"run_number\" value=\"2\"/>\n"
              "      <property name=\"random_seed\" value=\"7\"/>\n"
              "    </properties>\n"
              "    <testcase name=\"First\" classname=\"Located\" time=\"0.000002\" file=\"" +
                  file + "\" line=\"26\"/>\n" +
                  "    <testcase name=\"Second\" classname=\"Located\" time=\"0.000002\" file=\"" + file +
                  "\" line=\"27\"/>\n" + "  </testsuite>\n</testsuites>\n");
}

// False both for a path that stat cannot find and for one that is not a folder.
bool IsFolder(const std::string& path) {
    struct stat facts {};
    return ::stat(path.c_str(), &facts) == 0 && S_ISDIR(facts.st_mode);
}

TEST(TempDirTest, IsTheRunnersFolderWhenGiven) {
    const std::string given = testing::TempDir() + "zuv-test-tmpdir";
    ::mkdir(given.c_str(), 0700);
    ::setenv("TEST_TMPDIR", given.c_str(), 1);
    // The variable has no slash at its end but the result has one. The second call checks that
    // asking again does not add another.
    EXPECT_EQ(TempDir(), given + "/");
    EXPECT_EQ(TempDir(), given + "/");
    ::unsetenv("TEST_TMPDIR");
}

TEST(TempDirTest, IsAFolderOfTheProcessOtherwise) {
    ::unsetenv("TEST_TMPDIR");
    const std::string folder = TempDir();
    ASSERT_EQ(folder.back(), '/');
    EXPECT_NE(folder.find("/zuvunittesting-"), std::string::npos) << folder;
    EXPECT_TRUE(IsFolder(folder)) << folder;
    // The folder is chosen once: a second call gives the same path and not a new folder.
    EXPECT_EQ(TempDir(), folder);
}

}  // namespace
}  // namespace zuvunittesting
