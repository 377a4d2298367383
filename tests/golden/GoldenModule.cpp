// The test module of the golden transcripts: one suite for each outcome the console must show.
// Failure messages carry line numbers of this file: after editing it, rewrite the expected files with
// ZUV_GOLDEN_UPDATE=1 ctest -L golden and review their diff.
#include <stdexcept>
#include <string>

#include <zuvunittesting/zuvunittesting.h>

namespace {

using zuvunittesting::Test;
using zuvunittesting::TestCaseBase;
using zuvunittesting::TestContext;
using zuvunittesting::TestFunction;
using zuvunittesting::TestSuite;

zuvcore::UTF16String Text(const std::string& utf8) {
    return zuvcore::utility::UTF8to16(utf8.data(), utf8.size(), nullptr);
}

void Pass() {}
void FailCheck() {
    ZUV_CHECK_EQUAL(2 + 2, 5);
}
void FailPlain() {
    zuvunittesting::ThrowTestFailure("plain failure", "GoldenModule.cpp", 7, "FailPlain");
}
void ThrowError() {
    throw zuvunittesting::TestError();
}
void ThrowInt() {
    throw 42;
}
void ThrowStd() {
    throw std::runtime_error("standard exception");
}

// Writes to the run's stream itself, between its "Running:" line and its record.
class Chatty : public TestCaseBase {
public:
    Chatty() : TestCaseBase(Text("Chatty")) {}
    void RunTest(TestContext& context) override {
        context.TraceOut() << "Test: fake header written by the body" << zuvunittesting::LineEnd;
    }
};

// Asks the run to stop, and passes.
class Stopper : public TestCaseBase {
public:
    Stopper() : TestCaseBase(Text("Stopper")) {}
    void RunTest(TestContext& context) override { context.Stop(); }
};

TestSuite* Suite(const char* name, std::initializer_list<Test*> children) {
    auto* suite = new TestSuite(name);
    for (Test* child : children) {
        suite->AddTest(child);
    }
    return suite;
}

Test* Case(const std::string& name, zuvunittesting::TestFunctionPointer function) {
    return new TestFunction(Text(name), function);
}

Test* CreateListing() {
    return Suite("Listing", {Case("A", &Pass), Suite("Inner", {Case("B", &Pass), Case("C", &Pass)}), new Chatty(),
                             Case("A", &Pass)});
}
Test* CreateListingExtra() {
    return Suite("ListingExtra", {Case("D", &Pass)});
}
Test* CreateOutcomes() {
    return Suite("Outcomes", {Case("Pass", &Pass), Case("FailCheck", &FailCheck), Case("FailPlain", &FailPlain),
                              Case("AfterFailures", &Pass)});
}
Test* CreateErrors() {
    return Suite("Errors", {Case("Before", &Pass), Suite("Deep", {Case("Error", &ThrowError), Case("After", &Pass)}),
                            Case("NeverRuns", &Pass)});
}
Test* CreateUnknown() {
    return Suite("Unknown", {Case("Int", &ThrowInt), Case("NeverRuns", &Pass)});
}
Test* CreateStandard() {
    return Suite("Standard", {Case("Std", &ThrowStd)});
}
Test* CreateStopping() {
    return Suite("Stopping", {new Stopper(), Case("NeverRuns", &Pass)});
}
Test* CreateUnicode() {
    auto* suite = new TestSuite("Unicode");
    // A BMP letter and a character outside the BMP (a surrogate pair in UTF-16).
    suite->AddTest(
        Case("Gr\xC3\xB6\xC3\x9F"
             "e",
             &Pass));
    suite->AddTest(Case("Smile\xF0\x9F\x98\x80", &FailCheck));
    return suite;
}

// Makes the next suite check fail once, so that the walk raises the core library's contract error.
bool FailOnce(const void*, std::size_t, bool) {
    zuvcore::debug::SetContractHooks(zuvcore::debug::ContractHooks{});
    return false;
}
void BreakContract() {
    zuvcore::debug::ContractHooks hooks;
    hooks.isValidAddressRange = &FailOnce;
    zuvcore::debug::SetContractHooks(hooks);
}
Test* CreateContract() {
    return Suite("Contract", {Case("Breaks", &BreakContract), Case("Next", &Pass)});
}

}  // namespace

// Registered under another name than the suite's own, which installs it last.
ZUV_REGISTER_TEST("ZContract", &CreateContract);
ZUV_REGISTER_TEST("Listing", &CreateListing);
ZUV_REGISTER_TEST("ListingExtra", &CreateListingExtra);
ZUV_REGISTER_TEST("Outcomes", &CreateOutcomes);
ZUV_REGISTER_TEST("Errors", &CreateErrors);
ZUV_REGISTER_TEST("Unknown", &CreateUnknown);
ZUV_REGISTER_TEST("Standard", &CreateStandard);
ZUV_REGISTER_TEST("Stopping", &CreateStopping);
ZUV_REGISTER_TEST("Unicode", &CreateUnicode);

ZUV_TEST(Macros, Equal) {
    ZUV_CHECK_EQUAL(std::string("a"), std::string("a"));
}
ZUV_TEST(Macros, Fail) {
    ZUV_FAIL("explicit failure");
}
