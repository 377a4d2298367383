// The Catch2 front end's test cases, sections and checks: a Catch2 test file built as a test module of
// this library. Each macro also has its CATCH_ spelling; CATCH_CONFIG_PREFIX_ALL leaves only those.
#ifndef ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_CATCH_TEST_MACROS_HPP
#define ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_CATCH_TEST_MACROS_HPP

#include <catch2/catch_tostring.hpp>
#include <catch2/internal/zuv_decompose.hpp>
#include <catch2/internal/zuv_registration.hpp>
#include <catch2/internal/zuv_sections.hpp>
#include <catch2/internal/zuv_throws.hpp>

// The scheme of the checks below: Ender stops the test at a failure, Recorder notes it and goes
// on, and the string is the macro's name for the report. The arguments are variadic, so an
// expression with a bare comma, such as one naming std::pair<int, int>, arrives whole.
#define CATCH_REQUIRE(...) ZUVCATCH_CHECK_(Ender, "REQUIRE", false, __VA_ARGS__)
// The true marks the inverted form: the check passes when the expression is false.
#define CATCH_REQUIRE_FALSE(...) ZUVCATCH_CHECK_(Ender, "REQUIRE_FALSE", true, __VA_ARGS__)
#define CATCH_CHECK(...) ZUVCATCH_CHECK_(Recorder, "CHECK", false, __VA_ARGS__)
#define CATCH_CHECK_FALSE(...) ZUVCATCH_CHECK_(Recorder, "CHECK_FALSE", true, __VA_ARGS__)
// A check that never fails the test: a failure is a warning line in the run.
#define CATCH_CHECK_NOFAIL(...)                                                                                        \
    do {                                                                                                               \
        ZUVUNITTESTING_QUIET_PARENTHESES_                                                                              \
        const ::zuvunittesting::check::Outcome zuvCatchNoFail_ = ::Catch::zuv::Evaluate(                               \
            ::Catch::zuv::Expr(::Catch::zuv::Decomposer() <= __VA_ARGS__), "CHECK_NOFAIL( " #__VA_ARGS__ " )", false); \
        ZUVUNITTESTING_LOUD_PARENTHESES_                                                                               \
        if (!zuvCatchNoFail_) {                                                                                        \
            ::Catch::zuv::Warn(::Catch::zuv::DynamicText() << zuvCatchNoFail_.Description());                          \
        }                                                                                                              \
    } while (false)
// Expands to an if header, so the block written after it runs only when the expression holds. <=
// binds tighter than == but looser than arithmetic, so a + 1 == b groups as (Decomposer() <= a +
// 1) == b. The left operand is thus captured before the comparison, and both sides can be handled
// separately.
#define CATCH_CHECKED_IF(...)                                                                     \
    if (::zuvunittesting::check::Checked(                                                         \
            ::Catch::zuv::Evaluate(::Catch::zuv::Expr(::Catch::zuv::Decomposer() <= __VA_ARGS__), \
                                   "CHECKED_IF( " #__VA_ARGS__ " )", false),                      \
            ZUVUNITTESTING_SITE_))
// Only the branch is negated: the expression is evaluated and described as written, and the block
// runs when it is false.
#define CATCH_CHECKED_ELSE(...)                                                                   \
    if (!::zuvunittesting::check::Checked(                                                        \
            ::Catch::zuv::Evaluate(::Catch::zuv::Expr(::Catch::zuv::Decomposer() <= __VA_ARGS__), \
                                   "CHECKED_ELSE( " #__VA_ARGS__ " )", false),                    \
            ZUVUNITTESTING_SITE_))

// As with the plain checks, the REQUIRE forms pass Ender and the CHECK forms Recorder. The whole
// argument list is the expression, so bare commas are fine.
#define CATCH_REQUIRE_THROWS(...) ZUVCATCH_THROWS_(Ender, "REQUIRE_THROWS", __VA_ARGS__)
#define CATCH_CHECK_THROWS(...) ZUVCATCH_THROWS_(Recorder, "CHECK_THROWS", __VA_ARGS__)
// Here the expression is a single macro argument, so one with a bare comma needs parentheses. The
// exception type is the variadic part and may contain commas.
#define CATCH_REQUIRE_THROWS_AS(expression, ...) \
    ZUVCATCH_THROWS_AS_(Ender, "REQUIRE_THROWS_AS", expression, __VA_ARGS__)
#define CATCH_CHECK_THROWS_AS(expression, ...) ZUVCATCH_THROWS_AS_(Recorder, "CHECK_THROWS_AS", expression, __VA_ARGS__)
#define CATCH_REQUIRE_THROWS_WITH(expression, expected) \
    ZUVCATCH_THROWS_WITH_(Ender, "REQUIRE_THROWS_WITH", expression, expected)
#define CATCH_CHECK_THROWS_WITH(expression, expected) \
    ZUVCATCH_THROWS_WITH_(Recorder, "CHECK_THROWS_WITH", expression, expected)
// The type is a single argument in this form, so one with a comma in it needs an alias first.
#define CATCH_REQUIRE_THROWS_MATCHES(expression, Type, matcher) \
    ZUVCATCH_THROWS_MATCHES_(Ender, "REQUIRE_THROWS_MATCHES", expression, Type, matcher)
#define CATCH_CHECK_THROWS_MATCHES(expression, Type, matcher) \
    ZUVCATCH_THROWS_MATCHES_(Recorder, "CHECK_THROWS_MATCHES", expression, Type, matcher)
#define CATCH_REQUIRE_NOTHROW(...) ZUVCATCH_NOTHROW_(Ender, "REQUIRE_NOTHROW", __VA_ARGS__)
#define CATCH_CHECK_NOTHROW(...) ZUVCATCH_NOTHROW_(Recorder, "CHECK_NOTHROW", __VA_ARGS__)

// Both arguments are single ones: a matcher or value with a comma outside parentheses has to be
// wrapped in them.
#define CATCH_REQUIRE_THAT(arg, matcher) ZUVCATCH_CHECK_THAT_(Ender, "REQUIRE_THAT", arg, matcher)
#define CATCH_CHECK_THAT(arg, matcher) ZUVCATCH_CHECK_THAT_(Recorder, "CHECK_THAT", arg, matcher)

// Checked while compiling; CATCH_CONFIG_RUNTIME_STATIC_REQUIRE makes them plain checks.
#ifdef CATCH_CONFIG_RUNTIME_STATIC_REQUIRE
#define CATCH_STATIC_REQUIRE(...) CATCH_REQUIRE(__VA_ARGS__)
// As plain checks these also accept conditions that are not constant expressions, and a failure
// shows in the run instead of stopping the build.
#define CATCH_STATIC_REQUIRE_FALSE(...) CATCH_REQUIRE_FALSE(__VA_ARGS__)
#define CATCH_STATIC_CHECK(...) CATCH_CHECK(__VA_ARGS__)
#define CATCH_STATIC_CHECK_FALSE(...) CATCH_CHECK_FALSE(__VA_ARGS__)
#else
// The condition must be a constant expression, and its own text becomes the compiler's message.
#define CATCH_STATIC_REQUIRE(...) static_assert(__VA_ARGS__, #__VA_ARGS__)
// The inner parentheses make the negation cover the whole condition: a == b becomes !(a == b), not
// !a == b.
#define CATCH_STATIC_REQUIRE_FALSE(...) static_assert(!(__VA_ARGS__), "!(" #__VA_ARGS__ ")")
#define CATCH_STATIC_CHECK(...) static_assert(__VA_ARGS__, #__VA_ARGS__)
#define CATCH_STATIC_CHECK_FALSE(...) static_assert(!(__VA_ARGS__), "!(" #__VA_ARGS__ ")")
#endif

// Context for the failures in the rest of the scope.
#define CATCH_INFO(message) ZUV_INFO(message)
// The argument is pasted after <<, so a message may be a chain such as "x = " << x. This is a
// plain expression with no named object, so nothing here ties it to the enclosing block.
#define CATCH_UNSCOPED_INFO(message) ::Catch::zuv::AddUnscoped(::Catch::zuv::DynamicText() << message)
// Declares a named object, so the captured text lasts until the enclosing block ends; as the only
// statement of an if without braces it would be gone at once. The unique name allows several in
// one block. The arguments go in twice, as one spelled string and as values.
#define CATCH_CAPTURE(...)                                                       \
    const ::zuvunittesting::check::ScopedInfo ZUVCATCH_UNIQUE(zuvCatchCapture_)( \
        ::Catch::zuv::Captured(#__VA_ARGS__, __VA_ARGS__))
// A warning line in the run; never a failure.
#define CATCH_WARN(message) ::Catch::zuv::Warn(::Catch::zuv::DynamicText() << message)
// A failure with a message: FAIL ends the test (the run), FAIL_CHECK goes on.
#define CATCH_FAIL(...) \
    ZUVUNITTESTING_CHECK_(::Catch::zuv::Explicitly(::Catch::zuv::DynamicText() << __VA_ARGS__), Ender)
// Differs from FAIL only in the Recorder, so the statements after it still run.
#define CATCH_FAIL_CHECK(...) \
    ZUVUNITTESTING_CHECK_(::Catch::zuv::Explicitly(::Catch::zuv::DynamicText() << __VA_ARGS__), Recorder)
// The arguments do not appear in the expansion, so a message given here is neither evaluated nor
// shown.
#define CATCH_SUCCEED(...) static_cast<void>(::Catch::zuv::Passed())
// Skipping (Catch2 3.3): ends the test without failing it.
#define CATCH_SKIP(...) ZUV_SKIP((::Catch::zuv::DynamicText() << __VA_ARGS__).data())

#ifndef CATCH_CONFIG_PREFIX_ALL
#include <catch2/internal/zuv_short_names.hpp>
#endif

#endif
