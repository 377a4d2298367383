// Base of the visitors that keep the qualified path of the suite being visited.
#ifndef ZUVUNITTESTING_SRC_TREE_TESTQUALIFIER_H
#define ZUVUNITTESTING_SRC_TREE_TESTQUALIFIER_H

#include <zuvcore/UTF16Stream.h>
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
    // The full test path of a case named name here: path followed by the name.
    UTF16String TestPathOf(const UTF16String& name) const;
    // Writes the display name of a case named name here (RelativePath() then the name) as plain
    // writes, without copying the relative path; the same text as inserting both while out has no
    // field width.
    void WriteDisplayName(zuvcore::UTF16OutputStream& out, const UTF16String& name) const;
    // Where RelativePath() begins within path.
    UTF16String::size_type RelativePathStart() const;

    UTF16String path;
};

}  // namespace zuvunittesting

#endif
