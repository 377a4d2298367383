// Tests of TestQualifier: the suite path kept during a walk, the relative path, the contract check.
#include "tree/TestQualifier.h"

#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zuvcore/Config.h>
#include <zuvcore/Debug.h>

#include "TestSupport.h"

namespace zuvunittesting {
namespace {

using zuvtest::U;
using zuvtest::Utf8;

// A qualifier that, for each test case it meets, notes where it stands and the names a derived
// visitor forms from that place.
class ProbeQualifier : public TestQualifier {
public:
    // A snapshot for one visited case, held as UTF-8 copies so that it stays valid after the walk
    // has changed the path. In Math under root, a case Add gives path "root.Math.", relativePath
    // "Math.", testPath "root.Math.Add" and displayName "Math.Add".
    struct Visit {
        std::string path;
        std::string relativePath;
        std::string testPath;
        std::string displayName;
    };

    // Reads the inherited path during the visit itself, so an entry shows what the EnterSuite and
    // LeaveSuite calls made up to then have left in it. The answer true lets the walk go on to the
    // next node.
    bool VisitTestCase(TestCaseBase& testCase) override {
        const UTF16String name = testCase.GetName();
        visits.push_back({Utf8(path), Utf8(RelativePath()), Utf8(path + name), Utf8(RelativePath() + name)});
        return true;
    }

    std::string Path() const { return Utf8(path); }
    std::string Relative() const { return Utf8(RelativePath()); }

    std::vector<Visit> visits;
};

void NoBody() {}

// The callers pass the new node straight to AddTest and do not delete it themselves. Only roots
// and nodes that are never added to a suite are stack objects in these tests.
TestFunction* Case(const char* name) {
    return new TestFunction(U(name), &NoBody);
}

TEST(TestQualifierPath, FreshQualifierIsOutsideEverySuite) {
    ProbeQualifier probe;
    EXPECT_EQ(probe.Path(), "");
    EXPECT_EQ(probe.Relative(), "");
}

// The same case Add met outside every suite, in the root, in Math and in Int under Math.
TEST(TestQualifierPath, PathsOfOneCaseAtEachDepth) {
    // Never added to a suite, so its own Accept meets it with an empty path.
    TestFunction outside(U("Add"), &NoBody);
    TestSuite root("root");
    root.AddTest(Case("Add"));
    TestSuite* math = new TestSuite("Math");
    root.AddTest(math);
    math->AddTest(Case("Add"));
    TestSuite* integer = new TestSuite("Int");
    math->AddTest(integer);
    integer->AddTest(Case("Add"));

    // One probe takes both walks, so its visits line up with the rows below: first the case
    // outside, then the cases of the tree from the root downwards.
    ProbeQualifier probe;
    outside.Accept(probe);
    root.Accept(probe);

    struct Row {
        const char* path;
        const char* relativePath;
        const char* testPath;
        const char* displayName;
    };
    // The relative path is the path without the outermost suite and its separator: "root.Math."
    // gives "Math.", and "root." gives an empty text.
    const Row expected[] = {
        {"", "", "Add", "Add"},
        {"root.", "", "root.Add", "Add"},
        {"root.Math.", "Math.", "root.Math.Add", "Math.Add"},
        {"root.Math.Int.", "Math.Int.", "root.Math.Int.Add", "Math.Int.Add"},
    };
    // Must end the test on a mismatch, because the loop indexes visits by the number of expected
    // rows.
    ASSERT_EQ(probe.visits.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(probe.visits[i].path, expected[i].path);
        EXPECT_EQ(probe.visits[i].relativePath, expected[i].relativePath);
        EXPECT_EQ(probe.visits[i].testPath, expected[i].testPath);
        EXPECT_EQ(probe.visits[i].displayName, expected[i].displayName);
    }
}

// Names are taken as they are: a separator inside one, or an empty one, is not treated specially,
// and LeaveSuite removes exactly what EnterSuite added.
TEST(TestQualifierPath, SuiteNamesAreTakenUnchanged) {
    struct Row {
        const char* name;
        const char* path;
        const char* relativePath;
    };
    const Row rows[] = {
        {"Math", "root.Math.", "Math."},
        {"x.y", "root.x.y.", "x.y."},
        {"", "root..", "."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestSuite root("root");
        // The suite is not made a child of root. The enter and leave calls are made by hand, so
        // the path depends on these calls alone.
        TestSuite suite(row.name);
        ProbeQualifier probe;
        EXPECT_TRUE(probe.EnterSuite(root));
        EXPECT_EQ(probe.Path(), "root.");
        EXPECT_EQ(probe.Relative(), "");
        EXPECT_TRUE(probe.EnterSuite(suite));
        EXPECT_EQ(probe.Path(), row.path);
        EXPECT_EQ(probe.Relative(), row.relativePath);
        // For the empty name the path is "root..", and leaving takes off one separator only, which
        // gives "root." again.
        EXPECT_TRUE(probe.LeaveSuite(suite));
        EXPECT_EQ(probe.Path(), "root.");
        EXPECT_TRUE(probe.LeaveSuite(root));
        EXPECT_EQ(probe.Path(), "");
    }
}

TEST(TestQualifierPath, SiblingKeepsNothingOfThePreviousSuite) {
    TestSuite root("root");
    TestSuite math("Math");
    TestSuite text("Text");
    ProbeQualifier probe;
    probe.EnterSuite(root);
    probe.EnterSuite(math);
    probe.LeaveSuite(math);
    // Text is entered right after Math was left. If leaving had kept something, the path would
    // still show part of Math between "root." and "Text.".
    probe.EnterSuite(text);
    EXPECT_EQ(probe.Path(), "root.Text.");
    EXPECT_EQ(probe.Relative(), "Text.");
}

TEST(TestQualifierPath, WholeWalkLeavesPathEmptyAndCanWalkAgain) {
    TestSuite root("root");
    TestSuite* math = new TestSuite("Math");
    root.AddTest(math);
    math->AddTest(Case("Add"));
    // A suite without cases still adds its name on entry and has to take it off on leaving. Last
    // is visited after it, so a remainder would show in Last's path.
    TestSuite* empty = new TestSuite("Empty");
    math->AddTest(empty);
    root.AddTest(Case("Last"));

    ProbeQualifier probe;
    EXPECT_TRUE(root.Accept(probe));
    EXPECT_EQ(probe.Path(), "");
    EXPECT_TRUE(root.Accept(probe));
    EXPECT_EQ(probe.Path(), "");

    ASSERT_EQ(probe.visits.size(), 4u);
    // Each walk makes two visits: walk 0 fills entries 0 and 1, walk 1 entries 2 and 3. Equal
    // paths in both show that the second walk started from an empty path.
    for (std::size_t walk = 0; walk < 2; ++walk) {
        EXPECT_EQ(probe.visits[2 * walk].testPath, "root.Math.Add");
        EXPECT_EQ(probe.visits[2 * walk + 1].testPath, "root.Last");
    }
}

TEST(TestQualifierPath, LeavingMoreThanThePathHoldsClearsIt) {
    TestSuite root("root");
    TestSuite longer("Mathematics");
    ProbeQualifier probe;
    // Nothing was entered, so there are no characters to take off. The call still answers true and
    // the path stays empty.
    EXPECT_TRUE(probe.LeaveSuite(root));
    EXPECT_EQ(probe.Path(), "");

    probe.EnterSuite(root);
    // The path "root." has 5 characters, while "Mathematics" with its separator would take off 12.
    // The removal stops at the empty path.
    EXPECT_TRUE(probe.LeaveSuite(longer));
    EXPECT_EQ(probe.Path(), "");
    EXPECT_EQ(probe.Relative(), "");
}

// The contract sequence, observed through the core library's hooks.
class TestQualifierContract : public ::testing::Test {
protected:
    // Holds both directions of the exchange: valid, dialogAnswer and attached are the answers the
    // hooks give, the other fields are what the hooks were told. The defaults describe a valid
    // suite. writable starts as true, so a later false can only come from a call of the hook.
    struct Seen {
        bool valid = true;
        bool dialogAnswer = false;
        bool attached = false;
        std::vector<std::string> events;
        const void* address = nullptr;
        std::size_t size = 0;
        bool writable = true;
        std::string expression;
        std::string file;
        long line = 0;
        int breaks = 0;
    };
    // Static because the hooks are plain function pointers and get no object to work on. The tests
    // of the fixture therefore share it, and SetUp has to reset it.
    static Seen seen;

    static bool IsValid(const void* address, std::size_t size, bool writable) {
        seen.events.push_back("valid");
        seen.address = address;
        seen.size = size;
        seen.writable = writable;
        return seen.valid;
    }
    // The answer stands for the user asking for a break. It is only returned here; whether a break
    // follows is decided by the caller of the hooks.
    static bool Dialog(const char* expression, const char* file, long line) {
        seen.events.push_back("dialog");
        seen.expression = expression;
        seen.file = file;
        seen.line = line;
        return seen.dialogAnswer;
    }
    static bool Attached() {
        seen.events.push_back("attached");
        return seen.attached;
    }
    // Counts the break instead of stopping the program.
    static void Break() {
        seen.events.push_back("break");
        ++seen.breaks;
    }

    // Clears what an earlier test noted before the hooks go in, and keeps the former hooks for
    // TearDown.
    void SetUp() override {
        seen = Seen();
        zuvcore::debug::ContractHooks hooks;
        hooks.isValidAddressRange = &IsValid;
        hooks.breakAfterContractDialog = &Dialog;
        hooks.isDebuggerAttached = &Attached;
        hooks.debugBreak = &Break;
        previous_ = zuvcore::debug::SetContractHooks(hooks);
    }
    // The hooks outlast the fixture object, so without this step later tests of the program would
    // still report to seen.
    void TearDown() override { zuvcore::debug::SetContractHooks(previous_); }

    // The error has the same content for both operations, and its replacement values are all
    // empty.
    static void ExpectContractError(const zuvcore::config::Error& error) {
        EXPECT_EQ(error.GetLevel(), 0);
        EXPECT_EQ(error.GetKey(), "$$$/zuvcore/utility/Error/Contract/InputContractViolation");
        EXPECT_EQ(error.GetDefaultText(), "An input contract violation has occurred!");
        EXPECT_EQ(error.GetCode(), 105u);
        EXPECT_EQ(error.GetDetail(), 25);
        EXPECT_TRUE(error.GetFlag());
        for (const zuvcore::config::ReplacementValue& value : error.GetReplacementValues()) {
            EXPECT_TRUE(value.IsEmpty());
        }
    }

private:
    zuvcore::debug::ContractHooks previous_;
};

TestQualifierContract::Seen TestQualifierContract::seen;

TEST_F(TestQualifierContract, ValidSuiteIsCheckedAndNothingIsReported) {
    TestSuite root("root");
    ProbeQualifier probe;
    EXPECT_TRUE(probe.EnterSuite(root));
    // seen keeps the latest call only, so these checks must come before LeaveSuite, which runs the
    // check again.
    EXPECT_EQ(seen.address, static_cast<const void*>(&root));
    EXPECT_EQ(seen.size, sizeof(TestSuite));
    EXPECT_FALSE(seen.writable);
    EXPECT_TRUE(probe.LeaveSuite(root));
    // One validity check for each operation, and no dialog, debugger query or break.
    EXPECT_EQ(seen.events, (std::vector<std::string>{"valid", "valid"}));
}

// Each operation with each combination of dialog answer and debugger: the report names the
// operation's line, the break comes only when asked for with a debugger attached, and the path
// stays as it was.
TEST_F(TestQualifierContract, InvalidSuiteRaisesTheContractError) {
    struct Row {
        bool dialogAnswer;
        bool attached;
        int breaks;
    };
    const Row rows[] = {{false, false, 0}, {false, true, 0}, {true, false, 0}, {true, true, 1}};
    for (bool entering : {true, false}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(::testing::Message() << (entering ? "EnterSuite" : "LeaveSuite") << " dialog "
                                              << row.dialogAnswer << " attached " << row.attached);
            TestSuite root("root");
            TestSuite math("Math");
            ProbeQualifier probe;
            // The previous row left valid as false. Without this reset the preparing EnterSuite
            // would raise the error outside the try block.
            seen = Seen();
            probe.EnterSuite(root);
            // Drops the "valid" event of the preparing call, so that events[0] belongs to the
            // operation under test.
            seen = Seen();
            seen.valid = false;
            seen.dialogAnswer = row.dialogAnswer;
            seen.attached = row.attached;

            bool raised = false;
            try {
                if (entering) {
                    probe.EnterSuite(math);
                } else {
                    // Leaves the suite that is really open, so the hook's answer is the only
                    // reason for the error.
                    probe.LeaveSuite(root);
                }
            } catch (const zuvcore::config::Error& error) {
                raised = true;
                ExpectContractError(error);
            }
            EXPECT_TRUE(raised);
            EXPECT_EQ(seen.expression, "zuvcore::debug::IsValidObject(inTestSuite)");
            EXPECT_EQ(seen.file, "..\\..\\src\\TestQualifier");
            // Expression and file are the same for both operations, so the line alone tells which
            // of them reported.
            EXPECT_EQ(seen.line, entering ? 52 : 63);
            EXPECT_EQ(seen.breaks, row.breaks);
            // Only the first two events are fixed for every row. Whether the debugger is queried
            // after a declined dialog is left open.
            ASSERT_GE(seen.events.size(), 2u);
            EXPECT_EQ(seen.events[0], "valid");
            EXPECT_EQ(seen.events[1], "dialog");
            if (row.breaks != 0) {
                EXPECT_EQ(seen.events.back(), "break");
            }
            // The error comes before the path is changed: entering has not added "Math.", and
            // leaving has not removed "root.".
            EXPECT_EQ(probe.Path(), "root.");
        }
    }
}

}  // namespace
}  // namespace zuvunittesting
