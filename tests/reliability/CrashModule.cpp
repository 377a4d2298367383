// A test module whose bodies crash the process, for the console's output up to a crash.
#include <csignal>
#include <string>

#include <zuvunittesting/zuvunittesting.h>

namespace {

using zuvunittesting::Test;
using zuvunittesting::TestCaseBase;
using zuvunittesting::TestContext;
using zuvunittesting::TestFunction;
using zuvunittesting::TestSuite;

zuvcore::UTF16String Name(const char* text) {
    return zuvcore::utility::AsciiToUTF16(text, std::char_traits<char>::length(text));
}

// The undefined-behaviour checks would report the store and end the program themselves; the point
// here is the processor's fault.
__attribute__((no_sanitize("undefined"))) void DereferenceNull() {
    volatile int* volatile pointer = nullptr;
    *pointer = 1;
}

void RaiseSegmentationFault() {
    std::raise(SIGSEGV);
}

void Passes() {}

// Writes one line to the run's stream, then crashes.
class Crashes : public TestCaseBase {
public:
    explicit Crashes(void (*crash)()) : TestCaseBase(Name("Crashes")), crash_(crash) {}
    void RunTest(TestContext& context) override {
        context.TraceOut() << "the body's last line before the crash" << zuvunittesting::LineEnd;
        crash_();
    }

private:
    void (*crash_)();
};

Test* MakeSuite(const char* name, void (*crash)()) {
    auto* suite = new TestSuite(name);
    suite->AddTest(new TestFunction(Name("Passes"), &Passes));
    suite->AddTest(new Crashes(crash));
    suite->AddTest(new TestFunction(Name("NeverRuns"), &Passes));
    return suite;
}

Test* MakeNullDereference() {
    return MakeSuite("NullDereference", &DereferenceNull);
}
Test* MakeRaisedSignal() {
    return MakeSuite("RaisedSignal", &RaiseSegmentationFault);
}

}  // namespace

ZUV_REGISTER_TEST("NullDereference", &MakeNullDereference);
ZUV_REGISTER_TEST("RaisedSignal", &MakeRaisedSignal);
