// GoogleTest's behaviour that a file relies on, built both against GoogleTest and as a test module so that
// compare_samples.py holds the two to the same tests, outcomes and failure counts: where an ASSERT_ ends
// (a helper, SetUp, TearDown), what runs after it, exceptions, skips, death tests, the names of
// parameterised and typed cases, and how values print. Each step that runs after a failure adds a
// failure of its own, so that the count of failures shows which steps ran.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"

namespace {

void FailingHelper() {
    ASSERT_TRUE(false) << "in the helper";
    ADD_FAILURE() << "the helper went on";
}

// ASSERT_ in a helper ends the helper only: the test goes on after it.
TEST(AssertIn, Helper) {
    FailingHelper();
    ADD_FAILURE() << "the test goes on after the helper";
}

TEST(AssertIn, HelperSeenByHasFatalFailure) {
    FailingHelper();
    if (HasFatalFailure()) {
        return;
    }
    ADD_FAILURE() << "not reached";
}

TEST(AssertIn, NoFatalFailure) {
    EXPECT_NO_FATAL_FAILURE(FailingHelper());
    ADD_FAILURE() << "goes on";
}

class AssertInSetUp : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(1, 2) << "in SetUp";
        ADD_FAILURE() << "SetUp went on";
    }
    void TearDown() override { ADD_FAILURE() << "TearDown runs"; }
};

// The body does not run; TearDown does.
TEST_F(AssertInSetUp, BodySkipped) {
    ADD_FAILURE() << "the body ran";
}

class AssertInTearDown : public testing::Test {
protected:
    void TearDown() override {
        ASSERT_EQ(1, 2) << "in TearDown";
        ADD_FAILURE() << "TearDown went on";
    }
};

TEST_F(AssertInTearDown, BodyRuns) {
    ADD_FAILURE() << "the body ran";
}

class ThrowInSetUp : public testing::Test {
protected:
    void SetUp() override { throw std::runtime_error("from SetUp"); }
    void TearDown() override { ADD_FAILURE() << "TearDown runs"; }
};

TEST_F(ThrowInSetUp, BodySkipped) {
    ADD_FAILURE() << "the body ran";
}

TEST(Exceptions, StandardFromBody) {
    throw std::logic_error("from the body");
}

TEST(Exceptions, UnknownFromBody) {
    throw 42;
}

TEST(Exceptions, Checks) {
    EXPECT_THROW(throw std::out_of_range("x"), std::out_of_range);
    EXPECT_THROW(throw std::out_of_range("x"), std::invalid_argument);
    EXPECT_THROW(static_cast<void>(0), std::exception);
    EXPECT_ANY_THROW(throw 1);
    EXPECT_NO_THROW(throw 1);
    ASSERT_NO_THROW(static_cast<void>(0));
}

TEST(Skips, InBody) {
    GTEST_SKIP() << "skipped on purpose";
    ADD_FAILURE() << "not reached";
}

class SkipInSetUp : public testing::Test {
protected:
    void SetUp() override { GTEST_SKIP() << "no database"; }
};

TEST_F(SkipInSetUp, BodyNotRun) {
    ADD_FAILURE() << "the body ran";
}

TEST(Checks, EachKind) {
    EXPECT_EQ(1, 2);
    EXPECT_NE(1, 1);
    EXPECT_LT(2, 1);
    EXPECT_LE(2, 1);
    EXPECT_GT(1, 2);
    EXPECT_GE(1, 2);
    EXPECT_STREQ("a", "b");
    EXPECT_STRNE("a", "a");
    EXPECT_STRCASEEQ("a", "B");
    EXPECT_STRCASENE("a", "A");
    EXPECT_STRCASEEQ("abc", "ABC");
    EXPECT_FLOAT_EQ(1.0f, 1.0f + 1e-7f);
    EXPECT_DOUBLE_EQ(1.0, 1.001);
    EXPECT_NEAR(1.0, 1.5, 0.1);
    EXPECT_NEAR(1.0, 1.05, 0.1);
    EXPECT_TRUE(testing::AssertionFailure() << "explained");
    EXPECT_FALSE(testing::AssertionSuccess());
    EXPECT_PRED2([](int a, int b) { return a < b; }, 3, 2);
    EXPECT_PRED1([](int a) { return a > 0; }, 1);
    EXPECT_PRED_FORMAT2(
        [](const char* at, const char* bt, int a, int b) {
            return a == b ? testing::AssertionSuccess() : testing::AssertionFailure() << at << " vs " << bt;
        },
        1, 2);
    SUCCEED() << "nothing";
    ADD_FAILURE_AT("elsewhere.cc", 12) << "placed";
    {
        SCOPED_TRACE("traced");
        EXPECT_EQ(std::string("a"), "b");
    }
}

TEST(Checks, FailEndsTheTest) {
    FAIL() << "ends";
    ADD_FAILURE() << "not reached";
}

void InstallAbortingTerminate() {
    std::set_terminate([] { std::_Exit(7); });
}

TEST(Death, Forms) {
    EXPECT_DEATH(std::abort(), "");
    EXPECT_EXIT(std::exit(3), testing::ExitedWithCode(3), "");
    EXPECT_EXIT(std::raise(SIGKILL), testing::KilledBySignal(SIGKILL), "");
    EXPECT_DEATH(
        {
            std::fputs("bad state\n", stderr);
            std::abort();
        },
        "bad state");
    InstallAbortingTerminate();
    EXPECT_EXIT(std::terminate(), testing::ExitedWithCode(7), "");
    EXPECT_DEATH_IF_SUPPORTED(std::abort(), "");
}

TEST(Death, DoesNotDie) {
    EXPECT_DEATH(static_cast<void>(0), "");
}

TEST(Death, WrongMessage) {
    EXPECT_DEATH(
        {
            std::fputs("one thing\n", stderr);
            std::abort();
        },
        "another");
}

TEST(Death, WithThreadsRunning) {
    std::atomic<bool> stop{false};
    std::thread busy([&] {
        while (!stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    EXPECT_EXIT(std::_Exit(3), testing::ExitedWithCode(3), "");
    stop = true;
    busy.join();
}

class Params : public testing::TestWithParam<int> {
protected:
    void SetUp() override { seen_ = GetParam(); }
    int seen_ = -1;
};

TEST_P(Params, SeenInSetUp) {
    EXPECT_EQ(seen_, GetParam());
    EXPECT_LT(GetParam(), 3);
}

INSTANTIATE_TEST_SUITE_P(Numbers, Params, testing::Values(1, 2, 3));
INSTANTIATE_TEST_SUITE_P(Named, Params, testing::Range(0, 4, 2),
                         [](const testing::TestParamInfo<int>& info) { return "n" + std::to_string(info.param); });
INSTANTIATE_TEST_SUITE_P(Printed, Params, testing::ValuesIn(std::vector<int>{5, 6}), testing::PrintToStringParamName());

class Flags : public testing::TestWithParam<std::tuple<bool, int>> {};
TEST_P(Flags, Combined) {
    EXPECT_TRUE(std::get<0>(GetParam()) || std::get<1>(GetParam()) > 1);
}
INSTANTIATE_TEST_SUITE_P(, Flags, testing::Combine(testing::Bool(), testing::Values(1, 2)));

template <class T>
class Typed : public testing::Test {
protected:
    T value_{};
};

struct TypeNames {
    template <class T>
    static std::string GetName(int index) {
        return std::is_same_v<T, int> ? "int" : "other" + std::to_string(index);
    }
};

using TypedTypes = testing::Types<int, long, char>;
TYPED_TEST_SUITE(Typed, TypedTypes, TypeNames);

TYPED_TEST(Typed, StartsAtZero) {
    EXPECT_EQ(this->value_, TypeParam());
    EXPECT_EQ(sizeof(TypeParam), sizeof(int));
}

TEST(DISABLED_Suite, NotRun) {
    FAIL();
}

TEST(Disabled, DISABLED_NotRun) {
    FAIL();
}

// Values as a failure or a parameter's name shows them (PrintToString): arrays and containers with a
// space inside the braces, elements apart by ", ".
TEST(Printing, ArraysAndContainers) {
    const int three[3] = {1, 2, 3};
    const int one[1] = {7};
    EXPECT_EQ(testing::PrintToString(three), "{ 1, 2, 3 }");
    EXPECT_EQ(testing::PrintToString(one), "{ 7 }");
    EXPECT_EQ(testing::PrintToString(std::vector<int>{4, 5}), "{ 4, 5 }");
}

}  // namespace
