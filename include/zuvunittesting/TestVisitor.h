// The visitor interface by which every walk of the test tree runs.
#ifndef ZUVUNITTESTING_TESTVISITOR_H
#define ZUVUNITTESTING_TESTVISITOR_H

#include <zuvunittesting/Export.h>

namespace zuvunittesting {

class TestCaseBase;
class TestSuite;

// A walk over the test tree. The tree decides the order (TestSuite::Accept); the answers decide how
// far the walk goes: false from EnterSuite skips the suite's children, false from VisitTestCase or
// LeaveSuite skips the remaining siblings.
class ZUVUNITTESTING_API TestVisitor {
public:
    virtual ~TestVisitor();

    // Called before a suite's children; the base answers true.
    virtual bool EnterSuite(TestSuite& suite);
    // Called for each test case the walk reaches.
    virtual bool VisitTestCase(TestCaseBase& testCase) = 0;
    // Called after a suite's children, also when they were skipped; the base answers true.
    virtual bool LeaveSuite(TestSuite& suite);

protected:
    TestVisitor() = default;
    TestVisitor(const TestVisitor&) = default;
    TestVisitor& operator=(const TestVisitor&) = default;
};

}  // namespace zuvunittesting

#endif
