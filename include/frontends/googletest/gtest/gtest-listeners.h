// GoogleTest's listener interface for a front-end module: TestEventListener and
// EmptyTestEventListener, the list of listeners (UnitTest::GetInstance()->listeners()) and UnitTest's
// view of the latest run, all fed by our run's events.
//
// Each run (test.run, test.filter, ...) is one program run for the listeners: OnTestProgramStart,
// OnTestIterationStart (iteration 0) and the environments' set-up events when it starts, the
// tear-down, OnTestIterationEnd and OnTestProgramEnd when it ends. A check that fails in a listener's
// event of a test (OnTestSuiteStart at its first test, OnTestStart, OnTestEnd) counts for that test. The listeners
// hear every test of the run, from whichever module it comes. The console's own output stays: the
// default result printer is a stand-in that prints nothing, which one may release and delete.
#ifndef ZUVUNITTESTING_FRONTENDS_GOOGLETEST_GTEST_GTEST_LISTENERS_H
#define ZUVUNITTESTING_FRONTENDS_GOOGLETEST_GTEST_GTEST_LISTENERS_H

#include <memory>
#include <string>
#include <vector>

#include <gtest/internal/gtest-listener-results.h>

namespace testing {

class UnitTest;

// Receives GoogleTest's events. Start events go to the listeners in the order they were appended,
// end events in the reverse order. Every function must be overridden; EmptyTestEventListener does
// nothing in each, for a listener that needs only a few.
class TestEventListener {
public:
    virtual ~TestEventListener() = default;

    // The run as a whole, in the order told: the start of the program and of its one iteration and
    // the set-up of the environments; after the last test, their tear-down and the ends.
    virtual void OnTestProgramStart(const UnitTest& unit_test) = 0;
    virtual void OnTestIterationStart(const UnitTest& unit_test, int iteration) = 0;
    virtual void OnEnvironmentsSetUpStart(const UnitTest& unit_test) = 0;
    virtual void OnEnvironmentsSetUpEnd(const UnitTest& unit_test) = 0;
    virtual void OnEnvironmentsTearDownStart(const UnitTest& unit_test) = 0;
    virtual void OnEnvironmentsTearDownEnd(const UnitTest& unit_test) = 0;
    virtual void OnTestIterationEnd(const UnitTest& unit_test, int iteration) = 0;
    virtual void OnTestProgramEnd(const UnitTest& unit_test) = 0;

    // A suite: at its first selected test, and after its last. The TestCase events carry the older
    // names and are told right after their TestSuite twins.
    virtual void OnTestSuiteStart(const TestSuite&) {}
    virtual void OnTestCaseStart(const TestCase&) {}
    virtual void OnTestSuiteEnd(const TestSuite&) {}
    virtual void OnTestCaseEnd(const TestCase&) {}

    // A test: its start, each failed check or skip (on the thread that made it), its end. A disabled
    // test that the run selected and did not run is told at the end of the run, after the last
    // suite's end, before the tear-down events.
    virtual void OnTestStart(const TestInfo& test_info) = 0;
    virtual void OnTestPartResult(const TestPartResult& test_part_result) = 0;
    virtual void OnTestEnd(const TestInfo& test_info) = 0;
    virtual void OnTestDisabled(const TestInfo&) {}
};

// A listener that does nothing in any event: derive from it to override only those one needs.
class EmptyTestEventListener : public TestEventListener {
public:
    void OnTestProgramStart(const UnitTest&) override {}
    void OnTestIterationStart(const UnitTest&, int) override {}
    void OnEnvironmentsSetUpStart(const UnitTest&) override {}
    void OnEnvironmentsSetUpEnd(const UnitTest&) override {}
    void OnEnvironmentsTearDownStart(const UnitTest&) override {}
    void OnEnvironmentsTearDownEnd(const UnitTest&) override {}
    void OnTestIterationEnd(const UnitTest&, int) override {}
    void OnTestProgramEnd(const UnitTest&) override {}
    void OnTestStart(const TestInfo&) override {}
    void OnTestPartResult(const TestPartResult&) override {}
    void OnTestEnd(const TestInfo&) override {}
};

// The listeners of the module, which owns them: Append takes ownership, Release gives it back.
// Appending or releasing during an event takes effect from the next event on.
class TestEventListeners {
public:
    TestEventListeners();
    TestEventListeners(const TestEventListeners&) = delete;
    TestEventListeners& operator=(const TestEventListeners&) = delete;
    // Deletes the listeners still in the list.
    ~TestEventListeners();

    // Adds listener (not null) at the end of the list and owns it from now on.
    void Append(TestEventListener* listener);
    // Takes listener out of the list and gives its ownership to the caller; null when it is not in
    // the list.
    TestEventListener* Release(TestEventListener* listener);
    // The stand-ins for GoogleTest's console printer and XML writer (the console prints and writes
    // the reports itself): listeners that do nothing, until released (then null).
    TestEventListener* default_result_printer() const { return printer_; }
    TestEventListener* default_xml_generator() const { return xml_; }

private:
    friend class internal::ListenerBridge;

    std::vector<TestEventListener*> listeners_;
    TestEventListener* printer_;
    TestEventListener* xml_;
};

// The module's view of the tests: its listeners, the running test and the latest run's suites,
// tests and counts (from the start of a run until the next one starts). Created when first used;
// lives as long as the module.
class UnitTest {
public:
    UnitTest(const UnitTest&) = delete;
    UnitTest& operator=(const UnitTest&) = delete;

    // The one instance of the module.
    static UnitTest* GetInstance();

    TestEventListeners& listeners() { return listeners_; }
    // The working directory when the module was loaded.
    const char* original_working_dir() const { return workingDir_.c_str(); }
    // The suite and the test that are running, or null between tests.
    const TestSuite* current_test_suite() const;
    const TestCase* current_test_case() const { return current_test_suite(); }
    const TestInfo* current_test_info() const;
    // The seed of a shuffled run, else 0.
    int random_seed() const { return seed_; }

    int successful_test_suite_count() const;
    int failed_test_suite_count() const;
    int total_test_suite_count() const { return static_cast<int>(suites_.size()); }
    int test_suite_to_run_count() const;
    int successful_test_case_count() const { return successful_test_suite_count(); }
    int failed_test_case_count() const { return failed_test_suite_count(); }
    int total_test_case_count() const { return total_test_suite_count(); }
    int test_case_to_run_count() const { return test_suite_to_run_count(); }
    int successful_test_count() const;
    int skipped_test_count() const;
    int failed_test_count() const;
    int reportable_disabled_test_count() const { return disabled_test_count(); }
    int disabled_test_count() const;
    int reportable_test_count() const { return total_test_count(); }
    int total_test_count() const;
    int test_to_run_count() const;
    // Milliseconds since the epoch when the run started, and the sum of its tests' times.
    TimeInMillis start_timestamp() const { return start_; }
    TimeInMillis elapsed_time() const { return elapsed_; }
    // Whether every suite passed (and nothing failed outside a test).
    bool Passed() const { return !Failed(); }
    bool Failed() const { return failed_test_suite_count() > 0 || adHoc_.Failed(); }
    // The i-th suite (0-based) in the order the run met them, or null.
    const TestSuite* GetTestSuite(int i) const;
    const TestCase* GetTestCase(int i) const { return GetTestSuite(i); }
    // Results that belong to no test (none are kept here).
    const TestResult& ad_hoc_test_result() const { return adHoc_; }

private:
    friend class internal::ListenerBridge;
    UnitTest();
    ~UnitTest();

    TestEventListeners listeners_;
    std::string workingDir_;
    std::vector<std::unique_ptr<TestSuite>> suites_;
    TestSuite* currentSuite_ = nullptr;
    TestInfo* currentTest_ = nullptr;
    int seed_ = 0;
    TimeInMillis start_ = 0;
    TimeInMillis elapsed_ = 0;
    TestResult adHoc_;
};

namespace internal {
// What the test forms know of a test and the run's events do not: the type of a typed test, the
// parameter of a value-parameterised one (as text; null for none) and where it is defined. Keyed by
// the test's GoogleTest name "Suite.Name"; called when the test is registered.
void DescribeTest(const char* suite, const char* name, const char* typeParam, const char* valueParam, const char* file,
                  int line);
}  // namespace internal

}  // namespace testing

#endif
