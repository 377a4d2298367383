// GoogleTest's death tests on the library's (DeathTests.h): EXPECT_DEATH, EXPECT_EXIT with
// testing::ExitedWithCode and KilledBySignal, the _IF_SUPPORTED forms and the ASSERT_ ones. The
// statement runs in a forked child; the pattern is an ECMAScript regular expression searched for in the
// child's standard error.
// IWYU pragma: private, include "gtest/gtest.h"
#ifndef ZUVUNITTESTING_FRONTENDS_GOOGLETEST_GTEST_INTERNAL_DEATH_H
#define ZUVUNITTESTING_FRONTENDS_GOOGLETEST_GTEST_INTERNAL_DEATH_H

#include <string>

#include <sys/wait.h>

#include <gtest/internal/assertions.h>
#include <zuvunittesting/DeathTests.h>

namespace testing {

// The child exits with this status.
class ExitedWithCode {
public:
    explicit ExitedWithCode(int exit_code) : code_(exit_code) {}
    bool operator()(int status) const { return WIFEXITED(status) && WEXITSTATUS(status) == code_; }
    ::zuvunittesting::ProcessEnding Ending() const { return ::zuvunittesting::ExitedWith(code_); }

private:
    int code_;
};

// The child is killed by this signal.
class KilledBySignal {
public:
    explicit KilledBySignal(int signum) : signal_(signum) {}
    bool operator()(int status) const { return WIFSIGNALED(status) && WTERMSIG(status) == signal_; }
    ::zuvunittesting::ProcessEnding Ending() const { return ::zuvunittesting::KilledBy(signal_); }

private:
    int signal_;
};

// Accepted and ignored: every death test forks the process as it is.
inline std::string FLAGS_gtest_death_test_style = "fast";

namespace internal {

template <class Ending>
::zuvunittesting::ProcessEnding EndingOf(const Ending& ending) {
    static_assert(std::is_same_v<Ending, ExitedWithCode> || std::is_same_v<Ending, KilledBySignal>,
                  "EXPECT_EXIT(statement, ending, pattern): ending is testing::ExitedWithCode(status) or "
                  "testing::KilledBySignal(signal)");
    return ending.Ending();
}

inline ::zuvunittesting::ProcessEnding Dies() {
    return ::zuvunittesting::ProcessEnding(::zuvunittesting::ProcessEnding::Kind::kDies, 0);
}

// The pattern as text: a C string or a std::string.
inline std::string PatternText(const char* pattern) {
    return pattern == nullptr ? std::string() : std::string(pattern);
}
inline std::string PatternText(const std::string& pattern) {
    return pattern;
}

}  // namespace internal
}  // namespace testing

#define ZUV_GTEST_DEATH_(statement, ending, pattern) \
    ::zuvunittesting::check::Death([&] { statement; }, #statement, ::testing::internal::PatternText(pattern), ending)

#define EXPECT_DEATH(statement, pattern) \
    ZUV_GTEST_NONFATAL_(ZUV_GTEST_DEATH_(statement, ::testing::internal::Dies(), pattern))
#define ASSERT_DEATH(statement, pattern) \
    ZUV_GTEST_FATAL_(ZUV_GTEST_DEATH_(statement, ::testing::internal::Dies(), pattern))
#define EXPECT_EXIT(statement, ending, pattern) \
    ZUV_GTEST_NONFATAL_(ZUV_GTEST_DEATH_(statement, ::testing::internal::EndingOf(ending), pattern))
#define ASSERT_EXIT(statement, ending, pattern) \
    ZUV_GTEST_FATAL_(ZUV_GTEST_DEATH_(statement, ::testing::internal::EndingOf(ending), pattern))
#define EXPECT_DEATH_IF_SUPPORTED(statement, pattern) EXPECT_DEATH(statement, pattern)
#define ASSERT_DEATH_IF_SUPPORTED(statement, pattern) ASSERT_DEATH(statement, pattern)
#define GTEST_HAS_DEATH_TEST 1

#endif
