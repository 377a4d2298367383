// TestLister: writes the display name of every selected test case of a walk.
#include "TestLister.h"

#include <zuvunittesting/LineEnd.h>

namespace zuvunittesting {

TestLister::TestLister(TestContext& inContext) : context(inContext) {}

TestLister::~TestLister() = default;

bool TestLister::EnterSuite(TestSuite& inTestSuite) {
    TestQualifier::EnterSuite(inTestSuite);
    return true;
}

bool TestLister::VisitTestCase(TestCaseBase& testCase) {
    const UTF16String name = testCase.GetName();
    UTF16String testPath;
    testPath.reserve(path.size() + name.size());
    testPath.append(path).append(name);

    if (context.IncludesTest(testPath)) {
        context.TraceOut() << RelativePath() << name << LineEnd;
    }
    return true;
}

bool TestLister::LeaveSuite(TestSuite& inTestSuite) {
    TestQualifier::LeaveSuite(inTestSuite);
    return true;
}

}  // namespace zuvunittesting
