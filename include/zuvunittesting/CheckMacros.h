// Check macros for test bodies. ZUV_CHECK... records a failure and lets the test go on; ZUV_REQUIRE...
// ends the test at once. Every check takes a streamed message: ZUV_CHECK_EQUAL(x, 3) << "row " << i;
// Light: the macros and what they expand to need no standard header beyond <type_traits> and
// <utility>. A fatal check throws a zuvunittesting::TestFailure (TestFailure.h, or Check.h).
//
// Threads. On the thread that runs the tests (and on any thread before a test has ever run) the
// checks behave as said. On another thread a failure belongs to the test that the thread belongs to:
// the one given to it by ForThisTest (TestThreads.h), or else the one that was running when the
// thread first failed a check. While that test runs, the failure is collected for it; once it has
// ended (a thread that outlived its test), the failure is a stray: "zuvunittesting: stray failure
// from a thread whose test is not running: <line>" on standard error, counted in the next run's
// RunEndEvent::strayFailures. Nothing is thrown on such a thread, so its function never lets an
// exception out: a fatal check there records its failure as a non-fatal one would and then ends the
// thread, as pthread_exit does (the thread's destructors run; a catch (...) on its way must rethrow;
// under std::async the future then holds a broken promise). On a TestThread (TestThreads.h), and in a
// listener's call, it ends the function or the call by an exception that they catch instead.
// IWYU pragma: private, include <zuvunittesting/TestMacros.h>
#ifndef ZUVUNITTESTING_CHECKMACROS_H
#define ZUVUNITTESTING_CHECKMACROS_H

#include <zuvunittesting/CheckCore.h>
#include <zuvunittesting/CheckDecompose.h>

#define ZUVUNITTESTING_CONCAT_(a, b) a##b
#define ZUVUNITTESTING_CONCAT(a, b) ZUVUNITTESTING_CONCAT_(a, b)

// Keeps an "else" that follows a check in the user's code from binding to the check's own "if".
#define ZUVUNITTESTING_ELSE_BLOCKER_ \
    switch (0)                       \
    case 0:                          \
    default:

#define ZUVUNITTESTING_SITE_         \
    ::zuvunittesting::check::Site {  \
        __FILE__, __LINE__, __func__ \
    }

// g++ takes the decomposed ZUV_CHECK(a == b), Decompose() <= a == b, for a comparison of a comparison;
// the pragmas stand where statements may, around the condition alone.
#if defined(__GNUC__) && !defined(__clang__)
#define ZUVUNITTESTING_QUIET_PARENTHESES_ \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wparentheses\"")
#define ZUVUNITTESTING_LOUD_PARENTHESES_ _Pragma("GCC diagnostic pop")
#else
#define ZUVUNITTESTING_QUIET_PARENTHESES_
#define ZUVUNITTESTING_LOUD_PARENTHESES_
#endif

// One check: evaluates outcome once; only when it failed, the streamed message and the report.
#define ZUVUNITTESTING_CHECK_(outcome, Reporter)                           \
    ZUVUNITTESTING_ELSE_BLOCKER_                                           \
    ZUVUNITTESTING_QUIET_PARENTHESES_                                      \
    if (const ::zuvunittesting::check::Outcome& zuvOutcome_ = (outcome)) { \
        ZUVUNITTESTING_LOUD_PARENTHESES_                                   \
    } else                                                                 \
        ::zuvunittesting::check::Reporter(zuvOutcome_, ZUVUNITTESTING_SITE_) = ::zuvunittesting::check::Message()

// The condition split at its comparison (CheckDecompose.h): a failure shows both values.
#define ZUVUNITTESTING_TRUTH_(condition) \
    ::zuvunittesting::check::Evaluate(::zuvunittesting::check::Decompose() <= condition, #condition)
#define ZUVUNITTESTING_COMPARE_(Comparison, left, right) \
    ::zuvunittesting::check::Compare<::zuvunittesting::check::Comparison>((left), (right), #left, #right)
#define ZUVUNITTESTING_NEAR_(left, right, tolerance) \
    ::zuvunittesting::check::Near((left), (right), (tolerance), #left, #right, #tolerance)
#define ZUVUNITTESTING_THROWS_(expression) \
    ::zuvunittesting::check::Throws([&] { static_cast<void>(expression); }, #expression)
#define ZUVUNITTESTING_THROWS_AS_(expression, Type) \
    ::zuvunittesting::check::ThrowsAs<Type>([&] { static_cast<void>(expression); }, #expression, #Type)
#define ZUVUNITTESTING_THROWS_WITH_(expression, text) \
    ::zuvunittesting::check::ThrowsWith([&] { static_cast<void>(expression); }, #expression, (text))
#define ZUVUNITTESTING_NOTHROW_(expression) \
    ::zuvunittesting::check::NoThrow([&] { static_cast<void>(expression); }, #expression)

// Non-fatal checks: a failure is recorded with its description, file, line and test, and the test
// goes on; the test fails when its body ends, with every failed check in order, one per line.
// The operands are evaluated exactly once; the message only when the check failed.
// ZUV_CHECK(a op b) for ==, !=, <, <=, >, >= compares as ZUV_CHECK_EQUAL and its kin do and shows both
// values: "x == 3 (4 != 3)"; any other condition shows its value unless that reads as the condition
// itself: "ready (false)", but "false". A longer condition (a == b && c) is evaluated as C++ has it and
// shows the value of the whole; an assignment (a = b) does not compile.
#define ZUV_CHECK(condition) ZUVUNITTESTING_CHECK_(ZUVUNITTESTING_TRUTH_(condition), Recorder)
#define ZUV_CHECK_EQUAL(left, right) ZUVUNITTESTING_CHECK_(ZUVUNITTESTING_COMPARE_(Equal, left, right), Recorder)
#define ZUV_CHECK_NE(left, right) ZUVUNITTESTING_CHECK_(ZUVUNITTESTING_COMPARE_(NotEqual, left, right), Recorder)
#define ZUV_CHECK_LT(left, right) ZUVUNITTESTING_CHECK_(ZUVUNITTESTING_COMPARE_(Less, left, right), Recorder)
#define ZUV_CHECK_LE(left, right) ZUVUNITTESTING_CHECK_(ZUVUNITTESTING_COMPARE_(LessEqual, left, right), Recorder)
#define ZUV_CHECK_GT(left, right) ZUVUNITTESTING_CHECK_(ZUVUNITTESTING_COMPARE_(Greater, left, right), Recorder)
#define ZUV_CHECK_GE(left, right) ZUVUNITTESTING_CHECK_(ZUVUNITTESTING_COMPARE_(GreaterEqual, left, right), Recorder)
// |left - right| <= tolerance, an absolute tolerance.
#define ZUV_CHECK_NEAR(left, right, tolerance) \
    ZUVUNITTESTING_CHECK_(ZUVUNITTESTING_NEAR_(left, right, tolerance), Recorder)
// The expression throws anything; throws Type (or a type derived from it); throws a std::exception
// whose what() equals text; throws nothing.
#define ZUV_CHECK_THROWS(expression) ZUVUNITTESTING_CHECK_(ZUVUNITTESTING_THROWS_(expression), Recorder)
#define ZUV_CHECK_THROWS_AS(expression, Type) \
    ZUVUNITTESTING_CHECK_(ZUVUNITTESTING_THROWS_AS_(expression, Type), Recorder)
#define ZUV_CHECK_THROWS_WITH(expression, text) \
    ZUVUNITTESTING_CHECK_(ZUVUNITTESTING_THROWS_WITH_(expression, text), Recorder)
#define ZUV_CHECK_NOTHROW(expression) ZUVUNITTESTING_CHECK_(ZUVUNITTESTING_NOTHROW_(expression), Recorder)
// Records a failure with the given text (UTF-8) and goes on.
#define ZUV_FAIL_CHECK(text) ZUVUNITTESTING_CHECK_(::zuvunittesting::check::Failed(text), Recorder)

// Fatal checks: the same conditions; a failure ends the test at once (it throws a TestFailure).
#define ZUV_REQUIRE(condition) ZUVUNITTESTING_CHECK_(ZUVUNITTESTING_TRUTH_(condition), Ender)
#define ZUV_REQUIRE_EQUAL(left, right) ZUVUNITTESTING_CHECK_(ZUVUNITTESTING_COMPARE_(Equal, left, right), Ender)
#define ZUV_REQUIRE_NE(left, right) ZUVUNITTESTING_CHECK_(ZUVUNITTESTING_COMPARE_(NotEqual, left, right), Ender)
#define ZUV_REQUIRE_LT(left, right) ZUVUNITTESTING_CHECK_(ZUVUNITTESTING_COMPARE_(Less, left, right), Ender)
#define ZUV_REQUIRE_LE(left, right) ZUVUNITTESTING_CHECK_(ZUVUNITTESTING_COMPARE_(LessEqual, left, right), Ender)
#define ZUV_REQUIRE_GT(left, right) ZUVUNITTESTING_CHECK_(ZUVUNITTESTING_COMPARE_(Greater, left, right), Ender)
#define ZUV_REQUIRE_GE(left, right) ZUVUNITTESTING_CHECK_(ZUVUNITTESTING_COMPARE_(GreaterEqual, left, right), Ender)
#define ZUV_REQUIRE_NEAR(left, right, tolerance) \
    ZUVUNITTESTING_CHECK_(ZUVUNITTESTING_NEAR_(left, right, tolerance), Ender)
#define ZUV_REQUIRE_THROWS(expression) ZUVUNITTESTING_CHECK_(ZUVUNITTESTING_THROWS_(expression), Ender)
#define ZUV_REQUIRE_THROWS_AS(expression, Type) \
    ZUVUNITTESTING_CHECK_(ZUVUNITTESTING_THROWS_AS_(expression, Type), Ender)
#define ZUV_REQUIRE_THROWS_WITH(expression, text) \
    ZUVUNITTESTING_CHECK_(ZUVUNITTESTING_THROWS_WITH_(expression, text), Ender)
#define ZUV_REQUIRE_NOTHROW(expression) ZUVUNITTESTING_CHECK_(ZUVUNITTESTING_NOTHROW_(expression), Ender)
// Ends the test with a failure of the given text (UTF-8).
#define ZUV_FAIL(text) ZUVUNITTESTING_CHECK_(::zuvunittesting::check::Failed(text), Ender)

// A check that always passes, for a branch that a test reaches on purpose: ZUV_SUCCEED() << "parsed";
// It records nothing, and its streamed message is never evaluated.
#define ZUV_SUCCEED() ZUVUNITTESTING_CHECK_(::zuvunittesting::check::Outcome(), Recorder)

// Ends the test without failing it. The run's stream shows "Skipped: <reason>" after the test's
// "Running:" line; the test counts as passed. Call it on the thread that runs the test.
#define ZUV_SKIP(reason)         \
    ZUVUNITTESTING_ELSE_BLOCKER_ \
    ::zuvunittesting::check::Skipper(ZUVUNITTESTING_SITE_) = ::zuvunittesting::check::Message() << reason

// A check that is an expression: records a failure as ZUV_CHECK does and gives false, else true, so
// that a helper can end only itself: if (!ZUV_CHECKED(x == 3)) return; It takes no streamed message.
// A GNU statement expression (g++ and clang++), so only inside a function.
#define ZUV_CHECKED(condition)                                                                        \
    __extension__({                                                                                   \
        ZUVUNITTESTING_QUIET_PARENTHESES_                                                             \
        const bool zuvChecked_ =                                                                      \
            ::zuvunittesting::check::Checked(ZUVUNITTESTING_TRUTH_(condition), ZUVUNITTESTING_SITE_); \
        ZUVUNITTESTING_LOUD_PARENTHESES_                                                              \
        zuvChecked_;                                                                                  \
    })

// Context for every failure until the end of the enclosing scope: ZUV_INFO("row " << i) adds that
// text; ZUV_CAPTURE(i) adds "i := 3". Each failure's line shows it as "; info: <text>".
#define ZUV_INFO(message)                                            \
    const ::zuvunittesting::check::ScopedInfo ZUVUNITTESTING_CONCAT( \
        zuvInfo_, __LINE__)(::zuvunittesting::check::Message() << message)
#define ZUV_CAPTURE(variable)                                        \
    const ::zuvunittesting::check::ScopedInfo ZUVUNITTESTING_CONCAT( \
        zuvInfo_, __LINE__)((::zuvunittesting::check::Message() << #variable " := ").AppendValue((variable)))

#endif
