// TestLister: writes the display name of every selected test case of a walk.
#include "selection/TestLister.h"

#include <zuvunittesting/LineEnd.h>
#include <zuvunittesting/Listing.h>

#include "selection/TestSelection.h"

namespace zuvunittesting {

namespace {

// Kept beside the lister, whose walk ends before its host asks.
std::size_t gLastListingCount = 0;

}  // namespace

std::size_t LastListingCount() noexcept {
    return gLastListingCount;
}

void internal::SetLastListingCount(std::size_t count) noexcept {
    gLastListingCount = count;
}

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
        ++listed;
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
