// The visitor behind a listing: one line with the display name of each selected test case.
#ifndef ZUVUNITTESTING_SRC_TESTLISTER_H
#define ZUVUNITTESTING_SRC_TESTLISTER_H

#include <zuvunittesting/TestContext.h>

#include "TestQualifier.h"

namespace zuvunittesting {

// Lists the selected test cases of a walk on the context's trace stream. Does not own the context.
class TestLister : public TestQualifier {
public:
    explicit TestLister(TestContext& context);
    ~TestLister() override;

    bool EnterSuite(TestSuite& inTestSuite) override;
    bool VisitTestCase(TestCaseBase& testCase) override;
    bool LeaveSuite(TestSuite& inTestSuite) override;

private:
    TestContext& context;
};

}  // namespace zuvunittesting

#endif
