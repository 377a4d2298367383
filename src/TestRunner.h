// The visitor that runs the selected test cases, timing, logging and counting each.
#ifndef ZUVUNITTESTING_SRC_TESTRUNNER_H
#define ZUVUNITTESTING_SRC_TESTRUNNER_H

#include <map>
#include <vector>

#include <zuvunittesting/TestContext.h>

#include "TestQualifier.h"
#include "TestRecord.h"

namespace zuvunittesting {

namespace internal {
class TestSelection;
}  // namespace internal

// Orders full test paths exactly as UTF16String::compare does, code unit by code unit and then by
// length, but passes over the long prefix that paths of one suite share several units at a time.
struct TestPathLess {
    bool operator()(const UTF16String& left, const UTF16String& right) const noexcept;
};

// Runs each selected test case under a record and a timer, sorts the outcome into passed, failed or
// failed with the run stopped, and prints the record in a verbose run. Once the context says stop,
// every visit answers false. Does not own the context; owns its records until it is destroyed.
class TestRunner : public TestQualifier {
public:
    // Keeps the address of the context, which must outlive the runner, and of the selection that
    // decides which cases run (not owned; null for the context's own selection by path). When the
    // driver or a listener listens, the runner tells them the run's events as they happen.
    explicit TestRunner(TestContext& context, internal::TestSelection* selection = nullptr);
    // Destroys every record of the run.
    ~TestRunner() override;

    // Extends the path; answers false once the run should stop.
    bool EnterSuite(TestSuite& suite) override;
    // Runs the case if the context selects its full test path; answers false once the run should stop.
    // Exceptions of the test body end here; others (the contract error, std::bad_alloc) pass.
    bool VisitTestCase(TestCaseBase& testCase) override;
    // Shortens the path; answers false once the run should stop.
    bool LeaveSuite(TestSuite& suite) override;

    using RecordMap = std::map<UTF16String, TestRecord, TestPathLess>;

    // The records of this run, by full test path.
    const RecordMap& GetRecords() const { return records; }

private:
    // Runs one selected case under a fresh record stored for testPath, its full test path, which the
    // record takes over.
    void RunTestCase(TestCaseBase& testCase, UTF16String&& testPath);

    // A suite that the walk is inside, and whether its start has been told to the listeners.
    struct OpenSuite {
        UTF16String path;
        bool started;
    };
    // Tells the listeners of the start of every open suite not started yet, outermost first.
    void StartOpenSuites();

    RecordMap records;
    TestContext* context;
    internal::TestSelection* selection;
    // Whether the run's events are told; fixed for the walk.
    bool events;
    std::vector<OpenSuite> openSuites;
};

}  // namespace zuvunittesting

#endif
