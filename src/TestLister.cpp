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
    const UTF16String& name = internal::NameOf(testCase);
    UTF16String testPath;
    testPath.reserve(path.size() + name.size());
    testPath.append(path).append(name);

    if (context.IncludesTest(testPath)) {
        zuvcore::UTF16OutputStream& out = context.TraceOut();
        if (out.width() == 0) {
            // Without a field width a formatted insertion is a plain write, so the display name goes
            // out straight from path and name, without a copy of the relative path.
            const UTF16String::size_type relative = RelativePathOffset();
            out.write(path.data() + relative, path.size() - relative);
            out.write(name.data(), name.size());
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
