// GoogleTest's interface on zuvunittesting: an existing GoogleTest test file builds unchanged into a test
// module (linked with the CMake target zuvunittesting::gtest) whose tests run in the library's runner,
// named as GoogleTest names them (Suite.Name, Prefix/Suite.Name/0, Suite/0.Name, Prefix/Suite/0.Name).
// Contract:
// - The test forms, the EXPECT_ and ASSERT_ checks (an ASSERT_ records a fatal failure and returns from
//   the current function, which must return void), death tests, SCOPED_TRACE, GTEST_SKIP, environments,
//   FRIEND_TEST, PrintToString. Every check takes a streamed message: EXPECT_EQ(a, b) << "row " << i;
// - An exception escaping a fixture's constructor, SetUp, the body, TearDown or the destructor fails the
//   test with its type and text ("an unknown exception" otherwise); the parts that follow still run.
// - Around each test the terminate and new handlers, the C and C++ locales, every signal's disposition,
//   the working directory and the umask are kept and put back.
// - InitGoogleTest and RUN_ALL_TESTS are accepted; a module's own main() is never called.
// - The standard headers that files written for GoogleTest use without including them come with it.
#ifndef ZUVUNITTESTING_FRONTENDS_GOOGLETEST_GTEST_GTEST_H
#define ZUVUNITTESTING_FRONTENDS_GOOGLETEST_GTEST_GTEST_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/internal/assertions.h>
#include <gtest/internal/comparisons.h>
#include <gtest/internal/death.h>
#include <gtest/internal/param.h>
#include <gtest/internal/printers.h>
#include <gtest/internal/test_case.h>
#include <gtest/internal/typed.h>
#include <zuvunittesting/CheckCore.h>

namespace testing {

// Context for every failure until the end of the scope: "; info: file:line: message".
class ScopedTrace {
public:
    template <class T>
    ScopedTrace(const char* file, int line, const T& message)
        : ScopedTrace(file, line, static_cast<const Message&>(Message() << message)) {}
    ScopedTrace(const ScopedTrace&) = delete;
    ScopedTrace& operator=(const ScopedTrace&) = delete;

private:
    // The line's text is put together here once, not in each trace's code.
    ZUV_GTEST_NOINLINE_ ScopedTrace(const char* file, int line, const Message& message)
        : info_(std::string(file) + ":" + std::to_string(line) + ": " + message.GetString()) {}

    ::zuvunittesting::check::ScopedInfo info_;
};

// Accepted and ignored: the console's options select and run the tests.
inline void InitGoogleTest(int*, char**) {}
inline void InitGoogleTest(int*, wchar_t**) {}
inline void InitGoogleTest() {}

// The flags that files set before their run; accepted and ignored.
inline bool FLAGS_gtest_catch_exceptions = true;
inline bool FLAGS_gtest_also_run_disabled_tests = false;
inline std::string FLAGS_gtest_filter = "*";

}  // namespace testing

// For a module's own main(), which is never called: returns 0.
inline int RUN_ALL_TESTS() {
    return 0;
}

#define ZUV_GTEST_CONCAT_(a, b) a##b
#define ZUV_GTEST_NAME_(a, b) ZUV_GTEST_CONCAT_(a, b)
// Adds its text (and the place) to every failure until the end of the enclosing scope.
#define SCOPED_TRACE(message) \
    const ::testing::ScopedTrace ZUV_GTEST_NAME_(zuvGTestTrace_, __LINE__)(__FILE__, __LINE__, (message))
#define GTEST_FLAG_SET(name, value) static_cast<void>(::testing::FLAGS_gtest_##name = (value))
#define GTEST_FLAG_GET(name) ::testing::FLAGS_gtest_##name

#include <gtest/gtest-listeners.h>

#endif
