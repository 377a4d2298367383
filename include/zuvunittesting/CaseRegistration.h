// Registration of test functions from a test module's source files, at static initialisation: the
// light half of Registration.h (ZUV_TEST, ZUV_TEST_IN, ZUV_TEST_CONTEXT, ZUV_REGISTER_TEST), which
// needs no standard header and no definition of the library's classes.
// IWYU pragma: private, include <zuvunittesting/TestMacros.h>
#ifndef ZUVUNITTESTING_CASEREGISTRATION_H
#define ZUVUNITTESTING_CASEREGISTRATION_H

#include <cstddef>

#include <zuvunittesting/CheckMacros.h>
#include <zuvunittesting/Export.h>

namespace zuvunittesting {

class Test;
class TestContext;
// Makes a new test node (a case or a whole suite) that belongs to no suite yet.
using TestFactory = Test* (*)();

namespace registration {

// TestRegistry::RegisterTest and UnregisterTest with a UTF-8 name; the second swallows running out
// of memory, since a module that unloads has nothing better left to do than to keep going.
ZUVUNITTESTING_API void RegisterNamedTest(const char* name, TestFactory factory);
ZUVUNITTESTING_API void UnregisterNamedTest(const char* name, TestFactory factory) noexcept;

// Registers a factory under a name (UTF-8) when constructed and takes that registration back when
// destroyed, which for a static object is when its module is unloaded: no installation after that
// calls a factory whose code is gone. Tests already installed must have left the tree before.
class ScopedRegistration {
public:
    ScopedRegistration(const char* name, TestFactory factory) : name_(name), factory_(factory) {
        RegisterNamedTest(name, factory);
    }
    ScopedRegistration(const ScopedRegistration&) = delete;
    ScopedRegistration& operator=(const ScopedRegistration&) = delete;
    ~ScopedRegistration() { UnregisterNamedTest(name_, factory_); }

private:
    const char* name_;
    TestFactory factory_;
};

// What a registered case runs: a function, or one that takes the context, and the data that its
// invoker gives meaning to.
struct CaseTarget {
    void (*function)();
    void (*contextFunction)(TestContext&);
    const void* data;
};
using Invoker = void (*)(const CaseTarget& target, TestContext& context);

// One test case for the library to build at each installation. Texts are UTF-8 and must outlive the
// registration. suitePath is the dot-separated path of the case's suite below the root
// ("Containers.Stack").
struct CaseSpec {
    const char* suitePath;
    const char* name;
    Invoker invoke;
    CaseTarget target;
    const char* file;
    long line;
};

// Cases registered together, all in one top-level suite.
struct CaseGroup {
    void* suite;
    std::size_t first;
    std::size_t count;
};

// Registers the cases, which must all lie in one top-level suite. The library registers one
// factory per top-level suite name (TestRegistry::RegisterTest); cases of one suite from several
// modules join that one suite, in the order of registration. Throws std::bad_alloc, registering none.
ZUVUNITTESTING_API CaseGroup AddCases(const CaseSpec* cases, std::size_t count);
// Takes the group's cases back; the top-level suite's registration goes with its last case.
ZUVUNITTESTING_API void RemoveCases(const CaseGroup& group) noexcept;

// The registration of one case, as a static object of the module: taken back when it is unloaded.
class CaseRegistration {
public:
    explicit CaseRegistration(const CaseSpec& spec) : group_(AddCases(&spec, 1)) {}
    CaseRegistration(const CaseRegistration&) = delete;
    CaseRegistration& operator=(const CaseRegistration&) = delete;
    ~CaseRegistration() { RemoveCases(group_); }

private:
    CaseGroup group_;
};

class FileCases;

// Registers one case for the file; returns true, for a static initialiser. A single call per case
// keeps a source file of thousands of tests cheap to compile.
ZUVUNITTESTING_API bool AddFileCase(FileCases& cases, const CaseSpec& spec);
// Takes back every case registered for the file.
ZUVUNITTESTING_API void RemoveFileCases(FileCases& cases) noexcept;
// Creates the library's lists of cases and of registered tests if they do not exist yet, so that they
// outlive every FileCases object constructed after this call.
ZUVUNITTESTING_API void PrepareFileCases();

// The cases that one source file registers, taken back together when its module is unloaded. One
// object per source file (fileCases below), constructed before the file's cases.
class FileCases {
public:
    FileCases() { PrepareFileCases(); }
    FileCases(const FileCases&) = delete;
    FileCases& operator=(const FileCases&) = delete;
    ~FileCases() { RemoveFileCases(*this); }

    // The library's list of this file's groups; null until the first case.
    void* groups = nullptr;
};

// Internal linkage: one per source file.
static FileCases fileCases;

inline void CallFunction(const CaseTarget& target, TestContext&) {
    target.function();
}

inline void CallWithContext(const CaseTarget& target, TestContext& context) {
    target.contextFunction(context);
}

}  // namespace registration
}  // namespace zuvunittesting

// A case's spec is a constant of its own, so that the static initialiser only passes its address:
// thousands of cases in one file then compile in linear time.
#define ZUVUNITTESTING_REGISTER_CASE_(suitePath, caseName, invoker, function, contextFunction)                   \
    ZUVUNITTESTING_REGISTER_CASE_AS_(ZUVUNITTESTING_CONCAT(zuvCase_, __COUNTER__), suitePath, caseName, invoker, \
                                     function, contextFunction)
#define ZUVUNITTESTING_REGISTER_CASE_AS_(id, suitePath, caseName, invoker, function, contextFunction)      \
    static constexpr ::zuvunittesting::registration::CaseSpec ZUVUNITTESTING_CONCAT(id, Spec_){            \
        (suitePath), (caseName), (invoker), {(function), (contextFunction), nullptr}, __FILE__, __LINE__}; \
    [[maybe_unused]] static const bool id = ::zuvunittesting::registration::AddFileCase(                   \
        ::zuvunittesting::registration::fileCases, ZUVUNITTESTING_CONCAT(id, Spec_))

// Defines a test function TestName in the suite SuiteName directly under the root:
//     ZUV_TEST(Math, Add) { ZUV_CHECK_EQUAL(1 + 1, 2); }
// Cases of one suite name, from any source file and any module, form one suite, in the order in
// which they were registered. Names may be UTF-8: ZUV_TEST(Unicode, Größe).
#define ZUV_TEST(SuiteName, TestName)                                                                   \
    static void ZuvTest_##SuiteName##_##TestName();                                                     \
    ZUVUNITTESTING_REGISTER_CASE_(#SuiteName, #TestName, &::zuvunittesting::registration::CallFunction, \
                                  &ZuvTest_##SuiteName##_##TestName, nullptr);                          \
    static void ZuvTest_##SuiteName##_##TestName()

// A test function in a nested suite, given as a dot-separated path: ZUV_TEST_IN(Containers.Stack, Push).
#define ZUV_TEST_IN(SuitePath, TestName)                                                                \
    static void ZUVUNITTESTING_CONCAT(ZuvTestIn_##TestName##_, __LINE__)();                             \
    ZUVUNITTESTING_REGISTER_CASE_(#SuitePath, #TestName, &::zuvunittesting::registration::CallFunction, \
                                  &ZUVUNITTESTING_CONCAT(ZuvTestIn_##TestName##_, __LINE__), nullptr);  \
    static void ZUVUNITTESTING_CONCAT(ZuvTestIn_##TestName##_, __LINE__)()

// A test function that receives the running TestContext under the name given as the third argument
// (its trace stream, Stop): ZUV_TEST_CONTEXT(Log, Writes, context) { context.TraceOut() << ...; }
// Using the context's members needs <zuvunittesting/TestContext.h>.
#define ZUV_TEST_CONTEXT(SuiteName, TestName, context)                                                              \
    static void ZuvTest_##SuiteName##_##TestName(::zuvunittesting::TestContext&);                                   \
    ZUVUNITTESTING_REGISTER_CASE_(#SuiteName, #TestName, &::zuvunittesting::registration::CallWithContext, nullptr, \
                                  &ZuvTest_##SuiteName##_##TestName);                                               \
    static void ZuvTest_##SuiteName##_##TestName([[maybe_unused]] ::zuvunittesting::TestContext& context)

// Registers factory (a function returning a new Test*) under name (a string literal, UTF-8) when the
// module is loaded, and takes the registration back when it is unloaded.
#define ZUV_REGISTER_TEST(name, factory)                                                                               \
    static const ::zuvunittesting::registration::ScopedRegistration ZUVUNITTESTING_CONCAT(zuvRegistration_, __LINE__)( \
        (name), (factory))

#endif
