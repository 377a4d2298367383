// The suites that the registration helpers build: their cases, and the node that runs one of them.
#ifndef ZUVUNITTESTING_SRC_CHECKS_HELPERSUITES_H
#define ZUVUNITTESTING_SRC_CHECKS_HELPERSUITES_H

#include <zuvunittesting/FixtureCases.h>
#include <zuvunittesting/Registration.h>
#include <zuvunittesting/TestTree.h>

namespace zuvunittesting {
namespace internal {

// A case registered with the helpers. Its body runs through the registered invoker; a standard
// exception that escapes it fails the test with the exception's type and what(), naming the case's
// place, and the run goes on. TestFailure, TestError and other exceptions pass unchanged.
class HelperCase : public TestCaseBase {
public:
    // Keeps the address of the CaseSpec: it stays valid while the case is registered, and the tree is cleared
    // before a module's cases are taken back.
    HelperCase(UTF16String&& name, const registration::CaseSpec& spec);
    ~HelperCase() override;
    void RunTest(TestContext& context) override;
    // The registration of the case: its body, source file and line.
    const registration::CaseSpec& Spec() const noexcept { return *spec_; }

private:
    const registration::CaseSpec* spec_;
    // Whether the runner knows the case's suite hooks (RunScopes.h), which it must forget with the case.
    bool hooked_ = false;
};

// The factory that the helpers register for every top-level suite name: builds, afresh, the suite of
// the name being installed, with every case registered for it, in the order of registration.
Test* BuildHelperSuite();

}  // namespace internal
}  // namespace zuvunittesting

#endif
