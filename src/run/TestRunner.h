// The visitor that runs the selected test cases, timing, logging and counting each.
#ifndef ZUVUNITTESTING_SRC_RUN_TESTRUNNER_H
#define ZUVUNITTESTING_SRC_RUN_TESTRUNNER_H

#include <cstddef>
#include <memory>
#include <vector>

#include <zuvunittesting/TestContext.h>

#include "run/TestRecord.h"
#include "tree/TestQualifier.h"

namespace zuvunittesting {

namespace internal {
class FanOut;
class RunScopes;
struct SetUpFailure;
class TestSelection;
}  // namespace internal

// Runs each selected test case under a record and a timer, sorts the outcome into passed, failed or
// failed with the run stopped, and prints the record in a verbose run. Once the context says stop,
// every visit answers false. Does not own the context; owns its records until it is destroyed.
class TestRunner : public TestQualifier {
public:
    // Keeps the address of the context, which must outlive the runner, and of the selection that
    // decides which cases run (not owned; null for the context's own selection by path). When the
    // driver or a listener listens, the runner tells them the run's events as they happen.
    // expectedTests, when known, is how many cases the walk will run: the records and the context's
    // list of passed tests are made that large at once.
    explicit TestRunner(TestContext& context, internal::TestSelection* selection = nullptr,
                        std::size_t expectedTests = 0);
    // Hands the records to the run's results if HandOverRecords has not, then destroys what is left.
    ~TestRunner() override;

    // Extends the path; answers false once the run should stop.
    bool EnterSuite(TestSuite& suite) override;
    // Runs the case if the context selects its full test path; answers false once the run should stop.
    // Exceptions of the test body end here; others (the contract error, std::bad_alloc) pass.
    bool VisitTestCase(TestCaseBase& testCase) override;
    // Shortens the path; answers false once the run should stop.
    bool LeaveSuite(TestSuite& suite) override;

    // The records of the run: one per case run, in the order they ran.
    const std::vector<TestRecord>& GetRecords() const { return records; }
    // The latest record made for the full test path, or null.
    const TestRecord* FindRecord(const UTF16String& testPath) const;
    // Moves the records over to the run's results, which have kept everything else of the tests
    // (bench/run.sh: heap per test), and leaves the runner without records. For the end of the run,
    // after its summary.
    void HandOverRecords() noexcept;
    // Takes the bodies' results from the workers of a parallel run (not owned; null to run them here),
    // which also run the suite set-ups and environments. Before the walk.
    void FanOutTo(internal::FanOut* fanOut);

private:
    // Runs one selected case under a fresh record stored for testPath, its full test path, which the
    // record takes over.
    void RunTestCase(TestCaseBase& testCase, UTF16String&& testPath);

    // A suite that the walk is inside, and whether its start has been told to the listeners.
    struct OpenSuite {
        UTF16String path;
        bool started;
    };
    // Writes "Running: ", the display name of the case and the line end.
    void WriteRunningLine(zuvcore::UTF16OutputStream& out, const UTF16String& name) const;
    // Tells the listeners of the start of every open suite not started yet, outermost first.
    void StartOpenSuites();

    // The records in the order the cases ran. A case whose full path ran before gets a fresh record
    // after the old one, which only FindRecord tells apart.
    std::vector<TestRecord> records;
    TestContext* context;
    internal::TestSelection* selection;
    // Whether the run's events are told; fixed for the walk.
    bool events;
    bool handedOver = false;
    std::vector<OpenSuite> openSuites;
    // The environments and suite hooks around the tests; null for a run without any (fixed for the
    // walk), which then pays nothing for them.
    std::unique_ptr<internal::RunScopes> scopes;
    // How many suites the walk is inside, the root included.
    std::size_t depth = 0;
    // What a failed set-up gives the case about to run in place of its body; only with scopes.
    const internal::SetUpFailure* standIn = nullptr;
    // The workers that run the bodies of a parallel run, and the number of the next case there.
    internal::FanOut* fanOut = nullptr;
    std::size_t fanOutNext = 0;
};

}  // namespace zuvunittesting

#endif
