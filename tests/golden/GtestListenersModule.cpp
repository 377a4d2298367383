// A module with GoogleTest listeners, as GoogleTest's listener samples install them: a terse printer
// in place of the default one, a leak check whose failure in OnTestEnd counts for the test, a check
// in OnTestStart, a listener that throws, and the UnitTest walk over the run's suites and results.
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest-listeners.h>
#include <zuvunittesting/TestThreads.h>
#include <zuvunittesting/zuvunittesting.h>

namespace {

using testing::EmptyTestEventListener;
using testing::TestInfo;
using testing::TestPartResult;
using testing::TestSuite;
using testing::UnitTest;

// Writes through the context of the one TestDriver, so the listeners' lines land in the run's own
// stream. Passing c_str() means that a text is cut at its first NUL.
void Trace(const std::string& line) {
    zuvunittesting::TestDriver::Instance()->Context().TraceOut() << line.c_str() << zuvunittesting::LineEnd;
}

// Replaces a null before it reaches std::string, whose construction from a null pointer is
// undefined. Parameter texts and file names can be null here.
std::string Or(const char* text, const char* otherwise) {
    return text != nullptr ? text : otherwise;
}

class TersePrinter : public EmptyTestEventListener {
    void OnTestProgramStart(const UnitTest& /*unit_test*/) override { Trace("*** program start"); }
    void OnTestSuiteStart(const TestSuite& suite) override { Trace(std::string("*** suite ") + suite.name()); }
    void OnTestStart(const TestInfo& info) override {
        Trace(std::string("*** Test ") + info.test_suite_name() + "." + info.name() +
              " starting (value_param: " + Or(info.value_param(), "none") +
              ", type_param: " + Or(info.type_param(), "none") + ", line " + std::to_string(info.line()) + ")");
    }
    void OnTestPartResult(const TestPartResult& part) override {
        // Indexed by the part's type, so the order must follow GoogleTest's enumeration: success
        // 0, non-fatal failure 1, fatal failure 2, skip 3. A type beyond these would read past the
        // array.
        const char* kinds[] = {"Success", "Non-fatal failure", "Fatal failure", "Skip"};
        Trace(std::string("*** ") + kinds[part.type()] + " in " + Or(part.file_name(), "unknown file") + ":" +
              std::to_string(part.line_number()) + ": " + part.summary());
    }
    void OnTestEnd(const TestInfo& info) override {
        const testing::TestResult& result = *info.result();
        Trace(std::string("*** Test ") + info.test_suite_name() + "." + info.name() + " ending: " +
              (result.Failed()    ? "failed"
               : result.Skipped() ? "skipped"
                                  : "passed") +
              ", " + std::to_string(result.total_part_count()) + " part(s)");
    }
    void OnTestDisabled(const TestInfo& info) override {
        Trace(std::string("*** disabled: ") + info.test_suite_name() + "." + info.name());
    }
    void OnTestSuiteEnd(const TestSuite& suite) override {
        Trace(std::string("*** suite ") + suite.name() + " ends: " + std::to_string(suite.successful_test_count()) +
              " passed, " + std::to_string(suite.failed_test_count()) + " failed, " +
              std::to_string(suite.skipped_test_count()) + " skipped of " + std::to_string(suite.total_test_count()));
    }
    void OnTestProgramEnd(const UnitTest& unit) override {
        Trace(std::string("TEST ") + (unit.Passed() ? "PASSED" : "FAILED") + ": " +
              std::to_string(unit.successful_test_count()) + " passed, " + std::to_string(unit.failed_test_count()) +
              " failed, " + std::to_string(unit.skipped_test_count()) + " skipped of " +
              std::to_string(unit.total_test_count()) + " (" + std::to_string(unit.disabled_test_count()) +
              " disabled, " + std::to_string(unit.test_to_run_count()) + " to run) in " +
              std::to_string(unit.total_test_suite_count()) + " suites (" +
              std::to_string(unit.failed_test_suite_count()) + " failed)");
        // The walk of GoogleTest's listener sample: the tests that failed without meaning to.
        for (int i = 0; i < unit.total_test_suite_count(); ++i) {
            const TestSuite& suite = *unit.GetTestSuite(i);
            for (int j = 0; j < suite.total_test_count(); ++j) {
                const TestInfo& info = *suite.GetTestInfo(j);
                // Matches the bare test name in whichever suite it occurs, so another test named
                // "Fails" would be left out of this list as well. Tests that fail through a
                // listener, such as FailedByListener, are listed.
                if (info.result()->Failed() && std::string(info.name()) != "Fails") {
                    Trace(std::string("unexpected failure: ") + suite.name() + "." + info.name());
                }
            }
        }
    }
};

// The number of Water objects now alive, kept by their constructor and destructor and read by
// LeakChecker around each test. It is a plain int, so Water should be made and destroyed on the
// test's thread only.
int allocated = 0;
struct Water {
    Water() { ++allocated; }
    ~Water() { --allocated; }
};

// Compares the count of live Water at the end of a test with the one noted at its start, so
// objects left by earlier tests are not charged to later ones. A test that goes from 0 to 1 leaves
// a difference of 1 and fails; one that frees more than it makes has a negative difference and
// passes.
class LeakChecker : public EmptyTestEventListener {
    void OnTestStart(const TestInfo& /*info*/) override { initially_ = allocated; }
    void OnTestEnd(const TestInfo& /*info*/) override {
        const int difference = allocated - initially_;
        ZUV_CHECK(difference <= 0) << "Leaked " << difference << " unit(s) of Water!";
    }
    int initially_ = 0;
};

// Fails one test from its OnTestStart, and throws at the end of another.
class Meddler : public EmptyTestEventListener {
    // The condition is false for one test name only, so each other test passes this check. That
    // test's body is empty: its failure comes from here.
    void OnTestStart(const TestInfo& info) override {
        ZUV_CHECK(std::string(info.name()) != "FailedByListener") << "failed in OnTestStart";
    }
    void OnTestEnd(const TestInfo& info) override {
        if (std::string(info.name()) == "ListenerThrows") {
            throw std::runtime_error("the listener broke");
        }
    }
};

// The constructor of the static object below runs while the module's statics are initialised,
// which puts the listeners in place before a test of this module starts.
struct Install {
    Install() {
        testing::TestEventListeners& listeners = UnitTest::GetInstance()->listeners();
        // Release takes the printer off the list and hands its ownership to the caller, hence the
        // delete. Left in place, it would print beside TersePrinter.
        delete listeners.Release(listeners.default_result_printer());
        // Append takes ownership, so the listeners are not deleted here. The order matters:
        // GoogleTest delivers start events in the order of appending and end events in reverse, so
        // the printer, being first, reports a test's end after the other two have had their
        // OnTestEnd.
        listeners.Append(new TersePrinter);
        listeners.Append(new LeakChecker);
        listeners.Append(new Meddler);
        // The suite and test names are those of the first ZUV_TEST below; rename them together.
        testing::internal::DescribeTest("CustomOutputTest", "PrintsMessage", nullptr, "7", "sample.cc", 12);
    }
} install;

}  // namespace

ZUV_TEST(CustomOutputTest, PrintsMessage) {
    // The current test is known only while one runs, so this belongs in a body and not in a static
    // initialiser.
    const TestInfo* info = UnitTest::GetInstance()->current_test_info();
    Trace(std::string("the body of ") + info->test_suite_name() + "." + info->name() +
          (UnitTest::GetInstance()->listeners().default_result_printer() == nullptr ? ", printer released" : ""));
}
ZUV_TEST(CustomOutputTest, Fails) {
    ZUV_CHECK_EQUAL(1, 2) << "This test fails in order to demonstrate alternative failure messages";
}
ZUV_TEST(CustomOutputTest, Skips) {
    ZUV_SKIP("not on this host");
}
// The count goes from 0 to 1 and back before the body ends, so LeakChecker sees no difference.
ZUV_TEST(ListenersTest, DoesNotLeak) {
    Water* water = new Water;
    delete water;
}
ZUV_TEST(ListenersTest, LeaksWater) {
    // Kept until the module goes, so the first run leaks one and a later one none.
    static std::unique_ptr<Water> water;
    // On a first run this does nothing and the next line takes the count from 0 to 1, a difference
    // of 1. On a repeat it goes from 1 to 0 and back to 1, a difference of 0.
    water.reset();
    water.reset(new Water);
    ZUV_CHECK(water != nullptr);
}
ZUV_TEST(ListenersTest, FailedByListener) {}
// The body does nothing; Meddler recognises the name and throws in OnTestEnd, so renaming the test
// would lose the case.
ZUV_TEST(ListenersTest, ListenerThrows) {}
ZUV_TEST_IN(Nested.Inner, Fatal) {
    // GoogleTest's suites are not nested: the suite is the first part of the path.
    ZUV_REQUIRE(std::string(UnitTest::GetInstance()->current_test_suite()->name()) == "Nested.Inner")
        << "a fatal check";
}
ZUV_TEST(ThreadsTest, FailsOnAThread) {
    zuvunittesting::TestThread worker([] { ZUV_CHECK_EQUAL(2 + 2, 5) << "on a thread of the test"; });
    // The join keeps the thread within the test, so that its failed check, 4 against 5, is made
    // before the body returns.
    worker.join();
}
// The DISABLED_ prefix keeps the test from running, so it shows up through OnTestDisabled and the
// disabled count.
ZUV_TEST(ListenersTest, DISABLED_NotRun) {}
// An exception that escapes a thread of the test: a failure that has no line.
ZUV_TEST(ThreadsTest, ThrowsOnAThread) {
    zuvunittesting::TestThread worker([] { throw std::runtime_error("lost the file"); });
    worker.join();
}
