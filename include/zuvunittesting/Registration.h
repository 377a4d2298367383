// Registration of tests from a test module's source files, at static initialisation.
#ifndef ZUVUNITTESTING_REGISTRATION_H
#define ZUVUNITTESTING_REGISTRATION_H

#include <cstring>
#include <memory>
#include <vector>

#include <zuvcore/TextConversion.h>

#include "zuvunittesting/TestRegistry.h"
#include "zuvunittesting/TestTree.h"

namespace zuvunittesting {
namespace registration {

// Registers a factory under a name when constructed and takes that registration back when destroyed,
// which for a static object is when its module is unloaded: no installation after that calls a
// factory whose code is gone. Tests already installed must have left the tree before (Terminate).
class ScopedRegistration {
public:
    ScopedRegistration(const char* name, TestFactory factory) : name_(name), factory_(factory) {
        TestRegistry::RegisterTest(zuvcore::utility::AsciiToUTF16(name, std::strlen(name)), factory);
    }
    ScopedRegistration(const ScopedRegistration&) = delete;
    ScopedRegistration& operator=(const ScopedRegistration&) = delete;
    ~ScopedRegistration() {
        try {
            TestRegistry::UnregisterTest(zuvcore::utility::AsciiToUTF16(name_, std::strlen(name_)), factory_);
        } catch (...) {
            // Out of memory while the module unloads: nothing better is left to do than to keep going.
        }
    }

private:
    const char* name_;
    TestFactory factory_;
};

// One test function of a suite declared with ZUV_TEST.
struct SuiteCase {
    const char* name;
    TestFunctionPointer function;
};

// The cases and the name of the suite identified by Tag, in the order they were declared.
template <class Tag>
struct SuiteCases {
    static std::vector<SuiteCase>& Cases() {
        static std::vector<SuiteCase> cases;
        return cases;
    }
    static const char*& Name() {
        static const char* name = nullptr;
        return name;
    }
    // The factory registered for the suite: a suite of one TestFunction per case.
    static Test* Create() {
        auto suite = std::make_unique<TestSuite>(Name());
        for (const SuiteCase& entry : Cases()) {
            auto testCase = std::make_unique<TestFunction>(
                zuvcore::utility::AsciiToUTF16(entry.name, std::strlen(entry.name)), entry.function);
            suite->AddTest(testCase.get());
            testCase.release();
        }
        return suite.release();
    }
};

// Adds a case to the suite of Tag and registers the suite's factory under the suite's name (a second
// registration of the same name changes nothing). Returns true, for use in a static initialiser.
template <class Tag>
bool AddToSuite(const char* suiteName, const char* caseName, TestFunctionPointer function) {
    SuiteCases<Tag>::Name() = suiteName;
    std::vector<SuiteCase>& cases = SuiteCases<Tag>::Cases();
    const bool first = cases.empty();
    cases.push_back(SuiteCase{caseName, function});
    // The suite's first case registers the factory; for the others that registration would change
    // nothing, and skipping it keeps the cost of a case at one push_back.
    if (first) {
        // One registration per suite, taken back when the module is unloaded.
        static const ScopedRegistration registration(suiteName, &SuiteCases<Tag>::Create);
    }
    return true;
}

}  // namespace registration
}  // namespace zuvunittesting

#define ZUVUNITTESTING_CONCAT_(a, b) a##b
#define ZUVUNITTESTING_CONCAT(a, b) ZUVUNITTESTING_CONCAT_(a, b)

// Defines a test function TestName in the suite SuiteName directly under the root, and registers the
// suite when the module is loaded:  ZUV_TEST(Math, Add) { ZUV_CHECK_EQUAL(1 + 1, 2); }
// All cases of one suite name in one module form one suite, in the order of their definition within
// a source file.
#define ZUV_TEST(SuiteName, TestName)                                                                               \
    struct ZuvSuiteTag_##SuiteName;                                                                                 \
    static void ZuvTest_##SuiteName##_##TestName();                                                                 \
    [[maybe_unused]] static const bool ZUVUNITTESTING_CONCAT(zuvRegistered_##SuiteName##_##TestName##_, __LINE__) = \
        ::zuvunittesting::registration::AddToSuite<ZuvSuiteTag_##SuiteName>(#SuiteName, #TestName,                  \
                                                                            &ZuvTest_##SuiteName##_##TestName);     \
    static void ZuvTest_##SuiteName##_##TestName()

// Registers factory (a function returning a new Test*) under name (a string literal) when the module is
// loaded, and takes the registration back when it is unloaded.
#define ZUV_REGISTER_TEST(name, factory)                                                                               \
    static const ::zuvunittesting::registration::ScopedRegistration ZUVUNITTESTING_CONCAT(zuvRegistration_, __LINE__)( \
        (name), (factory))

#endif
