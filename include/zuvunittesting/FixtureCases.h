// Tests with a fixture: a fresh object of a class for every run of the test, set up and torn down.
// Light: needs no standard header beyond <type_traits>.
// IWYU pragma: private, include <zuvunittesting/TestMacros.h>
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
    template <class Test, class... Row>
    static void Body(Test& test, const Row&... row) {
        test.ZuvBody(row...);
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

// Registers the cases as AddCases does (one top-level suite, copied specs), each with the suite hooks,
// which must outlive the registration: they run once around the selected cases that share hooks.key.
// Throws std::bad_alloc, registering none.
ZUVUNITTESTING_API CaseGroup AddHookedCases(const CaseSpec* cases, std::size_t count, const SuiteHooks& hooks);

// What a fixture declares, found by name whatever its access or kind: in a class that derives from
// the fixture and from NameProbes, a name of NameProbes is ambiguous exactly when the fixture has it.
struct NameProbes {
    int Setup, setUp, Teardown, tearDown, SetUpTestSuite, SetUpTestCase, SetupSuite, TearDownTestSuite,
        TearDownTestCase, TeardownSuite, SetUp, TearDown, SetUpSuite, TearDownSuite;
};
template <class T>
struct WithNameProbes : T, NameProbes {};
// Trait<T>::value: T declares one of the names. One trait covers many names, so that a fixture
// without misspellings costs the build one instantiation for them all.
#define ZUVUNITTESTING_DECLARES_(Trait, ...) \
    template <class T, class = void>         \
    struct Trait : std::true_type {};        \
    template <class T>                       \
    struct Trait<T, std::void_t<decltype(__VA_ARGS__)>> : std::false_type {}
#define ZUVUNITTESTING_PROBE_(Name) &WithNameProbes<T>::Name
ZUVUNITTESTING_DECLARES_(DeclaresSetUpLike, ZUVUNITTESTING_PROBE_(Setup), ZUVUNITTESTING_PROBE_(setUp));
ZUVUNITTESTING_DECLARES_(DeclaresTearDownLike, ZUVUNITTESTING_PROBE_(Teardown), ZUVUNITTESTING_PROBE_(tearDown));
ZUVUNITTESTING_DECLARES_(DeclaresSetUpSuiteLike, ZUVUNITTESTING_PROBE_(SetUpTestSuite),
                         ZUVUNITTESTING_PROBE_(SetUpTestCase), ZUVUNITTESTING_PROBE_(SetupSuite));
ZUVUNITTESTING_DECLARES_(DeclaresTearDownSuiteLike, ZUVUNITTESTING_PROBE_(TearDownTestSuite),
                         ZUVUNITTESTING_PROBE_(TearDownTestCase), ZUVUNITTESTING_PROBE_(TeardownSuite));
ZUVUNITTESTING_DECLARES_(DeclaresMisspelt, ZUVUNITTESTING_PROBE_(Setup), ZUVUNITTESTING_PROBE_(setUp),
                         ZUVUNITTESTING_PROBE_(Teardown), ZUVUNITTESTING_PROBE_(tearDown),
                         ZUVUNITTESTING_PROBE_(SetUpTestSuite), ZUVUNITTESTING_PROBE_(SetUpTestCase),
                         ZUVUNITTESTING_PROBE_(SetupSuite), ZUVUNITTESTING_PROBE_(TearDownTestSuite),
                         ZUVUNITTESTING_PROBE_(TearDownTestCase), ZUVUNITTESTING_PROBE_(TeardownSuite));
ZUVUNITTESTING_DECLARES_(DeclaresSetUp, ZUVUNITTESTING_PROBE_(SetUp));
ZUVUNITTESTING_DECLARES_(DeclaresTearDown, ZUVUNITTESTING_PROBE_(TearDown));
ZUVUNITTESTING_DECLARES_(DeclaresSetUpSuite, ZUVUNITTESTING_PROBE_(SetUpSuite));
ZUVUNITTESTING_DECLARES_(DeclaresTearDownSuite, ZUVUNITTESTING_PROBE_(TearDownSuite));
#undef ZUVUNITTESTING_PROBE_
#undef ZUVUNITTESTING_DECLARES_

// What a class derived from the fixture (as a test is) can call of its set-up members: protected ones
// count, private ones do not.
template <class Fixture>
struct FixtureView : Fixture {
    template <class T>
    static constexpr auto SetUpCall(int) -> decltype(std::declval<T&>().SetUp(), bool()) {
        return std::is_void_v<decltype(std::declval<T&>().SetUp())>;
    }
    template <class T>
    static constexpr bool SetUpCall(long) {
        return false;
    }
    template <class T>
    static constexpr auto TearDownCall(int) -> decltype(std::declval<T&>().TearDown(), bool()) {
        return std::is_void_v<decltype(std::declval<T&>().TearDown())>;
    }
    template <class T>
    static constexpr bool TearDownCall(long) {
        return false;
    }
    // Class templates: a call of a member that is not static is a substitution failure here, where
    // a function's signature would be an error with clang.
    template <class T, class = void>
    struct SuiteSetUpCall : std::false_type {};
    template <class T>
    struct SuiteSetUpCall<T, std::void_t<decltype(T::SetUpSuite())>> : std::is_void<decltype(T::SetUpSuite())> {};
    template <class T, class = void>
    struct SuiteTearDownCall : std::false_type {};
    template <class T>
    struct SuiteTearDownCall<T, std::void_t<decltype(T::TearDownSuite())>>
        : std::is_void<decltype(T::TearDownSuite())> {};
    template <class T>
    static constexpr auto SetUpMember(int) -> decltype(&T::SetUp, bool()) {
        return true;
    }
    template <class T>
    static constexpr bool SetUpMember(long) {
        return false;
    }
    template <class T>
    static constexpr auto TearDownMember(int) -> decltype(&T::TearDown, bool()) {
        return true;
    }
    template <class T>
    static constexpr bool TearDownMember(long) {
        return false;
    }

    static constexpr bool kSetUpCallable = SetUpCall<FixtureView>(0);
    static constexpr bool kTearDownCallable = TearDownCall<FixtureView>(0);
    static constexpr bool kSuiteSetUp = SuiteSetUpCall<FixtureView>::value;
    static constexpr bool kSuiteTearDown = SuiteTearDownCall<FixtureView>::value;
};

// Stops the build, naming the fix, for a fixture whose set-up would silently never run. Only what a
// sound fixture has is looked at more closely, so that the usual fixture costs little to check.
template <class Fixture>
constexpr bool CheckFixture() {
    using View = FixtureView<Fixture>;
    if constexpr (DeclaresMisspelt<Fixture>::value) {
        static_assert(!DeclaresSetUpLike<Fixture>::value,
                      "ZUV_TEST_F(Fixture, Name): the fixture has a member Setup or setUp, which is never "
                      "called; name it SetUp()");
        static_assert(!DeclaresTearDownLike<Fixture>::value,
                      "ZUV_TEST_F(Fixture, Name): the fixture has a member Teardown or tearDown, which is "
                      "never called; name it TearDown()");
        static_assert(!DeclaresSetUpSuiteLike<Fixture>::value,
                      "ZUV_TEST_F(Fixture, Name): the fixture has a member SetUpTestSuite, SetUpTestCase or "
                      "SetupSuite, which is never called; name it static void SetUpSuite()");
        static_assert(!DeclaresTearDownSuiteLike<Fixture>::value,
                      "ZUV_TEST_F(Fixture, Name): the fixture has a member TearDownTestSuite, TearDownTestCase or "
                      "TeardownSuite, which is never called; name it static void TearDownSuite()");
    }
    if constexpr (!View::kSetUpCallable && DeclaresSetUp<Fixture>::value) {
        constexpr bool named = View::template SetUpMember<View>(0);
        static_assert(named,
                      "ZUV_TEST_F(Fixture, Name): the fixture's SetUp is private (or overloaded), so the test cannot "
                      "call it; make it one protected or public void SetUp()");
        static_assert(!named,
                      "ZUV_TEST_F(Fixture, Name): the fixture's SetUp must be void SetUp(), with no parameters and no "
                      "result");
    }
    if constexpr (!View::kTearDownCallable && DeclaresTearDown<Fixture>::value) {
        constexpr bool named = View::template TearDownMember<View>(0);
        static_assert(named,
                      "ZUV_TEST_F(Fixture, Name): the fixture's TearDown is private (or overloaded), so the test "
                      "cannot call it; make it one protected or public void TearDown()");
        static_assert(!named,
                      "ZUV_TEST_F(Fixture, Name): the fixture's TearDown must be void TearDown(), with no parameters "
                      "and no result");
    }
    static_assert(View::kSuiteSetUp || !DeclaresSetUpSuite<Fixture>::value,
                  "ZUV_TEST_F(Fixture, Name): the fixture's SetUpSuite must be a protected or public static void "
                  "SetUpSuite(), with no parameters");
    static_assert(View::kSuiteTearDown || !DeclaresTearDownSuite<Fixture>::value,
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

// One run of a test with a fixture: constructs the test (and with it the fixture), SetUp, the body
// with the row, if any, TearDown also when SetUp or the body failed or threw, destruction.
template <class Fixture, class Test, class... Row>
void RunFixtureWith(const Row&... row) {
    static_assert(std::is_class_v<Fixture>, "ZUV_TEST_F(Fixture, Name): Fixture must be a class");
    // The test, not the fixture: a fixture may keep its constructor and destructor protected.
    static_assert(std::is_default_constructible_v<Test>,
                  "ZUV_TEST_F(Fixture, Name): the fixture needs a default constructor, since every run of the "
                  "test makes a fresh one");
    if constexpr (std::is_default_constructible_v<Test>) {
        Test test;
        try {
            FixtureAccess::SetUp(test, 0);
            FixtureAccess::Body(test, row...);
        } catch (...) {
            FixtureAccess::TearDown(test, 0);
            throw;
        }
        FixtureAccess::TearDown(test, 0);
    }
}

// One run of a ZUV_TEST_F test.
template <class Fixture, class Test>
void RunFixture(const CaseTarget&, TestContext&) {
    RunFixtureWith<Fixture, Test>();
}

}  // namespace registration
}  // namespace zuvunittesting

// A test whose body is a member of a class derived from Fixture, so it reaches the fixture's public
// and protected members directly. Each run makes a fresh Fixture (default-constructed), calls its
// SetUp() if it has one, the body, and its TearDown() if it has one, also when the body fails or
// throws. The test stands in the suite named after the fixture:
//     ZUV_TEST_F(StackFixture, PushesOnTop) { stack.push_back(1); ZUV_CHECK_EQUAL(stack.back(), 1); }
#define ZUV_TEST_F(FixtureName, TestName)                                                                \
    class ZuvTestF_##FixtureName##_##TestName : public FixtureName {                                     \
        friend struct ::zuvunittesting::registration::FixtureAccess;                                     \
        void ZuvBody();                                                                                  \
    };                                                                                                   \
    ZUVUNITTESTING_REGISTER_FIXTURE_CASE_(ZUVUNITTESTING_CONCAT(zuvCase_, __COUNTER__), FixtureName,     \
                                          ZuvTestF_##FixtureName##_##TestName, #FixtureName, #TestName); \
    void ZuvTestF_##FixtureName##_##TestName::ZuvBody()

// A ZUV_TEST_F case's spec and its registration, which checks the fixture and brings its suite hooks.
#define ZUVUNITTESTING_REGISTER_FIXTURE_CASE_(id, Fixture, Test, suitePath, caseName)                      \
    static constexpr ::zuvunittesting::registration::CaseSpec ZUVUNITTESTING_CONCAT(id, Spec_){            \
        (suitePath),                                                                                       \
        (caseName),                                                                                        \
        (&::zuvunittesting::registration::RunFixture<Fixture, Test>),                                      \
        {nullptr, nullptr, nullptr},                                                                       \
        __FILE__,                                                                                          \
        __LINE__};                                                                                         \
    [[maybe_unused]] static const bool id = ::zuvunittesting::registration::AddFixtureCase<Fixture, Test>( \
        ::zuvunittesting::registration::fileCases, ZUVUNITTESTING_CONCAT(id, Spec_))

#endif
