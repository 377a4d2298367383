// The visitor that runs the selected test cases, timing, logging and counting each.
#ifndef ZUVUNITTESTING_SRC_TESTRUNNER_H
#define ZUVUNITTESTING_SRC_TESTRUNNER_H

#include <map>

#include <zuvunittesting/TestContext.h>

#include "TestQualifier.h"
#include "TestRecord.h"

namespace zuvunittesting {

// Runs each selected test case under a record and a timer, sorts the outcome into passed, failed or
// failed with the run stopped, and prints the record in a verbose run. Once the context says stop,
// every visit answers false. Does not own the context; owns its records until it is destroyed.
class TestRunner : public TestQualifier {
public:
    explicit TestRunner(TestContext& context);
    ~TestRunner() override;

    bool EnterSuite(TestSuite& suite) override;
    bool VisitTestCase(TestCaseBase& testCase) override;
    bool LeaveSuite(TestSuite& suite) override;

    // The records of this run, by full test path.
    const std::map<UTF16String, TestRecord>& GetRecords() const { return records; }

private:
    void RunTestCase(TestCaseBase& testCase);

    std::map<UTF16String, TestRecord> records;
    TestContext* context;
};

}  // namespace zuvunittesting

#endif
