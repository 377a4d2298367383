// TestLister: writes the display name of every selected test case of a walk.
#include "selection/TestLister.h"

#include <zuvunittesting/LineEnd.h>
#include <zuvunittesting/Listing.h>

#include "selection/TestSelection.h"
#include "tree/TestMarks.h"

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

namespace {

// " [tags]" when the case has tags, then " (disabled)" when it is disabled.
void WriteMarks(zuvcore::UTF16OutputStream& out, const UTF16String& testPath) {
    if (internal::HasTestTags()) {
        if (const UTF16String* tags = internal::TestTagsOf(testPath)) {
            out << UTF16String(u" ") << *tags;
        }
    }
    if (internal::IsDisabledPath(testPath)) {
        out << UTF16String(u" (disabled)");
    }
}

}  // namespace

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
            if (marks) {
                WriteMarks(out, testPath);
            }
            out << LineEnd;
        } else {
            out << RelativePath() << name;
            if (marks) {
                WriteMarks(out, testPath);
            }
            out << LineEnd;
        }
    }
    return true;
}

bool TestLister::LeaveSuite(TestSuite& inTestSuite) {
    TestQualifier::LeaveSuite(inTestSuite);
    return true;
}

}  // namespace zuvunittesting
