// A whole session as a test module drives it, through the shared libraries' public interface only:
// register, install, start, list and run from the console, stop.
#include <string>

#include <gtest/gtest.h>
#include <zuvunittesting/zuvunittesting.h>

#include "TestSupport.h"

namespace {

using zuvcore::console::ExecuteCommandLine;
using zuvcore::console::ExecuteResult;
using zuvtest::MaskTimings;
using zuvtest::U;
using zuvtest::Utf8;
using zuvunittesting::Test;
using zuvunittesting::TestCaseBase;
using zuvunittesting::TestContext;
using zuvunittesting::TestFunction;
using zuvunittesting::TestSuite;

// Two suites built by factories are registered, installed and driven through console commands, and
// the joined output is compared with one fixed text after its timings are masked. Arithmetic holds
// a pass and a failed check, after which the run goes on; Storage holds a case that throws
// TestError, which ends the run before its second case. The order of calls matters: the commands
// are executed between Initialize and Terminate, and the last checks show that test.run is unknown
// once the library has stopped.
void Adds() {}
void DividesWrongly() {
    // The location is made up, so the expected output stays the same wherever this function stands
    // in the file.
    zuvunittesting::ThrowTestFailure("quotient == 2", "Arithmetic.cpp", 31, "Divide");
}
// Stands behind Open in the Storage suite, so it is reached only if the TestError there failed to
// end the run.
void MustNotRun() {
    ADD_FAILURE() << "a test ran after the run was stopped";
}

// A case with a body of its own, as modules write them.
class OpenCase : public TestCaseBase {
public:
    OpenCase() : TestCaseBase(U("Open")) {}
    void RunTest(TestContext&) override { throw zuvunittesting::TestError(); }
};

Test* MakeArithmetic() {
    auto* suite = new TestSuite("Arithmetic");
    suite->AddTest(new TestFunction(U("Add"), &Adds));
    suite->AddTest(new TestFunction(U("Divide"), &DividesWrongly));
    return suite;
}

Test* MakeStorage() {
    auto* suite = new TestSuite("Storage");
    suite->AddTest(new OpenCase());
    suite->AddTest(new TestFunction(U("Close"), &MustNotRun));
    return suite;
}

// In the last run three of the four installed tests are counted, because Storage.Open ends it
// before Storage.Close. The heading repeats the pattern as typed, arithmetic.add, while the test
// it selects is shown as Arithmetic.Add.
const char* const kExpected =
    "Installed tests:\r\n"
    "----------------\r\n"
    "Arithmetic.Add\r\n"
    "Arithmetic.Divide\r\n"
    "Storage.Open\r\n"
    "Storage.Close\r\n"
    "\r\n"
    "Installed tests (Storage):\r\n"
    "--------------------------\r\n"
    "Storage.Open\r\n"
    "Storage.Close\r\n"
    "\r\n"
    "Running tests (arithmetic.add):\r\n"
    "-------------------------------\r\n"
    "Running: Arithmetic.Add\r\n"
    "Test: root.Arithmetic.Add\r\n"
    "Elapsed Time: <duration> clock ticks.   (<ms> ms)\r\n"
    "\r\n"
    "\r\n"
    "Total Test Time: <duration> clock ticks.   (<ms> ms)\r\n"
    "\r\n"
    "Test Summary:\r\n"
    "    1 test(s) were run.\r\n"
    "    0 test(s) failed.\r\n"
    "Running tests:\r\n"
    "--------------\r\n"
    "Running: Arithmetic.Add\r\n"
    "Test: root.Arithmetic.Add\r\n"
    "Elapsed Time: <duration> clock ticks.   (<ms> ms)\r\n"
    "\r\n"
    "Running: Arithmetic.Divide\r\n"
    "Test: root.Arithmetic.Divide\r\n"
    "Elapsed Time: <duration> clock ticks.   (<ms> ms)\r\n"
    "quotient == 2; file: Arithmetic.cpp; line: 31; function: Divide\r\n"
    "\r\n"
    "Running: Storage.Open\r\n"
    "Test: root.Storage.Open\r\n"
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
    "        root.Arithmetic.Divide\r\n"
    "        root.Storage.Open\r\n";

TEST(Session, RegisteredTestsAreListedAndRunFromTheConsoleUntilTheLibraryStops) {
    // Storage is registered first but expected second in the listing, so the test also fixes that
    // the listing does not follow the order of registration.
    zuvunittesting::TestRegistry::RegisterTest(U("Storage"), &MakeStorage);
    zuvunittesting::TestRegistry::RegisterTest(U("Arithmetic"), &MakeArithmetic);
    zuvunittesting::TestRegistry::InstallRegisteredTests();
    zuvunittesting::Initialize();

    zuvcore::oUTF16StringStream console;
    for (const char* line : {"test.list", "test.list Storage", "test.run arithmetic.add", "test.run"}) {
        // The last command runs two failing tests and is still expected to give kExecuted: the
        // result tells that the command was carried out, not that the tests passed.
        EXPECT_EQ(ExecuteCommandLine(U(line), console), ExecuteResult::kExecuted) << line;
    }
    EXPECT_EQ(MaskTimings(Utf8(console.view())), kExpected);

    zuvunittesting::Terminate();
    // A new stream, so that an empty view proves the refused command wrote nothing.
    zuvcore::oUTF16StringStream after;
    EXPECT_EQ(ExecuteCommandLine(U("test.run"), after), ExecuteResult::kUnknownCommand);
    EXPECT_TRUE(after.view().empty());
}

}  // namespace
