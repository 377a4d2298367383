// Tests with a fixture: a fresh object of a class for every run of the test, set up and torn down.
// Light: needs no standard header beyond <type_traits>.
// IWYU pragma: private, include <zuvunittesting/TestMacros.h>
#ifndef ZUVUNITTESTING_FIXTURECASES_H
#define ZUVUNITTESTING_FIXTURECASES_H

#include <type_traits>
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
};

// One run of a test with a fixture: constructs the test (and with it the fixture), SetUp, the body
// with the row, if any, TearDown also when SetUp or the body failed or threw, destruction.
template <class Fixture, class Test, class... Row>
void RunFixtureWith(const Row&... row) {
    static_assert(std::is_class_v<Fixture>, "ZUV_TEST_F(Fixture, Name): Fixture must be a class");
    static_assert(std::is_default_constructible_v<Fixture>,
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
#define ZUV_TEST_F(FixtureName, TestName)                                                                         \
    class ZuvTestF_##FixtureName##_##TestName : public FixtureName {                                              \
        friend struct ::zuvunittesting::registration::FixtureAccess;                                              \
        void ZuvBody();                                                                                           \
    };                                                                                                            \
    ZUVUNITTESTING_REGISTER_CASE_(                                                                                \
        #FixtureName, #TestName,                                                                                  \
        (&::zuvunittesting::registration::RunFixture<FixtureName, ZuvTestF_##FixtureName##_##TestName>), nullptr, \
        nullptr);                                                                                                 \
    void ZuvTestF_##FixtureName##_##TestName::ZuvBody()

#endif
