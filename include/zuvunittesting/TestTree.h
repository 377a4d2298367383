// The nodes of the test tree: the abstract node, test cases, test functions and suites.
#ifndef ZUVUNITTESTING_TESTTREE_H
#define ZUVUNITTESTING_TESTTREE_H

#include <string>
#include <utility>
#include <vector>

#include <zuvcore/UTF16String.h>

#include <zuvunittesting/Export.h>

namespace zuvunittesting {

using zuvcore::UTF16String;

class Test;
class TestContext;
class TestVisitor;

namespace internal {
// The node's name itself, without the copy GetName makes; valid while the node lives. A free function,
// so that derived test classes do not find another member name in their scope.
inline const UTF16String& NameOf(const Test& test) noexcept;
}  // namespace internal

// A node of the test tree: a name and the entry point of visitors. Created only as the base part of
// a test case or a suite.
class ZUVUNITTESTING_API Test {
public:
    virtual ~Test();

    // Lets the visitor walk this node (and, for a suite, its subtree); returns what the walk answers.
    virtual bool Accept(TestVisitor& visitor) = 0;

    // A copy of the node's name.
    UTF16String GetName() const;

protected:
    explicit Test(const UTF16String& name);
    // Takes over the name's storage.
    explicit Test(UTF16String&& name) noexcept;
    Test(const Test& other);
    Test& operator=(const Test& other);

private:
    friend const UTF16String& internal::NameOf(const Test& test) noexcept;

    UTF16String name_;
};

inline const UTF16String& internal::NameOf(const Test& test) noexcept {
    return test.name_;
}

// A test case: a leaf of the tree whose body is RunTest. Test modules derive their cases from it.
class ZUVUNITTESTING_API TestCaseBase : public Test {
public:
    // Copies the name into the node.
    explicit TestCaseBase(const UTF16String& name);
    // Takes over the name's storage, sparing a copy when the name was built for this node.
    explicit TestCaseBase(UTF16String&& name) noexcept;
    TestCaseBase(const TestCaseBase& other);
    TestCaseBase& operator=(const TestCaseBase& other);
    ~TestCaseBase() override;

    // Calls visitor.VisitTestCase(*this) and returns its result.
    bool Accept(TestVisitor& visitor) override;

    // The body of the test. It reports a failed check by throwing TestFailure (see ThrowTestFailure)
    // and an error that should end the run by throwing TestError.
    virtual void RunTest(TestContext& context) = 0;
};

// A plain function without arguments or result, run as a test body.
using TestFunctionPointer = void (*)();

// A test case that runs a plain function. The context is not passed on to the function.
class TestFunction : public TestCaseBase {
public:
    TestFunction(const UTF16String& name, TestFunctionPointer function) : TestCaseBase(name), function_(function) {}
    TestFunction(UTF16String&& name, TestFunctionPointer function) noexcept
        : TestCaseBase(std::move(name)), function_(function) {}
    ~TestFunction() override {}

    // Calls the function; whatever it throws leaves RunTest unchanged.
    void RunTest(TestContext&) override { function_(); }

private:
    TestFunctionPointer function_;
};

// An inner node of the tree: an ordered list of children that the suite owns and deletes, first to
// last, when it is deleted. Not copyable.
class ZUVUNITTESTING_API TestSuite : public Test {
public:
    // Names the suite with the characters of name up to its first NUL, one code unit per byte.
    explicit TestSuite(const std::string& name);
    // Names the suite with the given text, every code unit kept (for names that are not ASCII).
    explicit TestSuite(const UTF16String& name);
    TestSuite(const TestSuite&) = delete;
    TestSuite& operator=(const TestSuite&) = delete;
    // Deletes the children, first to last.
    ~TestSuite() override;

    // Walks the suite: EnterSuite; the children in order, only if EnterSuite answered true, until one
    // answers false; then LeaveSuite in every case, whose result is returned.
    bool Accept(TestVisitor& visitor) override;

    // Appends test to the children; the suite owns it from then on. Throws std::invalid_argument for
    // null, and std::bad_alloc or std::length_error when the list cannot grow; the node then stays
    // with the caller.
    void AddTest(Test* test);

    // The children, in the order in which they were added.
    const std::vector<Test*>& GetChildren() const { return children_; }

private:
    // The driver empties its root suite when a host rebuilds the tree (TestDriver::ClearTree).
    friend class TestDriver;

    std::vector<Test*> children_;
};

}  // namespace zuvunittesting

#endif
