// Tests with a fixture: a fresh object of a class for every run of the test, set up and torn down.
// Light: needs no standard header beyond <type_traits>.
#ifndef ZUVUNITTESTING_FIXTURECASES_H
#define ZUVUNITTESTING_FIXTURECASES_H

#include <type_traits>
#include <typeinfo>
#include <utility>

#include <zuvunittesting/CaseRegistration.h>

namespace zuvunittesting {
namespace registration {

// Calls a fixture's SetUp and TearDown where it has them, also protected ones: the test class
// befriends it, and a friend of the derived class may reach the base's protected members.
struct FixtureAccess {
    template <class Test>
    static auto SetUp(Test& test, int) -> decltype(test.SetUp(), void()) {
        test.SetUp();
    }
    template <class Test>
    static void SetUp(Test&, long) {}
    template <class Test>
    static auto TearDown(Test& test, int) -> decltype(test.TearDown(), void()) {
        test.TearDown();
    }
    template <class Test>
    static void TearDown(Test&, long) {}
    template <class Test>
    static void Body(Test& test) {
        test.ZuvBody();
    }
    template <class Test>
    static void SetUpSuite() {
        Test::SetUpSuite();
    }
    template <class Test>
    static void TearDownSuite() {
        Test::TearDownSuite();
    }
};

// A fixture's static SetUpSuite and TearDownSuite, run once around the selected tests of its suite in
// a run. key is the same for every test of one fixture; fixture names it in failure texts.
struct SuiteHooks {
    void (*setUp)();
    void (*tearDown)();
    const void* key;
    const std::type_info* fixture;
};

// Registers a ZUV_TEST_F case whose fixture has suite hooks; as AddFileCase otherwise.
ZUVUNITTESTING_API bool AddHookedFileCase(FileCases& cases, const CaseSpec& spec, const SuiteHooks& hooks);

// What a fixture declares, found by name whatever its access or kind: a class that derives from the
// fixture and from one that has the name makes the name ambiguous exactly when the fixture has it too.
#define ZUVUNITTESTING_NAME_PROBE_(Name)                                                  \
    struct Probe##Name {                                                                   \
        int Name;                                                                          \
    };                                                                                     \
    template <class T>                                                                     \
    struct With##Name : T, Probe##Name {};                                                 \
    template <class T, class = void>                                                       \
    struct Declares##Name : std::true_type {};                                             \
    template <class T>                                                                     \
    struct Declares##Name<T, std::void_t<decltype(&With##Name<T>::Name)>> : std::false_type {}
ZUVUNITTESTING_NAME_PROBE_(Setup);
ZUVUNITTESTING_NAME_PROBE_(setUp);
ZUVUNITTESTING_NAME_PROBE_(setup);
ZUVUNITTESTING_NAME_PROBE_(Teardown);
ZUVUNITTESTING_NAME_PROBE_(tearDown);
ZUVUNITTESTING_NAME_PROBE_(teardown);
ZUVUNITTESTING_NAME_PROBE_(SetUp);
ZUVUNITTESTING_NAME_PROBE_(TearDown);
ZUVUNITTESTING_NAME_PROBE_(SetUpTestSuite);
ZUVUNITTESTING_NAME_PROBE_(SetUpTestCase);
ZUVUNITTESTING_NAME_PROBE_(SetupSuite);
ZUVUNITTESTING_NAME_PROBE_(TearDownTestSuite);
ZUVUNITTESTING_NAME_PROBE_(TearDownTestCase);
ZUVUNITTESTING_NAME_PROBE_(TeardownSuite);
#undef ZUVUNITTESTING_NAME_PROBE_

// What a class derived from the fixture (as a test is) can see of its set-up members: protected ones
// count, private ones do not.
template <class Fixture>
struct FixtureView : Fixture {
    template <class T, class = void>
    struct SetUpMember : std::false_type {};
    template <class T>
    struct SetUpMember<T, std::void_t<decltype(&T::SetUp)>> : std::true_type {};
    template <class T, class = void>
    struct TearDownMember : std::false_type {};
    template <class T>
    struct TearDownMember<T, std::void_t<decltype(&T::TearDown)>> : std::true_type {};
    template <class T, class = void>
    struct SetUpCall : std::false_type {};
    template <class T>
    struct SetUpCall<T, std::void_t<decltype(std::declval<T&>().SetUp())>>
        : std::is_void<decltype(std::declval<T&>().SetUp())> {};
    template <class T, class = void>
    struct TearDownCall : std::false_type {};
    template <class T>
    struct TearDownCall<T, std::void_t<decltype(std::declval<T&>().TearDown())>>
        : std::is_void<decltype(std::declval<T&>().TearDown())> {};
    template <class T, class = void>
    struct SuiteSetUpCall : std::false_type {};
    template <class T>
    struct SuiteSetUpCall<T, std::void_t<decltype(T::SetUpSuite())>> : std::is_void<decltype(T::SetUpSuite())> {};
    template <class T, class = void>
    struct SuiteTearDownCall : std::false_type {};
    template <class T>
    struct SuiteTearDownCall<T, std::void_t<decltype(T::TearDownSuite())>>
        : std::is_void<decltype(T::TearDownSuite())> {};

    static constexpr bool kSetUpVisible = SetUpMember<FixtureView>::value;
    static constexpr bool kTearDownVisible = TearDownMember<FixtureView>::value;
    static constexpr bool kSetUpCallable = SetUpCall<FixtureView>::value;
    static constexpr bool kTearDownCallable = TearDownCall<FixtureView>::value;
    static constexpr bool kSuiteSetUp = SuiteSetUpCall<FixtureView>::value;
    static constexpr bool kSuiteTearDown = SuiteTearDownCall<FixtureView>::value;
};

template <class T, class = void>
struct DeclaresSetUpSuite : std::true_type {};
struct ProbeSetUpSuite {
    int SetUpSuite;
};
template <class T>
struct WithSetUpSuite : T, ProbeSetUpSuite {};
template <class T>
struct DeclaresSetUpSuite<T, std::void_t<decltype(&WithSetUpSuite<T>::SetUpSuite)>> : std::false_type {};
template <class T, class = void>
struct DeclaresTearDownSuite : std::true_type {};
struct ProbeTearDownSuite {
    int TearDownSuite;
};
template <class T>
struct WithTearDownSuite : T, ProbeTearDownSuite {};
template <class T>
struct DeclaresTearDownSuite<T, std::void_t<decltype(&WithTearDownSuite<T>::TearDownSuite)>> : std::false_type {};

// Stops the build, naming the fix, for a fixture whose set-up would silently never run.
template <class Fixture>
constexpr bool CheckFixture() {
    using View = FixtureView<Fixture>;
    static_assert(!DeclaresSetup<Fixture>::value && !DeclaressetUp<Fixture>::value && !Declaressetup<Fixture>::value,
                  "ZUV_TEST_F(Fixture, Name): the fixture has a member Setup, setUp or setup, which is never called; "
                  "name it SetUp()");
    static_assert(!DeclaresTeardown<Fixture>::value && !DeclarestearDown<Fixture>::value &&
                      !Declaresteardown<Fixture>::value,
                  "ZUV_TEST_F(Fixture, Name): the fixture has a member Teardown, tearDown or teardown, which is never "
                  "called; name it TearDown()");
    static_assert(!DeclaresSetUpTestSuite<Fixture>::value && !DeclaresSetUpTestCase<Fixture>::value &&
                      !DeclaresSetupSuite<Fixture>::value,
                  "ZUV_TEST_F(Fixture, Name): the fixture has a member SetUpTestSuite, SetUpTestCase or SetupSuite, "
                  "which is never called; name it static void SetUpSuite()");
    static_assert(!DeclaresTearDownTestSuite<Fixture>::value && !DeclaresTearDownTestCase<Fixture>::value &&
                      !DeclaresTeardownSuite<Fixture>::value,
                  "ZUV_TEST_F(Fixture, Name): the fixture has a member TearDownTestSuite, TearDownTestCase or "
                  "TeardownSuite, which is never called; name it static void TearDownSuite()");
    static_assert(!DeclaresSetUp<Fixture>::value || View::kSetUpVisible,
                  "ZUV_TEST_F(Fixture, Name): the fixture's SetUp is private (or overloaded), so the test cannot call "
                  "it; make it one protected or public void SetUp()");
    static_assert(!DeclaresTearDown<Fixture>::value || View::kTearDownVisible,
                  "ZUV_TEST_F(Fixture, Name): the fixture's TearDown is private (or overloaded), so the test cannot "
                  "call it; make it one protected or public void TearDown()");
    static_assert(!View::kSetUpVisible || View::kSetUpCallable,
                  "ZUV_TEST_F(Fixture, Name): the fixture's SetUp must be void SetUp(), with no parameters and no "
                  "result");
    static_assert(!View::kTearDownVisible || View::kTearDownCallable,
                  "ZUV_TEST_F(Fixture, Name): the fixture's TearDown must be void TearDown(), with no parameters and "
                  "no result");
    static_assert(!DeclaresSetUpSuite<Fixture>::value || View::kSuiteSetUp,
                  "ZUV_TEST_F(Fixture, Name): the fixture's SetUpSuite must be a protected or public static void "
                  "SetUpSuite(), with no parameters");
    static_assert(!DeclaresTearDownSuite<Fixture>::value || View::kSuiteTearDown,
                  "ZUV_TEST_F(Fixture, Name): the fixture's TearDownSuite must be a protected or public static void "
                  "TearDownSuite(), with no parameters");
    return View::kSuiteSetUp || View::kSuiteTearDown;
}

// The same for every test of the fixture, in one module.
template <class Fixture>
inline constexpr char kSuiteKey = 0;

template <class Test, bool kHas>
constexpr void (*SuiteSetUpOf())() {
    if constexpr (kHas) {
        return &FixtureAccess::SetUpSuite<Test>;
    } else {
        return nullptr;
    }
}
template <class Test, bool kHas>
constexpr void (*SuiteTearDownOf())() {
    if constexpr (kHas) {
        return &FixtureAccess::TearDownSuite<Test>;
    } else {
        return nullptr;
    }
}

template <class Fixture, class Test>
inline constexpr SuiteHooks kSuiteHooks{SuiteSetUpOf<Test, FixtureView<Fixture>::kSuiteSetUp>(),
                                        SuiteTearDownOf<Test, FixtureView<Fixture>::kSuiteTearDown>(),
                                        &kSuiteKey<Fixture>, &typeid(Fixture)};

// Registers a ZUV_TEST_F case, with its fixture's suite hooks when it has any.
template <class Fixture, class Test>
bool AddFixtureCase(FileCases& cases, const CaseSpec& spec) {
    if constexpr (CheckFixture<Fixture>()) {
        return AddHookedFileCase(cases, spec, kSuiteHooks<Fixture, Test>);
    } else {
        return AddFileCase(cases, spec);
    }
}

// One run of a ZUV_TEST_F test: constructs the test (and with it the fixture), SetUp, the body,
// TearDown also when SetUp or the body failed or threw, destruction.
template <class Fixture, class Test>
void RunFixture(const CaseTarget&, TestContext&) {
    static_assert(std::is_class_v<Fixture>, "ZUV_TEST_F(Fixture, Name): Fixture must be a class");
    static_assert(std::is_default_constructible_v<Fixture>,
                  "ZUV_TEST_F(Fixture, Name): the fixture needs a default constructor, since every run of the "
                  "test makes a fresh one");
    if constexpr (std::is_default_constructible_v<Test>) {
        Test test;
        try {
            FixtureAccess::SetUp(test, 0);
            FixtureAccess::Body(test);
        } catch (...) {
            FixtureAccess::TearDown(test, 0);
            throw;
        }
        FixtureAccess::TearDown(test, 0);
    }
}

}  // namespace registration
}  // namespace zuvunittesting

// A test whose body is a member of a class derived from Fixture, so it reaches the fixture's public
// and protected members directly. Each run makes a fresh Fixture (default-constructed), calls its
// SetUp() if it has one, the body, and its TearDown() if it has one, also when the body fails or
// throws. The test stands in the suite named after the fixture:
//     ZUV_TEST_F(StackFixture, PushesOnTop) { stack.push_back(1); ZUV_CHECK_EQUAL(stack.back(), 1); }
#define ZUV_TEST_F(FixtureName, TestName)                                                               \
    class ZuvTestF_##FixtureName##_##TestName : public FixtureName {                                    \
        friend struct ::zuvunittesting::registration::FixtureAccess;                                    \
        void ZuvBody();                                                                                 \
    };                                                                                                  \
    ZUVUNITTESTING_REGISTER_FIXTURE_CASE_(ZUVUNITTESTING_CONCAT(zuvCase_, __COUNTER__), FixtureName,    \
                                          ZuvTestF_##FixtureName##_##TestName, #FixtureName, #TestName); \
    void ZuvTestF_##FixtureName##_##TestName::ZuvBody()

// A ZUV_TEST_F case's spec and its registration, which checks the fixture and brings its suite hooks.
#define ZUVUNITTESTING_REGISTER_FIXTURE_CASE_(id, Fixture, Test, suitePath, caseName)                          \
    static constexpr ::zuvunittesting::registration::CaseSpec ZUVUNITTESTING_CONCAT(id, Spec_){               \
        (suitePath), (caseName), (&::zuvunittesting::registration::RunFixture<Fixture, Test>),               \
        {nullptr, nullptr, nullptr}, __FILE__, __LINE__};                                                     \
    [[maybe_unused]] static const bool id = ::zuvunittesting::registration::AddFixtureCase<Fixture, Test>( \
        ::zuvunittesting::registration::fileCases, ZUVUNITTESTING_CONCAT(id, Spec_))

#endif
