// GoogleTest's test forms on the library's registration: testing::Test, testing::Environment, TEST,
// TEST_F, FRIEND_TEST, and the runner of one test (fixture, SetUp, body, TearDown, exceptions, skips).
// IWYU pragma: private, include "gtest/gtest.h"
#ifndef ZUVUNITTESTING_FRONTENDS_GOOGLETEST_GTEST_INTERNAL_TEST_CASE_H
#define ZUVUNITTESTING_FRONTENDS_GOOGLETEST_GTEST_INTERNAL_TEST_CASE_H

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/internal/assertions.h>
#include <gtest/internal/comparisons.h>
#include <gtest/internal/process_state.h>
#include <zuvunittesting/CaseRegistration.h>
#include <zuvunittesting/CheckDecompose.h>
#include <zuvunittesting/Environment.h>
#include <zuvunittesting/FixtureCases.h>
#include <zuvunittesting/TestFailure.h>
#include <zuvunittesting/TestProperties.h>
#include <zuvunittesting/Trace.h>

namespace testing {
namespace internal {
struct TestAccess;
}  // namespace internal

// The base of every test: a fresh object per run of a test, SetUp before its body, TearDown after it
// (also when SetUp or the body failed), SetUpTestSuite and TearDownTestSuite once around the selected
// tests of its suite. An exception escaping any of them fails the test with its type and text.
class Test {
public:
    virtual ~Test() = default;

    // Hide these in a fixture to run code once around its suite's selected tests.
    static void SetUpTestSuite() {}
    static void TearDownTestSuite() {}
    static void SetUpTestCase() {}
    static void TearDownTestCase() {}

    // What the running test has had so far: a fatal failure (an ASSERT_), a non-fatal one, either.
    static bool HasFatalFailure() { return ::zuvunittesting::HasFatalFailure(); }
    static bool HasNonfatalFailure() { return internal::State().nonfatalFailures > 0; }
    static bool HasFailure() { return ::zuvunittesting::HasFailure(); }
    // Whether GTEST_SKIP ended a part of the running test.
    static bool IsSkipped() { return internal::State().skipped; }

    // A key and value for the running test: in the JUnit and JSON reports as a property of its case, and
    // shown in the run as "Property: key=value".
    static void RecordProperty(const std::string& key, const std::string& value);
    static void RecordProperty(const std::string& key, long long value) { RecordProperty(key, std::to_string(value)); }

protected:
    Test() = default;
    virtual void SetUp() {}
    virtual void TearDown() {}

private:
    friend struct internal::TestAccess;
    virtual void TestBody() = 0;

    // A fixture's Setup() (a misspelt SetUp) does not compile against this: name it SetUp().
    struct Setup_should_be_spelled_SetUp {};
    virtual Setup_should_be_spelled_SetUp* Setup() { return nullptr; }
};

// Set-up and tear-down around a whole run; registered with AddGlobalTestEnvironment.
class Environment : public ::zuvunittesting::Environment {
public:
    void SetUp() override {}
    void TearDown() override {}

private:
    struct Setup_should_be_spelled_SetUp {};
    virtual Setup_should_be_spelled_SetUp* Setup() { return nullptr; }
};

namespace internal {

// The environments that a module added, owned until it is unloaded.
inline std::vector<std::unique_ptr<Environment>>& Environments() {
    static std::vector<std::unique_ptr<Environment>> environments;
    return environments;
}

}  // namespace internal

// Registers an environment for every run while the module is loaded and takes it over; returns it.
// Call it from a static initialiser (a module's own main() is never called).
inline Environment* AddGlobalTestEnvironment(Environment* environment) {
    if (environment == nullptr) {
        return nullptr;
    }
    internal::Environments().emplace_back(environment);
    ::zuvunittesting::AddEnvironment(*environment);
    return environment;
}

inline void Test::RecordProperty(const std::string& key, const std::string& value) {
    ::zuvunittesting::RecordProperty(key.data(), key.size(), value.data(), value.size());
    ::zuvunittesting::Trace("Property: " + key + "=" + value);
}

namespace internal {

// Where a test is defined, for the failure of an exception that escaped it.
struct CaseInfo {
    const char* file;
    long line;
};

// Calls the members of a test through its base, where the runner has access, so that a fixture's
// private override still runs as GoogleTest runs it.
struct TestAccess {
    static void SetUp(Test& test) { test.SetUp(); }
    static void TearDown(Test& test) { test.TearDown(); }
    static void TestBody(Test& test) { test.TestBody(); }
    template <class TestClass>
    static void SetUpSuite() {
        TestClass::SetUpTestCase();
        TestClass::SetUpTestSuite();
    }
    template <class TestClass>
    static void TearDownSuite() {
        TestClass::TearDownTestSuite();
        TestClass::TearDownTestCase();
    }
    // Whether the test's fixture hides the suite set-up or tear-down of testing::Test.
    template <class TestClass>
    static constexpr bool HasSuiteHooks() {
        return &TestClass::SetUpTestSuite != &Test::SetUpTestSuite ||
               &TestClass::SetUpTestCase != &Test::SetUpTestCase ||
               &TestClass::TearDownTestSuite != &Test::TearDownTestSuite ||
               &TestClass::TearDownTestCase != &Test::TearDownTestCase;
    }
};

// Runs a part of a test; an exception that escapes it is a fatal failure naming the part.
// Not a template, and RunTestMade below neither: the code around a test's parts is compiled once
// for a file, not once for each of its tests (bench/gtest_compile.py).
inline void RunPart(void (*part)(void*), void* context, const char* where, const CaseInfo& info) {
    try {
        part(context);
    } catch (const ::zuvunittesting::TestFailure&) {
        throw;
    } catch (...) {
        const Outcome outcome("C++ exception " + DescribeException() + " thrown in " + where);
        FatalReporter(outcome, Site{info.file, info.line, ""}) = Message();
    }
}

// One run of a test: a fresh object made by `make`, SetUp, the body unless SetUp failed fatally or
// skipped, TearDown, destruction; process-wide state is put back after it. A GTEST_SKIP without a
// failure ends the test as skipped.
ZUV_GTEST_NOINLINE_ inline void RunTestMade(Test* (*make)(), const CaseInfo& info) {
    struct Run {
        Test* (*make)();
        std::unique_ptr<Test> test;
    } run{make, nullptr};
    const ProcessState state;
    State().Clear();
    RunPart([](void* r) { static_cast<Run*>(r)->test.reset(static_cast<Run*>(r)->make()); }, &run,
            "the test fixture's constructor", info);
    if (run.test != nullptr) {
        RunPart([](void* r) { TestAccess::SetUp(*static_cast<Run*>(r)->test); }, &run, "SetUp()", info);
        if (!Test::HasFatalFailure() && !State().skipped) {
            RunPart([](void* r) { TestAccess::TestBody(*static_cast<Run*>(r)->test); }, &run, "the test body", info);
        }
        RunPart([](void* r) { TestAccess::TearDown(*static_cast<Run*>(r)->test); }, &run, "TearDown()", info);
        RunPart([](void* r) { static_cast<Run*>(r)->test.reset(); }, &run, "the test fixture's destructor", info);
    }
    if (State().skipped && !Test::HasFailure()) {
        ::zuvunittesting::check::Message reason;
        reason << State().skipReason;
        ::zuvunittesting::check::Skip(Site{info.file, info.line, ""}, reason);
    }
}

template <class TestClass>
Test* MakeTest() {
    return new TestClass();
}

template <class TestClass>
void RunTest(const CaseInfo& info) {
    RunTestMade(&MakeTest<TestClass>, info);
}

template <class TestClass>
void RunCase(const ::zuvunittesting::registration::CaseTarget& target, ::zuvunittesting::TestContext&) {
    RunTest<TestClass>(*static_cast<const CaseInfo*>(target.data));
}

// A fixture's suite set-up and tear-down, the current spelling and the older one, named through the
// test class, which befriends TestAccess: a fixture may keep them protected.
// An exception that escapes the set-up fails each test of the suite with its type and text, and the run
// goes on, as for a test body; a GTEST_SKIP() in it, without a failure, skips each test of the suite.
template <class TestClass>
void SetUpSuite() {
    State().Clear();
    try {
        TestAccess::SetUpSuite<TestClass>();
    } catch (const ::zuvunittesting::TestFailure&) {
        throw;
    } catch (...) {
        const Outcome outcome("C++ exception " + DescribeException() + " thrown in SetUpTestSuite()");
        FatalReporter(outcome, Site{"unknown file", 0, ""}) = Message();
        return;
    }
    if (State().skipped && !Test::HasFailure()) {
        ::zuvunittesting::check::Message reason;
        reason << State().skipReason;
        ::zuvunittesting::check::Skip(Site{"unknown file", 0, ""}, reason);
    }
}
template <class TestClass>
void TearDownSuite() {
    TestAccess::TearDownSuite<TestClass>();
}

template <class Fixture>
inline constexpr char kSuiteKey = 0;

// The hooks of every test of one fixture share the fixture's key, so that they run once for them all.
template <class Fixture, class TestClass>
inline constexpr ::zuvunittesting::registration::SuiteHooks kSuiteHooks{
    &SetUpSuite<TestClass>, &TearDownSuite<TestClass>, &kSuiteKey<Fixture>, &typeid(Fixture)};

// The hooks of a test's fixture, or null when it hides none of testing::Test's.
template <class Fixture, class TestClass>
constexpr const ::zuvunittesting::registration::SuiteHooks* HooksOf() {
    if constexpr (TestAccess::HasSuiteHooks<TestClass>()) {
        return &kSuiteHooks<Fixture, TestClass>;
    } else {
        return nullptr;
    }
}

template <class Fixture, class TestClass>
bool AddCase(::zuvunittesting::registration::FileCases& cases, const ::zuvunittesting::registration::CaseSpec& spec) {
    static_assert(std::is_base_of_v<Test, Fixture>, "TEST_F(Fixture, Name): Fixture must derive from testing::Test");
    if constexpr (HooksOf<Fixture, TestClass>() != nullptr) {
        return ::zuvunittesting::registration::AddHookedFileCase(cases, spec, *HooksOf<Fixture, TestClass>());
    } else {
        return ::zuvunittesting::registration::AddFileCase(cases, spec);
    }
}

}  // namespace internal
}  // namespace testing

// The class of a test, named as GoogleTest names it (FRIEND_TEST refers to it), and its registration.
#define ZUV_GTEST_TEST_(Suite, Name, Parent)                                                                   \
    static_assert(sizeof(#Suite) > 1 && sizeof(#Name) > 1, "TEST(Suite, Name): give both names");              \
    class Suite##_##Name##_Test : public Parent {                                                              \
        friend struct ::testing::internal::TestAccess;                                                         \
                                                                                                               \
    public:                                                                                                    \
        Suite##_##Name##_Test() = default;                                                                     \
                                                                                                               \
    private:                                                                                                   \
        void TestBody() override;                                                                              \
    };                                                                                                         \
    static constexpr ::testing::internal::CaseInfo zuvGTestInfo_##Suite##_##Name{__FILE__, __LINE__};          \
    static constexpr ::zuvunittesting::registration::CaseSpec zuvGTestSpec_##Suite##_##Name{                   \
        #Suite,                                                                                                \
        #Name,                                                                                                 \
        &::testing::internal::RunCase<Suite##_##Name##_Test>,                                                  \
        {nullptr, nullptr, &zuvGTestInfo_##Suite##_##Name},                                                    \
        __FILE__,                                                                                              \
        __LINE__};                                                                                             \
    [[maybe_unused]] static const bool zuvGTestCase_##Suite##_##Name =                                         \
        ::testing::internal::AddCase<Parent, Suite##_##Name##_Test>(::zuvunittesting::registration::fileCases, \
                                                                    zuvGTestSpec_##Suite##_##Name);            \
    void Suite##_##Name##_Test::TestBody()

// A test in the suite Suite: Suite.Name.
#define GTEST_TEST(Suite, Name) ZUV_GTEST_TEST_(Suite, Name, ::testing::Test)
#define TEST(Suite, Name) GTEST_TEST(Suite, Name)
// A test whose body is a member of a class derived from Fixture, a fresh one per run: Fixture.Name.
#define TEST_F(Fixture, Name) ZUV_GTEST_TEST_(Fixture, Name, Fixture)
// Lets the test Suite.Name reach the private members of the class it is written in.
#define FRIEND_TEST(Suite, Name) friend class Suite##_##Name##_Test

#endif
