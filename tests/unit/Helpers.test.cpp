// Tests of the test-writing helpers as a module uses them: nested suites, the context form,
// fixtures, rows, types, UTF-8 names, and one suite shared by cases registered apart.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <zuvunittesting/CaseParameters.h>
#include <zuvunittesting/TestContext.h>
#include <zuvunittesting/TestDriver.h>
#include <zuvunittesting/Testing.h>

#include "TestSupport.h"

namespace {

using zuvtest::MaskTimings;
using zuvtest::U;
using zuvtest::Utf8;

// Registers cases with the ZUV_TEST macros as a user's module does, then checks through the driver
// how they are listed, run and reported. HelpersInstalled builds the driver's tree from the
// registrations before a test and terminates the driver afterwards; ListPath and RunPath turn one
// selection into text to compare. The Counter fixture logs its life to the list shared here, which
// a test has to clear before it counts on the contents. The last tests make and delete
// registrations by hand, to see that cases and what is known of them go away with their
// registration.
std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

// Logs each step of its life together with the count at that moment, so one sequence shows both
// the order of the calls and whether the case body ran between them. The case body uses count as
// its own member, so protected access is enough.
class Counter {
public:
    Counter() { Events().push_back("construct"); }
    ~Counter() { Events().push_back("destroy"); }

protected:
    void SetUp() { Events().push_back("set up " + std::to_string(count)); }
    void TearDown() { Events().push_back("tear down " + std::to_string(count)); }
    // Zero for each new object: a fixture kept from one run to the next would log "set up 1".
    int count = 0;
};

struct Square {
    int in;
    int out;
};
// Eleven rows, so the largest index, 10, has two digits. The last row does not hold, since 10 * 10
// is 100 and not 99, and the test of a failing row counts on that one failure.
const Square kSquares[] = {{0, 0},  {1, 1},  {2, 4},  {3, 9},  {4, 16}, {5, 25},
                           {6, 36}, {7, 49}, {8, 64}, {9, 81}, {10, 99}};

// Ten rows: the largest index has one digit.
const int kTen[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

struct Named {
    const char* name;
    int value;
};
// The first and third rows are listed by their names, the second by its index, as HNamed.Rows.1.
const std::vector<Named> kNamed = {{"one", 1}, {"", 2}, {"three", 3}};

// Runs path through the driver and returns the masked output.
std::string RunPath(const std::string& path) {
    // The stream ends with this function while the driver lives on, so whoever runs or lists next
    // sets a stream first, as both helpers here do.
    zuvtest::RecordingStream stream;
    zuvunittesting::TestDriver* driver = zuvunittesting::TestDriver::Instance();
    driver->Context().SetTraceOut(stream);
    driver->Run(U(path));
    return MaskTimings(Utf8(stream.view()));
}

// The listing of path, without its two heading lines.
std::string ListPath(const std::string& path) {
    zuvtest::RecordingStream stream;
    zuvunittesting::TestDriver* driver = zuvunittesting::TestDriver::Instance();
    driver->Context().SetTraceOut(stream);
    driver->List(U(path));
    const std::string text = Utf8(stream.view());
    // The inner find gives the first line end, the outer one starts behind it and gives the
    // second; the text after that is the list of paths.
    return text.substr(text.find("\r\n", text.find("\r\n") + 2) + 2);
}

// Gives each test a tree built anew from the same registrations, so that nothing a test does to
// the nodes reaches the next one.
class HelpersInstalled : public ::testing::Test {
protected:
    void SetUp() override { zuvunittesting::TestRegistry::InstallRegisteredTests(); }
    void TearDown() override { zuvunittesting::TestDriver::Terminate(); }
};

}  // namespace

// Four cases, two of them in nested suites. The listing follows the order of registration, so Last
// comes after Push and Pop although it belongs directly to HContainers.
ZUV_TEST(HContainers, Direct) {}
ZUV_TEST_IN(HContainers.Stack, Push) {}
ZUV_TEST_IN(HContainers.Stack.Deep, Pop) {}
ZUV_TEST(HContainers, Last) {}
ZUV_TEST_CONTEXT(HContext, Writes, context) {
    // The literal is split before the "e" because a hexadecimal escape takes in every hex digit
    // that follows: \x9F and "e" would be read as one number.
    context.TraceOut() << zuvunittesting::Utf8(
                              "gr\xC3\xBC\xC3\x9F"
                              "e")
                       << zuvunittesting::LineEnd;
}
// The check passes at 1 and the requirement then fails, so the test below can see that a failed
// case is still torn down.
ZUV_TEST_F(Counter, Counts) {
    ++count;
    ZUV_CHECK_EQUAL(count, 1);
    ZUV_REQUIRE_EQUAL(count, 2);
}
// The failure text quotes the expressions as they are written here, so renaming row changes what
// the test of a failing row looks for.
ZUV_TEST_ROWS(HSquares, Of, kSquares, row) {
    ZUV_CHECK_EQUAL(row.in * row.in, row.out);
}
ZUV_TEST_ROWS(HTen, Rows, kTen, row) {
    ZUV_CHECK_GE(row, 0);
}
ZUV_TEST_ROWS(HNamed, Rows, kNamed, row) {
    ZUV_CHECK_GT(row.value, 0);
}
// Each T() is a value-initialised object: 0, an empty string, an empty vector. The type as written
// in the list becomes the last part of the case's path.
ZUV_TEST_TYPES(HTyped, Empty, T, int, std::string, std::vector<int>) {
    ZUV_CHECK_EQUAL(T(), T());
}
// The universal character names make an identifier outside ASCII; the listing must give it back as
// UTF-8.
ZUV_TEST(HUnicode, Gr\u00f6\u00dfe) {}

namespace {

TEST_F(HelpersInstalled, NestedSuitesTypedAndRowCasesListUnderTheirPaths) {
    EXPECT_EQ(ListPath("HContainers"),
              "HContainers.Direct\r\n"
              "HContainers.Stack.Push\r\nHContainers.Stack.Deep.Pop\r\nHContainers.Last\r\n\r\n");
    EXPECT_EQ(ListPath("HNamed."),
              "HNamed.Rows.one\r\n"
              "HNamed.Rows.1\r\nHNamed.Rows.three\r\n\r\n");
    EXPECT_EQ(ListPath("HTyped."),
              "HTyped.Empty.int\r\n"
              "HTyped.Empty.std::string\r\nHTyped.Empty.std::vector<int>\r\n\r\n");
    // Indices are padded to one width, so that the path of one row selects that row alone.
    const std::string squares = ListPath("HSquares.Of.01");
    EXPECT_EQ(squares.substr(squares.find("HSquares.Of.")), "HSquares.Of.01\r\n\r\n");
    // The selection is in lower case and stops within the name, yet it finds the case: letters
    // match regardless of case and the start of a name is enough.
    const std::string unicode = ListPath("hunicode.gr\xC3\xB6");
    EXPECT_EQ(unicode.substr(unicode.find("HUnicode")),
              "HUnicode.Gr\xC3\xB6\xC3\x9F"
              "e\r\n\r\n");
}

TEST_F(HelpersInstalled, RowIndicesArePaddedToTheWidthOfTheLargestIndex) {
    // Ten rows end at index 9 and need one digit; eleven rows end at index 10, so all of theirs
    // get two, from 00 to 10.
    const std::pair<std::string, std::string> cases[] = {
        {ListPath("HTen."),
         "HTen.Rows.0\r\nHTen.Rows.1\r\nHTen.Rows.2\r\nHTen.Rows.3\r\nHTen.Rows.4\r\nHTen.Rows.5\r\n"
         "HTen.Rows.6\r\nHTen.Rows.7\r\nHTen.Rows.8\r\nHTen.Rows.9\r\n\r\n"},
        {ListPath("HSquares."),
         "HSquares.Of.00\r\nHSquares.Of.01\r\nHSquares.Of.02\r\nHSquares.Of.03\r\nHSquares.Of.04\r\n"
         "HSquares.Of.05\r\nHSquares.Of.06\r\nHSquares.Of.07\r\nHSquares.Of.08\r\nHSquares.Of.09\r\n"
         "HSquares.Of.10\r\n\r\n"},
    };
    for (const auto& [actual, expected] : cases) {
        EXPECT_EQ(actual, expected);
    }
}

TEST_F(HelpersInstalled, AFailingRowNamesItselfAndTheOthersPass) {
    const std::string out = RunPath("HSquares.");
    EXPECT_NE(out.find("row.in * row.in == row.out (100 != 99)"), std::string::npos) << out;
    EXPECT_NE(out.find("function: HSquares.Of.10\r\n"), std::string::npos) << out;
    EXPECT_NE(out.find("    11 test(s) were run.\r\n    1 test(s) failed.\r\n"), std::string::npos) << out;
}

TEST_F(HelpersInstalled, TheContextFormWritesUtf8TextToTheRunsStream) {
    const std::string out = RunPath("HContext.");
    // The text stands between the Running line and the Test line, so it went to the run's stream
    // while the case ran.
    EXPECT_NE(out.find("Running: HContext.Writes\r\ngr\xC3\xBC\xC3\x9F"
                       "e\r\nTest: root.HContext.Writes\r\n"),
              std::string::npos)
        << out;
}

TEST_F(HelpersInstalled, EachRunOfAFixtureTestGetsAFreshFixtureTornDownAfterAFailure) {
    // The list lives as long as the process, so entries of earlier tests are dropped first.
    Events().clear();
    // Both runs use the same installed tree. A fixture object held by the node would be
    // constructed once and would start the second run at 1.
    RunPath("Counter.");
    RunPath("Counter.");
    // The body raises count to 1 and fails at its requirement, yet the tear-down and the
    // destructor follow.
    const std::vector<std::string> once = {"construct", "set up 0", "tear down 1", "destroy"};
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(Events(), twice);
}

TEST_F(HelpersInstalled, NodesAreBuiltAfreshAtEachInstallation) {
    zuvunittesting::TestSuite& first = zuvunittesting::TestDriver::Instance()->GetRootSuite();
    // The number is copied because first refers to a node that Terminate() does away with.
    const std::size_t children = first.GetChildren().size();
    zuvunittesting::TestDriver::Terminate();
    zuvunittesting::TestRegistry::InstallRegisteredTests();
    EXPECT_EQ(zuvunittesting::TestDriver::Instance()->GetRootSuite().GetChildren().size(), children);
    EXPECT_EQ(ListPath("HContainers.Stack.Deep."), "HContainers.Stack.Deep.Pop\r\n\r\n");
}

void Nothing() {}

TEST(SharedSuites, CasesRegisteredApartJoinOneSuiteAndLeaveWithTheirOwnRegistration) {
    using zuvunittesting::registration::CaseSpec;
    // Two cases said to come from A.cpp and B.cpp meet in the suite HShared, the second one level
    // deeper.
    const CaseSpec first{"HShared", "FromA", &zuvunittesting::registration::CallFunction, {&Nothing, nullptr, nullptr},
                         "A.cpp",   1};
    const CaseSpec second{
        "HShared.Inner", "FromB", &zuvunittesting::registration::CallFunction, {&Nothing, nullptr, nullptr},
        "B.cpp",         2};
    // Made with new so that the test can end each registration at a moment of its choice. The
    // driver is terminated before each delete and the tree installed again after it.
    auto* a = new zuvunittesting::registration::CaseRegistration(first);
    auto* b = new zuvunittesting::registration::CaseRegistration(second);
    zuvunittesting::TestRegistry::InstallRegisteredTests();
    EXPECT_EQ(ListPath("HShared"), "HShared.FromA\r\nHShared.Inner.FromB\r\n\r\n");
    zuvunittesting::TestDriver::Terminate();
    // The first registration goes (its module unloads): the other's case stays installable.
    delete a;
    zuvunittesting::TestRegistry::InstallRegisteredTests();
    EXPECT_EQ(ListPath("HShared"), "HShared.Inner.FromB\r\n\r\n");
    zuvunittesting::TestDriver::Terminate();
    delete b;
    zuvunittesting::TestRegistry::InstallRegisteredTests();
    // A listing without cases still has its closing line end, and nothing of the suite itself is
    // left.
    EXPECT_EQ(ListPath("HShared"), "\r\n");
    zuvunittesting::TestDriver::Terminate();
}

// Serves as the body that a row registration asks for; the test below looks the case up but does
// not run it.
void IntRowBody(const int&) {}

// What tools learn of a case beyond its path: the type of a typed test's case, the row of a case of a
// table whose rows have a text, nothing for other cases; and nothing once the registration is gone.
TEST(CaseParameters, TypedAndRowCasesTellTheirTypeOrRowUntilTheirRegistrationGoes) {
    // No case here has index 99, so reading 1 afterwards shows that the call wrote it: std::string
    // is the second type in the list.
    std::size_t index = 99;
    EXPECT_TRUE(zuvunittesting::IsTypedCase("HTyped.Empty.std::string", &index));
    EXPECT_EQ(index, 1u);
    // A null pointer is accepted when the caller does not want the index.
    EXPECT_TRUE(zuvunittesting::IsTypedCase("HTyped.Empty.std::vector<int>", nullptr));
    for (const char* other : {"HTyped.Empty", "HTen.Rows.3", "HContainers.Direct", ""}) {
        EXPECT_FALSE(zuvunittesting::IsTypedCase(other, &index)) << other;
    }

    // Starts as true, so that false afterwards shows it was written: the rows of kTen are plain
    // numbers without names.
    bool named = true;
    std::string value;
    ASSERT_TRUE(zuvunittesting::RowCaseValue("HTen.Rows.3", &index, &named, &value));
    EXPECT_EQ(index, 3u);
    EXPECT_FALSE(named);
    EXPECT_EQ(value, "3");
    // Rows of a struct without a text, and cases that no table made.
    for (const char* other : {"HSquares.Of.01", "HTyped.Empty.int", "HContainers.Direct"}) {
        EXPECT_FALSE(zuvunittesting::RowCaseValue(other, &index, &named, &value)) << other;
    }

    const int rows[] = {7, 8};
    auto* registration =
        new zuvunittesting::registration::RowRegistration<int>("HDynamic.Rows", rows, &IntRowBody, "D.cpp", 1);
    // Index 1 is the second row, whose text is "8". The case is known as soon as it is registered,
    // without an installation.
    ASSERT_TRUE(zuvunittesting::RowCaseValue("HDynamic.Rows.1", &index, &named, &value));
    EXPECT_EQ(value, "8");
    // As when its module is unloaded.
    delete registration;
    EXPECT_FALSE(zuvunittesting::RowCaseValue("HDynamic.Rows.1", &index, &named, &value));
    // Deleting one registration leaves what is known of the other tables in place.
    EXPECT_TRUE(zuvunittesting::RowCaseValue("HTen.Rows.3", &index, &named, &value));
}

}  // namespace
