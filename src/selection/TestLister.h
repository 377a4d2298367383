// The visitor behind a listing: one line with the display name of each selected test case.
#ifndef ZUVUNITTESTING_SRC_SELECTION_TESTLISTER_H
#define ZUVUNITTESTING_SRC_SELECTION_TESTLISTER_H

#include <cstddef>

#include <zuvunittesting/TestContext.h>

#include "tree/TestQualifier.h"

namespace zuvunittesting {

namespace internal {
class TestSelection;
// Sets what LastListingCount answers.
void SetLastListingCount(std::size_t count) noexcept;
}  // namespace internal

// Lists the selected test cases of a walk on the context's trace stream. Does not own the context.
class TestLister : public TestQualifier {
public:
    // Keeps a reference to the context, which must outlive the lister, and the selection that decides
    // which cases are listed (not owned; null for the context's own selection by path).
    explicit TestLister(TestContext& context, internal::TestSelection* selection = nullptr);
    ~TestLister() override;

    // Extends the path; answers true, so every suite's children are visited.
    bool EnterSuite(TestSuite& inTestSuite) override;
    // Writes the case's display name and a line end if the context selects its full test path;
    // answers true.
    bool VisitTestCase(TestCaseBase& testCase) override;
    // Shortens the path; answers true.
    bool LeaveSuite(TestSuite& inTestSuite) override;

    // How many cases the walk has listed so far.
    std::size_t Listed() const { return listed; }
    // Whether each line also shows the case's tags and a disabled case's mark (test.find does).
    void ShowMarks(bool show) { marks = show; }

private:
    TestContext& context;
    internal::TestSelection* selection;
    std::size_t listed = 0;
    bool marks = false;
};

}  // namespace zuvunittesting

#endif
