// doctest's assertion and logging macros, in their DOCTEST_ spelling (ShortNames.h adds the short
// ones): each is one of our checks with doctest's failure text. WARN writes a "WARNING:" line and
// never fails; CHECK records a failure; REQUIRE ends the test case (also inside a SUBCASE: the case's
// other subcases do not run, as in doctest). Every failure line also names the subcases of its run
// and every active INFO and CAPTURE.
// IWYU pragma: private, include <doctest/doctest.h>
#ifndef ZUVUNITTESTING_FRONTENDS_DOCTEST_DOCTEST_PARTS_ASSERTIONS_H
#define ZUVUNITTESTING_FRONTENDS_DOCTEST_DOCTEST_PARTS_ASSERTIONS_H

#include <doctest/parts/Expressions.h>

// Turns each assertion into a single if/else statement in three steps. A public macro picks the
// level, the name to report and the kind of check; the macro for that kind builds a call that
// yields an Outcome; ZUVDOCTEST_ASSERT_ tests the Outcome and, in its else branch, hands it to a
// Reporter of that level together with any streamed text. The _MESSAGE forms are the plain forms
// with their text streamed on at the end. INFO, CAPTURE and the MESSAGE macros bypass this path,
// as they check nothing.
#define ZUVDOCTEST_LEVEL_WARN ::doctest::detail::Level::kWarn
// Chosen by token pasting in ZUVDOCTEST_ASSERT_: the bare word CHECK becomes
// ZUVDOCTEST_LEVEL_CHECK. The word passes through other macros first and is expanded on the way,
// so an object-like macro named WARN, CHECK or REQUIRE would break the pasting.
#define ZUVDOCTEST_LEVEL_CHECK ::doctest::detail::Level::kCheck
#define ZUVDOCTEST_LEVEL_REQUIRE ::doctest::detail::Level::kRequire

// The decomposition, Decomposer() << a == b, reads as a shift next to a comparison to both compilers.
#if defined(__clang__)
#define ZUVDOCTEST_QUIET_ \
    _Pragma("clang diagnostic push") _Pragma("clang diagnostic ignored \"-Woverloaded-shift-op-parentheses\"")
#define ZUVDOCTEST_LOUD_ _Pragma("clang diagnostic pop")
#else
// Other compilers use the pair of macros from our own checks, under the names that
// ZUVDOCTEST_ASSERT_ expects.
#define ZUVDOCTEST_QUIET_ ZUVUNITTESTING_QUIET_PARENTHESES_
#define ZUVDOCTEST_LOUD_ ZUVUNITTESTING_LOUD_PARENTHESES_
#endif

// One assertion: the outcome is evaluated once; the streamed message only when it failed.
#define ZUVDOCTEST_ASSERT_(level, outcome)                                                         \
    ZUVUNITTESTING_ELSE_BLOCKER_                                                                   \
    ZUVDOCTEST_QUIET_                                                                              \
    if (const ::zuvunittesting::check::Outcome& zuvOutcome_ = (outcome)) {                         \
        ZUVDOCTEST_LOUD_                                                                           \
    } else                                                                                         \
        ::doctest::detail::Reporter<ZUVDOCTEST_LEVEL_##level>(zuvOutcome_, ZUVUNITTESTING_SITE_) = \
            ::zuvunittesting::check::Message()

// The lambda delays the expression until Expression calls it. Since << binds tighter than ==, a ==
// b is read as (decomposer << a) == b, which lets the decomposer see the left operand before the
// comparison. The arguments were already expanded when # turns them into text: with kMax defined
// as 5, CHECK(n < kMax) records "n < 5". The flag flipped is true for the _FALSE forms.
#define ZUVDOCTEST_EXPRESSION_(level, macro, flipped, ...)                                                      \
    ZUVDOCTEST_ASSERT_(                                                                                         \
        level, ::doctest::detail::Expression(macro, #__VA_ARGS__, flipped, [&]() -> ::doctest::detail::Result { \
            return ::doctest::detail::ExpressionDecomposer{flipped} << __VA_ARGS__;                             \
        }))
// The operator arrives as a token and is placed in a generic lambda, so CHECK_LT(a, b) compares
// zuvA_ < zuvB_ and records the text "a, b". The operands are evaluated once, as arguments of
// Binary, and compared through const references; the cast admits operators whose result only
// converts to bool explicitly.
#define ZUVDOCTEST_BINARY_(level, macro, op, ...) \
    ZUVDOCTEST_ASSERT_(                           \
        level,                                    \
        ::doctest::detail::Binary(                \
            macro, #__VA_ARGS__,                  \
            [](const auto& zuvA_, const auto& zuvB_) { return static_cast<bool>(zuvA_ op zuvB_); }, __VA_ARGS__))
// The statement is wrapped in a lambda because it must run inside Throws; evaluated as an
// argument, its exception would escape before Throws was entered.
#define ZUVDOCTEST_THROWS_(level, macro, ...) \
    ZUVDOCTEST_ASSERT_(level,                 \
                       ::doctest::detail::Throws(macro, #__VA_ARGS__, [&] { ZUVDOCTEST_STATEMENT_(__VA_ARGS__); }))
// The exception type comes last, as the variadic part, so a type with a comma such as Error<int,
// long> stays whole. The expression is one macro argument, so a comma outside parentheses in it
// would split it.
#define ZUVDOCTEST_THROWS_AS_(level, macro, expression, ...)                                                 \
    ZUVDOCTEST_ASSERT_(level, ::doctest::detail::ThrowsAs<__VA_ARGS__>(macro, #expression ", " #__VA_ARGS__, \
                                                                       [&] { ZUVDOCTEST_STATEMENT_(expression); }))
// Passes void where the form below passes an exception type: only the text is asked for here. A
// literal keeps its quotes in the record: parse(s), "bad".
#define ZUVDOCTEST_THROWS_WITH_(level, macro, expression, ...)                                                       \
    ZUVDOCTEST_ASSERT_(level, ::doctest::detail::ThrowsWith<void>(macro, #expression ", " #__VA_ARGS__, __VA_ARGS__, \
                                                                  [&] { ZUVDOCTEST_STATEMENT_(expression); }))
// The text comes before the type, in the macro's arguments as in the recorded line, which leaves
// the type as the variadic part.
#define ZUVDOCTEST_THROWS_WITH_AS_(level, macro, expression, text, ...)                                          \
    ZUVDOCTEST_ASSERT_(                                                                                          \
        level, ::doctest::detail::ThrowsWith<__VA_ARGS__>(macro, #expression ", " #text ", " #__VA_ARGS__, text, \
                                                          [&] { ZUVDOCTEST_STATEMENT_(expression); }))
// Takes the statement as a lambda as well, so that an exception from it arises inside NoThrow.
#define ZUVDOCTEST_NOTHROW_(level, macro, ...) \
    ZUVDOCTEST_ASSERT_(level,                  \
                       ::doctest::detail::NoThrow(macro, #__VA_ARGS__, [&] { ZUVDOCTEST_STATEMENT_(__VA_ARGS__); }))
// The outer parentheses make the whole argument list one expression before Text() is called: "n =
// " << n becomes (MessageBuilder() << "n = " << n).Text().
#define ZUVDOCTEST_MESSAGE_TEXT_(...) (::doctest::detail::MessageBuilder() << __VA_ARGS__).Text()

// WARN level.
#define DOCTEST_WARN(...) ZUVDOCTEST_EXPRESSION_(WARN, "WARN", false, __VA_ARGS__)
// The true asks for the opposite result: WARN_FALSE(1 == 2) passes.
#define DOCTEST_WARN_FALSE(...) ZUVDOCTEST_EXPRESSION_(WARN, "WARN_FALSE", true, __VA_ARGS__)
// Expands just as WARN does; only the reported name differs.
#define DOCTEST_WARN_UNARY(...) ZUVDOCTEST_EXPRESSION_(WARN, "WARN_UNARY", false, __VA_ARGS__)
#define DOCTEST_WARN_UNARY_FALSE(...) ZUVDOCTEST_EXPRESSION_(WARN, "WARN_UNARY_FALSE", true, __VA_ARGS__)
// The operands are separated by a comma, so one that holds a comma of its own, outside
// parentheses, needs parentheses around it.
#define DOCTEST_WARN_EQ(...) ZUVDOCTEST_BINARY_(WARN, "WARN_EQ", ==, __VA_ARGS__)
#define DOCTEST_WARN_NE(...) ZUVDOCTEST_BINARY_(WARN, "WARN_NE", !=, __VA_ARGS__)
#define DOCTEST_WARN_LT(...) ZUVDOCTEST_BINARY_(WARN, "WARN_LT", <, __VA_ARGS__)
#define DOCTEST_WARN_GT(...) ZUVDOCTEST_BINARY_(WARN, "WARN_GT", >, __VA_ARGS__)
#define DOCTEST_WARN_LE(...) ZUVDOCTEST_BINARY_(WARN, "WARN_LE", <=, __VA_ARGS__)
#define DOCTEST_WARN_GE(...) ZUVDOCTEST_BINARY_(WARN, "WARN_GE", >=, __VA_ARGS__)
#define DOCTEST_WARN_THROWS(...) ZUVDOCTEST_THROWS_(WARN, "WARN_THROWS", __VA_ARGS__)
#define DOCTEST_WARN_THROWS_AS(expr, ...) ZUVDOCTEST_THROWS_AS_(WARN, "WARN_THROWS_AS", expr, __VA_ARGS__)
#define DOCTEST_WARN_THROWS_WITH(expr, ...) ZUVDOCTEST_THROWS_WITH_(WARN, "WARN_THROWS_WITH", expr, __VA_ARGS__)
// Here and in the CHECK and REQUIRE forms the order is expression, text, type.
#define DOCTEST_WARN_THROWS_WITH_AS(expr, with, ...) \
    ZUVDOCTEST_THROWS_WITH_AS_(WARN, "WARN_THROWS_WITH_AS", expr, with, __VA_ARGS__)
#define DOCTEST_WARN_NOTHROW(...) ZUVDOCTEST_NOTHROW_(WARN, "WARN_NOTHROW", __VA_ARGS__)
// The text lands in the else branch of the assertion, so it is built only on failure and its side
// effects do not happen on a pass. Unlike in WARN, the condition is a single macro argument: a
// comma outside parentheses would end it and start the message.
#define DOCTEST_WARN_MESSAGE(cond, ...) DOCTEST_WARN(cond) << ZUVDOCTEST_MESSAGE_TEXT_(__VA_ARGS__)
#define DOCTEST_WARN_FALSE_MESSAGE(cond, ...) DOCTEST_WARN_FALSE(cond) << ZUVDOCTEST_MESSAGE_TEXT_(__VA_ARGS__)
#define DOCTEST_WARN_THROWS_MESSAGE(expr, ...) DOCTEST_WARN_THROWS(expr) << ZUVDOCTEST_MESSAGE_TEXT_(__VA_ARGS__)
// Here the type is a single macro argument, as the message takes the variadic part; a type with a
// comma needs an alias first.
#define DOCTEST_WARN_THROWS_AS_MESSAGE(expr, ex, ...) \
    DOCTEST_WARN_THROWS_AS(expr, ex) << ZUVDOCTEST_MESSAGE_TEXT_(__VA_ARGS__)
#define DOCTEST_WARN_THROWS_WITH_MESSAGE(expr, with, ...) \
    DOCTEST_WARN_THROWS_WITH(expr, with) << ZUVDOCTEST_MESSAGE_TEXT_(__VA_ARGS__)
#define DOCTEST_WARN_THROWS_WITH_AS_MESSAGE(expr, with, ex, ...) \
    DOCTEST_WARN_THROWS_WITH_AS(expr, with, ex) << ZUVDOCTEST_MESSAGE_TEXT_(__VA_ARGS__)
#define DOCTEST_WARN_NOTHROW_MESSAGE(expr, ...) DOCTEST_WARN_NOTHROW(expr) << ZUVDOCTEST_MESSAGE_TEXT_(__VA_ARGS__)

// CHECK level.
#define DOCTEST_CHECK(...) ZUVDOCTEST_EXPRESSION_(CHECK, "CHECK", false, __VA_ARGS__)
// Flipped as in WARN_FALSE, but a true expression is recorded as a failure and the test case goes
// on.
#define DOCTEST_CHECK_FALSE(...) ZUVDOCTEST_EXPRESSION_(CHECK, "CHECK_FALSE", true, __VA_ARGS__)
#define DOCTEST_CHECK_UNARY(...) ZUVDOCTEST_EXPRESSION_(CHECK, "CHECK_UNARY", false, __VA_ARGS__)
#define DOCTEST_CHECK_UNARY_FALSE(...) ZUVDOCTEST_EXPRESSION_(CHECK, "CHECK_UNARY_FALSE", true, __VA_ARGS__)
// Prefer this form to CHECK(a == b) when an operand contains an operator that binds more loosely
// than ==, such as & or a conditional: as a macro argument of its own it is passed whole.
#define DOCTEST_CHECK_EQ(...) ZUVDOCTEST_BINARY_(CHECK, "CHECK_EQ", ==, __VA_ARGS__)
#define DOCTEST_CHECK_NE(...) ZUVDOCTEST_BINARY_(CHECK, "CHECK_NE", !=, __VA_ARGS__)
#define DOCTEST_CHECK_LT(...) ZUVDOCTEST_BINARY_(CHECK, "CHECK_LT", <, __VA_ARGS__)
#define DOCTEST_CHECK_GT(...) ZUVDOCTEST_BINARY_(CHECK, "CHECK_GT", >, __VA_ARGS__)
#define DOCTEST_CHECK_LE(...) ZUVDOCTEST_BINARY_(CHECK, "CHECK_LE", <=, __VA_ARGS__)
#define DOCTEST_CHECK_GE(...) ZUVDOCTEST_BINARY_(CHECK, "CHECK_GE", >=, __VA_ARGS__)
// Passes for an exception of whatever type; CHECK_THROWS_AS is the form that names one.
#define DOCTEST_CHECK_THROWS(...) ZUVDOCTEST_THROWS_(CHECK, "CHECK_THROWS", __VA_ARGS__)
#define DOCTEST_CHECK_THROWS_AS(expr, ...) ZUVDOCTEST_THROWS_AS_(CHECK, "CHECK_THROWS_AS", expr, __VA_ARGS__)
#define DOCTEST_CHECK_THROWS_WITH(expr, ...) ZUVDOCTEST_THROWS_WITH_(CHECK, "CHECK_THROWS_WITH", expr, __VA_ARGS__)
#define DOCTEST_CHECK_THROWS_WITH_AS(expr, with, ...) \
    ZUVDOCTEST_THROWS_WITH_AS_(CHECK, "CHECK_THROWS_WITH_AS", expr, with, __VA_ARGS__)
#define DOCTEST_CHECK_NOTHROW(...) ZUVDOCTEST_NOTHROW_(CHECK, "CHECK_NOTHROW", __VA_ARGS__)
// Built on DOCTEST_CHECK, so the reported name stays "CHECK"; the other _MESSAGE forms likewise
// report the name of their plain form.
#define DOCTEST_CHECK_MESSAGE(cond, ...) DOCTEST_CHECK(cond) << ZUVDOCTEST_MESSAGE_TEXT_(__VA_ARGS__)
#define DOCTEST_CHECK_FALSE_MESSAGE(cond, ...) DOCTEST_CHECK_FALSE(cond) << ZUVDOCTEST_MESSAGE_TEXT_(__VA_ARGS__)
#define DOCTEST_CHECK_THROWS_MESSAGE(expr, ...) DOCTEST_CHECK_THROWS(expr) << ZUVDOCTEST_MESSAGE_TEXT_(__VA_ARGS__)
#define DOCTEST_CHECK_THROWS_AS_MESSAGE(expr, ex, ...) \
    DOCTEST_CHECK_THROWS_AS(expr, ex) << ZUVDOCTEST_MESSAGE_TEXT_(__VA_ARGS__)
#define DOCTEST_CHECK_THROWS_WITH_MESSAGE(expr, with, ...) \
    DOCTEST_CHECK_THROWS_WITH(expr, with) << ZUVDOCTEST_MESSAGE_TEXT_(__VA_ARGS__)
// The order is expression, text, type, message; the first three are single macro arguments and the
// rest is the message.
#define DOCTEST_CHECK_THROWS_WITH_AS_MESSAGE(expr, with, ex, ...) \
    DOCTEST_CHECK_THROWS_WITH_AS(expr, with, ex) << ZUVDOCTEST_MESSAGE_TEXT_(__VA_ARGS__)
#define DOCTEST_CHECK_NOTHROW_MESSAGE(expr, ...) DOCTEST_CHECK_NOTHROW(expr) << ZUVDOCTEST_MESSAGE_TEXT_(__VA_ARGS__)

// REQUIRE level.
#define DOCTEST_REQUIRE(...) ZUVDOCTEST_EXPRESSION_(REQUIRE, "REQUIRE", false, __VA_ARGS__)
#define DOCTEST_REQUIRE_FALSE(...) ZUVDOCTEST_EXPRESSION_(REQUIRE, "REQUIRE_FALSE", true, __VA_ARGS__)
#define DOCTEST_REQUIRE_UNARY(...) ZUVDOCTEST_EXPRESSION_(REQUIRE, "REQUIRE_UNARY", false, __VA_ARGS__)
#define DOCTEST_REQUIRE_UNARY_FALSE(...) ZUVDOCTEST_EXPRESSION_(REQUIRE, "REQUIRE_UNARY_FALSE", true, __VA_ARGS__)
// Fits a condition that later lines rely on: REQUIRE_EQ(v.size(), 3) ahead of v[2] keeps a short v
// from being indexed.
#define DOCTEST_REQUIRE_EQ(...) ZUVDOCTEST_BINARY_(REQUIRE, "REQUIRE_EQ", ==, __VA_ARGS__)
#define DOCTEST_REQUIRE_NE(...) ZUVDOCTEST_BINARY_(REQUIRE, "REQUIRE_NE", !=, __VA_ARGS__)
#define DOCTEST_REQUIRE_LT(...) ZUVDOCTEST_BINARY_(REQUIRE, "REQUIRE_LT", <, __VA_ARGS__)
#define DOCTEST_REQUIRE_GT(...) ZUVDOCTEST_BINARY_(REQUIRE, "REQUIRE_GT", >, __VA_ARGS__)
#define DOCTEST_REQUIRE_LE(...) ZUVDOCTEST_BINARY_(REQUIRE, "REQUIRE_LE", <=, __VA_ARGS__)
#define DOCTEST_REQUIRE_GE(...) ZUVDOCTEST_BINARY_(REQUIRE, "REQUIRE_GE", >=, __VA_ARGS__)
#define DOCTEST_REQUIRE_THROWS(...) ZUVDOCTEST_THROWS_(REQUIRE, "REQUIRE_THROWS", __VA_ARGS__)
#define DOCTEST_REQUIRE_THROWS_AS(expr, ...) ZUVDOCTEST_THROWS_AS_(REQUIRE, "REQUIRE_THROWS_AS", expr, __VA_ARGS__)
#define DOCTEST_REQUIRE_THROWS_WITH(expr, ...) \
    ZUVDOCTEST_THROWS_WITH_(REQUIRE, "REQUIRE_THROWS_WITH", expr, __VA_ARGS__)
#define DOCTEST_REQUIRE_THROWS_WITH_AS(expr, with, ...) \
    ZUVDOCTEST_THROWS_WITH_AS_(REQUIRE, "REQUIRE_THROWS_WITH_AS", expr, with, __VA_ARGS__)
#define DOCTEST_REQUIRE_NOTHROW(...) ZUVDOCTEST_NOTHROW_(REQUIRE, "REQUIRE_NOTHROW", __VA_ARGS__)
#define DOCTEST_REQUIRE_MESSAGE(cond, ...) DOCTEST_REQUIRE(cond) << ZUVDOCTEST_MESSAGE_TEXT_(__VA_ARGS__)
#define DOCTEST_REQUIRE_FALSE_MESSAGE(cond, ...) DOCTEST_REQUIRE_FALSE(cond) << ZUVDOCTEST_MESSAGE_TEXT_(__VA_ARGS__)
#define DOCTEST_REQUIRE_THROWS_MESSAGE(expr, ...) DOCTEST_REQUIRE_THROWS(expr) << ZUVDOCTEST_MESSAGE_TEXT_(__VA_ARGS__)
#define DOCTEST_REQUIRE_THROWS_AS_MESSAGE(expr, ex, ...) \
    DOCTEST_REQUIRE_THROWS_AS(expr, ex) << ZUVDOCTEST_MESSAGE_TEXT_(__VA_ARGS__)
#define DOCTEST_REQUIRE_THROWS_WITH_MESSAGE(expr, with, ...) \
    DOCTEST_REQUIRE_THROWS_WITH(expr, with) << ZUVDOCTEST_MESSAGE_TEXT_(__VA_ARGS__)
#define DOCTEST_REQUIRE_THROWS_WITH_AS_MESSAGE(expr, with, ex, ...) \
    DOCTEST_REQUIRE_THROWS_WITH_AS(expr, with, ex) << ZUVDOCTEST_MESSAGE_TEXT_(__VA_ARGS__)
#define DOCTEST_REQUIRE_NOTHROW_MESSAGE(expr, ...) \
    DOCTEST_REQUIRE_NOTHROW(expr) << ZUVDOCTEST_MESSAGE_TEXT_(__VA_ARGS__)

// Logging. INFO and CAPTURE hold for every failure until the end of the scope (their text is built
// when they run); MESSAGE writes a line; FAIL_CHECK fails and goes on; FAIL ends the test case.
#define DOCTEST_INFO(...)                                                  \
    const ::zuvunittesting::check::ScopedInfo DOCTEST_ANONYMOUS(zuvInfo_)( \
        (::doctest::detail::MessageBuilder() << __VA_ARGS__).Take())
// Declares a local object, so it belongs in a block; as the sole statement under an if its scope
// would end at once. CAPTURE(n) passes the text "n" and the value at that moment, so later changes
// to n do not show. The numbered name lets several stand in one scope.
#define DOCTEST_CAPTURE(...)                                               \
    const ::zuvunittesting::check::ScopedInfo DOCTEST_ANONYMOUS(zuvInfo_)( \
        ::doctest::detail::Captured(#__VA_ARGS__, __VA_ARGS__))
// A plain call outside the if/else of the assertions, so its text is built each time the line
// runs.
#define DOCTEST_MESSAGE(...) ::doctest::detail::Message(ZUVUNITTESTING_SITE_, ZUVDOCTEST_MESSAGE_TEXT_(__VA_ARGS__))
// Has no condition to test: the message goes into the Outcome itself, and the usual path then
// reports it at CHECK level.
#define DOCTEST_FAIL_CHECK(...) \
    ZUVDOCTEST_ASSERT_(CHECK, ::doctest::detail::Failed(ZUVDOCTEST_MESSAGE_TEXT_(__VA_ARGS__)))
// The same Outcome at REQUIRE level, which is the whole difference from FAIL_CHECK.
#define DOCTEST_FAIL(...) ZUVDOCTEST_ASSERT_(REQUIRE, ::doctest::detail::Failed(ZUVDOCTEST_MESSAGE_TEXT_(__VA_ARGS__)))
// Builds the Site from the caller's file and line, so a helper can point at the place it speaks
// for; the function name is still that of the function in which the macro is used.
#define DOCTEST_ADD_MESSAGE_AT(file, line, ...)                                     \
    ::doctest::detail::Message(::zuvunittesting::check::Site{file, line, __func__}, \
                               ZUVDOCTEST_MESSAGE_TEXT_(__VA_ARGS__))
#define DOCTEST_ADD_FAIL_CHECK_AT(file, line, ...) DOCTEST_FAIL_CHECK(__VA_ARGS__)
#define DOCTEST_ADD_FAIL_AT(file, line, ...) DOCTEST_FAIL(__VA_ARGS__)

#endif
