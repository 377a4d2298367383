// TestLister: writes the display name of every selected test case of a walk.
#include "TestLister.h"

#include <zuvunittesting/LineEnd.h>

#include "TestSelection.h"

namespace zuvunittesting {

TestLister::TestLister(TestContext& inContext, internal::TestSelection* inSelection)
    : context(inContext), selection(inSelection) {}

TestLister::~TestLister() = default;

bool TestLister::EnterSuite(TestSuite& inTestSuite) {
    TestQualifier::EnterSuite(inTestSuite);
    return true;
}

bool TestLister::VisitTestCase(TestCaseBase& testCase) {
    const UTF16String& name = internal::NameOf(testCase);
    const UTF16String testPath = TestPathOf(name);
    if (selection != nullptr ? selection->Includes(context, testPath) : context.IncludesTest(testPath)) {
        zuvcore::UTF16OutputStream& out = context.TraceOut();
        if (out.width() == 0) {
            // Without a field width a formatted insertion is a plain write.
            WriteDisplayName(out, name);
            out << LineEnd;
        } else {
            out << RelativePath() << name << LineEnd;
        }
    }
    return true;
}

bool TestLister::LeaveSuite(TestSuite& inTestSuite) {
    TestQualifier::LeaveSuite(inTestSuite);
    return true;
}

}  // namespace zuvunittesting
