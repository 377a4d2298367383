// A GoogleTest file as a test module, for the transcripts of the GoogleTest front end: the failure texts
// of its checks, where an ASSERT_ ends, exceptions and skips, the names of parameterised and typed cases,
// a failing, a skipping and a throwing SetUpTestSuite, properties, an environment, and the process-wide
// state that is put back after a test.
#include <clocale>
#include <csignal>
#include <exception>
#include <locale>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "gmock/gmock.h"

namespace {

TEST(Checks, Texts) {
    const int four = 4;
    const std::vector<int> values{1, 2};
    EXPECT_EQ(four, 5) << "streamed " << 42;
    EXPECT_TRUE(four == 5);
    EXPECT_STREQ("abc", "abd");
    EXPECT_STRCASENE("abc", "ABC");
    EXPECT_DOUBLE_EQ(1.0, 1.5);
    EXPECT_NEAR(1.0, 1.5, 0.25);
    EXPECT_THROW(static_cast<void>(four), std::runtime_error);
    EXPECT_NO_THROW(throw std::runtime_error("oops"));
    EXPECT_PRED2([](int a, int b) { return a > b; }, four, 5);
    EXPECT_EQ(values, (std::vector<int>{1, 3}));
    EXPECT_TRUE(testing::AssertionFailure() << "because");
    {
        SCOPED_TRACE("in the loop");
        ADD_FAILURE() << "traced";
    }
    SUCCEED() << "never shown";
}

void Helper(int value) {
    ASSERT_GT(value, 10) << "the helper ends";
    ADD_FAILURE() << "not reached";
}

TEST(Checks, AssertInHelper) {
    Helper(3);
    EXPECT_TRUE(HasFatalFailure());
    EXPECT_FALSE(HasNonfatalFailure());
}

TEST(Checks, Passes) {
    EXPECT_EQ(2 + 2, 4);
    ASSERT_NE(1, 2);
    RecordProperty("answer", 42);
}

// EXPECT_THAT and ASSERT_THAT take the library's matchers.
TEST(Checks, That) {
    const std::string text = "hello world";
    EXPECT_THAT(text, zuvunittesting::StartsWith("world"));
    ASSERT_THAT(3, zuvunittesting::Gt(5)) << "ends here";
    ADD_FAILURE() << "not reached";
}

TEST(Outcomes, Throws) {
    throw std::out_of_range("index 7");
}

TEST(Outcomes, Skips) {
    GTEST_SKIP() << "not on this host";
}

class Fixture : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(false) << "the suite's set-up fails"; }
};

TEST_F(Fixture, BodyNotRun) {
    ADD_FAILURE() << "not reached";
}

// A GTEST_SKIP() in the suite's set-up skips each of its tests.
class SkippedSuite : public testing::Test {
protected:
    static void SetUpTestSuite() { GTEST_SKIP() << "no database here"; }
};

TEST_F(SkippedSuite, First) {
    ADD_FAILURE() << "not reached";
}

TEST_F(SkippedSuite, Second) {
    ADD_FAILURE() << "not reached";
}

// An exception escaping the suite's set-up fails its tests, and the run goes on.
class ThrowingSuite : public testing::Test {
protected:
    static void SetUpTestSuite() { throw std::runtime_error("no connection"); }
};

TEST_F(ThrowingSuite, BodyNotRun) {
    ADD_FAILURE() << "not reached";
}

// Properties for the reports (tests/googletest/check_properties.py): a later value replaces an earlier
// one, texts are escaped, and the library's own function records them too.
TEST(Report, Properties) {
    RecordProperty("rows", 42);
    RecordProperty("quote", "a<b & \"c\"");
    RecordProperty("rows", 7);
    zuvunittesting::RecordProperty("grüße", "✓");
}

// Not the test's thread: nothing is recorded, standard error says so.
TEST(Report, PropertyFromAThread) {
    std::thread([] { zuvunittesting::RecordProperty("from", "a thread"); }).join();
}

class Numbers : public testing::TestWithParam<int> {};

TEST_P(Numbers, Small) {
    EXPECT_LT(GetParam(), 2);
}

INSTANTIATE_TEST_SUITE_P(Some, Numbers, testing::Values(1, 2));
INSTANTIATE_TEST_SUITE_P(Named, Numbers, testing::Values(0, 3),
                         [](const testing::TestParamInfo<int>& info) { return "n" + std::to_string(info.param); });

template <class T>
class Typed : public testing::Test {};
using TypedTypes = testing::Types<int, double>;
TYPED_TEST_SUITE(Typed, TypedTypes);

TYPED_TEST(Typed, IsIntegral) {
    EXPECT_TRUE(std::is_integral_v<TypeParam>);
}

bool environmentUp = false;
class FlagEnvironment : public testing::Environment {
public:
    void SetUp() override { environmentUp = true; }
};
[[maybe_unused]] testing::Environment* const flagEnvironment = testing::AddGlobalTestEnvironment(new FlagEnvironment);

TEST(Run, EnvironmentIsUp) {
    EXPECT_TRUE(environmentUp);
}

// What the first test changes and the second finds put back.
void OnTerminate() {
    std::abort();
}
void OnNoMemory() {
    throw std::bad_alloc();
}
void OnSignal(int) {}

struct Before {
    std::terminate_handler terminate = std::get_terminate();
    std::new_handler noMemory = std::get_new_handler();
    mode_t mask = [] {
        const mode_t current = ::umask(0);
        ::umask(current);
        return current;
    }();
    std::string directory = [] {
        char buffer[4096];
        return std::string(::getcwd(buffer, sizeof buffer) != nullptr ? buffer : "");
    }();
    std::string locale = std::locale().name();
};
Before& BeforeTests() {
    static Before before;
    return before;
}
[[maybe_unused]] const Before& kBefore = BeforeTests();

TEST(State, Changes) {
    std::set_terminate(&OnTerminate);
    std::set_new_handler(&OnNoMemory);
    ::umask(077);
    ASSERT_EQ(::chdir("/"), 0);
    std::signal(SIGUSR2, &OnSignal);
    std::locale::global(std::locale::classic());
    std::setlocale(LC_NUMERIC, "C");
}

TEST(State, PutBack) {
    const Before& before = BeforeTests();
    EXPECT_TRUE(std::get_terminate() == before.terminate);
    EXPECT_TRUE(std::get_new_handler() == before.noMemory);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(mask, before.mask);
    char buffer[4096];
    EXPECT_EQ(std::string(::getcwd(buffer, sizeof buffer)), before.directory);
    EXPECT_TRUE(std::signal(SIGUSR2, SIG_DFL) == SIG_DFL);
    EXPECT_EQ(std::locale().name(), before.locale);
}

}  // namespace

// A module's own main is never called.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
