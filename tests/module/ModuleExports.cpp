// A test module outside the library: it derives from the exported classes, builds a tree and walks it,
// linked only against the shared libraries.
#include <cstdio>
#include <string>

#include <zuvunittesting/zuvunittesting.h>

namespace {

using zuvunittesting::TestCaseBase;
using zuvunittesting::TestContext;
using zuvunittesting::TestSuite;

// Failed expectations add up here instead of stopping the run, and main turns the total into the
// exit status.
int failures = 0;

void Expect(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "module_exports: %s\n", what);
        ++failures;
    }
}

// A case with state of its own.
class CountingCase : public TestCaseBase {
public:
    CountingCase(const zuvcore::UTF16String& name, int* runs) : TestCaseBase(name), runs_(runs) {}
    void RunTest(TestContext&) override { ++*runs_; }

private:
    // Not owned: it points at a counter in main, which several cases share and which must outlive
    // them.
    int* runs_;
};

// Records the walk as text: "+suite", "case", "-suite".
class RecordingVisitor : public zuvunittesting::TestVisitor {
public:
    std::string walk;
    bool EnterSuite(TestSuite& suite) override {
        walk += "+" + Narrow(suite.GetName()) + " ";
        return TestVisitor::EnterSuite(suite);
    }
    bool VisitTestCase(TestCaseBase& testCase) override {
        walk += Narrow(testCase.GetName()) + " ";
        // The visitor runs the case itself, with a fresh context for each one, so the recorded
        // order is also the order of running.
        TestContext context;
        testCase.RunTest(context);
        return true;
    }
    bool LeaveSuite(TestSuite& suite) override {
        walk += "-" + Narrow(suite.GetName()) + " ";
        return TestVisitor::LeaveSuite(suite);
    }

private:
    // Copies each UTF-16 unit into one char, which keeps the text only for ASCII names such as
    // those main uses.
    static std::string Narrow(const zuvcore::UTF16String& text) { return std::string(text.begin(), text.end()); }
};

void SetFlag() {}

}  // namespace

int main() {
    using zuvcore::utility::AsciiToUTF16;
    int runs = 0;
    {
        // The inner block destroys root before the exit status is worked out, and while the
        // counter that the cases point to is still alive.
        TestSuite root("root");
        auto* math = new TestSuite("Math");
        math->AddTest(new CountingCase(AsciiToUTF16("Add", 3), &runs));
        math->AddTest(new zuvunittesting::TestFunction(AsciiToUTF16("Flag", 4), &SetFlag));
        root.AddTest(math);
        root.AddTest(new CountingCase(AsciiToUTF16("Top", 3), &runs));

        RecordingVisitor visitor;
        root.Accept(visitor);
        // Math's two cases stand between its enter and leave marks, and each entry ends in a
        // space, the last one too. On a mismatch the walk itself is printed as the message.
        Expect(visitor.walk == "+root +Math Add Flag -Math Top -root ", visitor.walk.c_str());
        // Add and Top each raise the shared counter; Flag calls SetFlag, which leaves it alone, so
        // three cases give 2.
        Expect(runs == 2, "both counting cases ran");

        bool caught = false;
        try {
            zuvunittesting::ThrowTestFailure("x == 1", "ModuleExports.cpp", 7, "main");
        } catch (const zuvunittesting::TestFailure& failure) {
            // The expected text is built from the four arguments of the throw; 56 is its length
            // without the terminating null, so changing an argument means counting again.
            caught = zuvcore::UTF16String(failure.GetMessage()) ==
                     AsciiToUTF16("x == 1; file: ModuleExports.cpp; line: 7; function: main", 56);
        }
        Expect(caught, "a TestFailure thrown by the library is caught in the module with its message");
    }
    if (failures == 0) {
        std::printf("module_exports: the exported classes are enough for a test module\n");
    }
    return failures == 0 ? 0 : 1;
}
