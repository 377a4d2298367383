// Base of the visitors that keep the qualified path of the suite being visited.
#ifndef ZUVUNITTESTING_SRC_TESTQUALIFIER_H
#define ZUVUNITTESTING_SRC_TESTQUALIFIER_H

#include <zuvcore/UTF16String.h>
#include <zuvunittesting/TestTree.h>
#include <zuvunittesting/TestVisitor.h>

namespace zuvunittesting {

// The path separator ".", built when the library is loaded.
extern const UTF16String kPathSeparator;

// Keeps in path the names of the suites from the root down to the one being visited, each followed
// by the separator ("root.Math."). EnterSuite and LeaveSuite check that their argument is a valid
// object and raise the core library's contract error otherwise, leaving path unchanged.
class TestQualifier : public TestVisitor {
public:
    // Starts outside every suite, with an empty path.
    TestQualifier();
    ~TestQualifier() override;

    // Appends the suite's name and the separator to path; answers true.
    bool EnterSuite(TestSuite& inTestSuite) override;
    // Removes what EnterSuite appended for the suite (clears path when it holds less); answers true.
    bool LeaveSuite(TestSuite& inTestSuite) override;

    // path after its first separator: "Math." inside root.Math.; empty directly under the root.
    UTF16String RelativePath() const;

protected:
    // Where RelativePath begins within path (path.size() when it is empty), for writers that print it
    // straight from path instead of copying it.
    UTF16String::size_type RelativePathOffset() const;

    UTF16String path;
};

}  // namespace zuvunittesting

#endif
