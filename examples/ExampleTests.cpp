// An example test module: the ways a module defines tests, with passing and failing ones.
#include <stdexcept>
#include <string>
#include <vector>

#include <zuvunittesting/zuvunittesting.h>

namespace {

using zuvcore::utility::AsciiToUTF16;
using zuvunittesting::TestCaseBase;
using zuvunittesting::TestContext;
using zuvunittesting::TestFunction;
using zuvunittesting::TestSuite;

zuvcore::UTF16String Name(const char* text) {
    return AsciiToUTF16(text, std::char_traits<char>::length(text));
}

// --- Test functions in suites declared with ZUV_TEST -------------------------------------------

int Add(int a, int b) {
    return a + b;
}

ZUV_TEST(Arithmetic, Addition) {
    ZUV_CHECK_EQUAL(Add(2, 2), 4);
    ZUV_CHECK(Add(-1, 1) == 0);
}

ZUV_TEST(Arithmetic, Overflow) {
    // A check that fails on purpose, to show how a failure is reported.
    ZUV_CHECK_EQUAL(Add(2, 2), 5);
}

ZUV_TEST(Text, Concatenation) {
    std::string text = "zuv";
    text += "unittesting";
    ZUV_CHECK_EQUAL(text, std::string("zuvunittesting"));
}

// --- A test case with state of its own, in a suite built by a factory --------------------------

// Pushes and pops a stack a given number of times; the count is part of the case.
class StackCase : public TestCaseBase {
public:
    StackCase(const char* name, int depth) : TestCaseBase(Name(name)), depth_(depth) {}

    void RunTest(TestContext& context) override {
        std::vector<int> stack;
        for (int i = 0; i < depth_; ++i) {
            stack.push_back(i);
        }
        ZUV_CHECK_EQUAL(static_cast<int>(stack.size()), depth_);
        // A body may write to the run's stream; its text appears before the test's record.
        context.TraceOut() << "    pushed " << depth_ << " values" << zuvunittesting::LineEnd;
        while (!stack.empty()) {
            stack.pop_back();
        }
        ZUV_CHECK(stack.empty());
    }

private:
    int depth_;
};

void ParseNumber() {
    std::size_t used = 0;
    ZUV_CHECK_EQUAL(std::stoi("42", &used), 42);
    ZUV_CHECK_EQUAL(used, std::size_t{2});
}

void MissingResource() {
    // An error that makes every further test pointless: the run stops here.
    throw zuvunittesting::TestError();
}

// Builds a suite with nested suites by hand.
zuvunittesting::Test* CreateContainers() {
    auto* containers = new TestSuite("Containers");
    auto* stack = new TestSuite("Stack");
    stack->AddTest(new StackCase("Shallow", 3));
    stack->AddTest(new StackCase("Deep", 10000));
    containers->AddTest(stack);
    containers->AddTest(new TestFunction(Name("ParseNumber"), &ParseNumber));
    return containers;
}

// Runs last (registered names are installed in order): it stops the run.
zuvunittesting::Test* CreateZFinal() {
    auto* suite = new TestSuite("ZFinal");
    suite->AddTest(new TestFunction(Name("MissingResource"), &MissingResource));
    suite->AddTest(new TestFunction(Name("NeverRuns"), [] {}));
    return suite;
}

}  // namespace

ZUV_REGISTER_TEST("Containers", &CreateContainers);
ZUV_REGISTER_TEST("ZFinal", &CreateZFinal);
