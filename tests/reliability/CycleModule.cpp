// The test module that LifecycleCycles loads and unloads: registered suites with each outcome.
#include <string>

#include <zuvunittesting/zuvunittesting.h>

namespace {

using zuvunittesting::Test;
using zuvunittesting::TestFunction;
using zuvunittesting::TestSuite;

// Registers two suites for the cycle program: Closing, where a TestError in a nested suite ends a
// full run early, and Cycle, whose failed check lets its run go on.
zuvcore::UTF16String Name(const char* text) {
    return zuvcore::utility::AsciiToUTF16(text, std::char_traits<char>::length(text));
}

void Passes() {}
void RaisesError() {
    throw zuvunittesting::TestError();
}

Test* MakeClosing() {
    auto* suite = new TestSuite("Closing");
    suite->AddTest(new TestFunction(Name("Passes"), &Passes));
    auto* inner = new TestSuite("Inner");
    inner->AddTest(new TestFunction(Name("RaisesError"), &RaisesError));
    inner->AddTest(new TestFunction(Name("NeverRuns"), &Passes));
    suite->AddTest(inner);
    return suite;
}

}  // namespace

ZUV_TEST(Cycle, Adds) {
    ZUV_CHECK_EQUAL(1 + 1, 2);
}

ZUV_TEST(Cycle, FailsCheck) {
    // The expected text in LifecycleCycles.cpp includes this message with its position in the
    // file, so moving this statement requires changing that text.
    ZUV_FAIL("the second case of a cycle fails");
}

ZUV_REGISTER_TEST("Closing", &MakeClosing);
