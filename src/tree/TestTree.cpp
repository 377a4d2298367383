// The test tree's nodes: naming, the walk order of Accept and the ownership of a suite's children.
#include <zuvunittesting/TestTree.h>

#include <stdexcept>
#include <utility>

#include <zuvcore/TextConversion.h>

#include <zuvunittesting/TestVisitor.h>

namespace zuvunittesting {

Test::Test(const UTF16String& name) : name_(name) {}

Test::Test(UTF16String&& name) noexcept : name_(std::move(name)) {}

Test::Test(const Test& other) = default;

Test& Test::operator=(const Test& other) = default;

Test::~Test() = default;

UTF16String Test::GetName() const {
    return name_;
}

TestCaseBase::TestCaseBase(const UTF16String& name) : Test(name) {}

TestCaseBase::TestCaseBase(UTF16String&& name) noexcept : Test(std::move(name)) {}

TestCaseBase::TestCaseBase(const TestCaseBase& other) = default;

TestCaseBase& TestCaseBase::operator=(const TestCaseBase& other) = default;

TestCaseBase::~TestCaseBase() = default;

bool TestCaseBase::Accept(TestVisitor& visitor) {
    return visitor.VisitTestCase(*this);
}

namespace {

// The characters of name before its first NUL: a name built from a C text stops there as well.
UTF16String NarrowName(const std::string& name) {
    const std::string::size_type nul = name.find('\0');
    return zuvcore::utility::AsciiToUTF16(name.data(), nul == std::string::npos ? name.size() : nul);
}

}  // namespace

TestSuite::TestSuite(const std::string& name) : Test(NarrowName(name)) {}

TestSuite::TestSuite(const UTF16String& name) : Test(name) {}

TestSuite::~TestSuite() {
    for (Test* child : children_) {
        delete child;
    }
}

bool TestSuite::Accept(TestVisitor& visitor) {
    if (visitor.EnterSuite(*this)) {
        // Indexing rather than iterators: a test body may add nodes to a suite that is being walked.
        for (std::vector<Test*>::size_type i = 0; i < children_.size(); ++i) {
            if (!children_[i]->Accept(visitor)) {
                break;
            }
        }
    }
    return visitor.LeaveSuite(*this);
}

void TestSuite::AddTest(Test* test) {
    if (test == nullptr) {
        throw std::invalid_argument("TestSuite::AddTest: the test must not be null");
    }
    // push_back either stores the pointer or throws and leaves the vector as it was, so a failure
    // leaves the node with the caller.
    children_.push_back(test);
}

}  // namespace zuvunittesting
