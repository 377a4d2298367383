// The outcomes of GoogleTest's checks (TRUE, EQ and its kin, STREQ, FLOAT_EQ, NEAR, THROW, PRED) and
// their EXPECT_ and ASSERT_ macros. Values are shown as testing::PrintToString shows them, so that a
// user's PrintTo or operator<< is used.
// IWYU pragma: private, include "gtest/gtest.h"
#ifndef ZUVUNITTESTING_FRONTENDS_GOOGLETEST_GTEST_INTERNAL_COMPARISONS_H
#define ZUVUNITTESTING_FRONTENDS_GOOGLETEST_GTEST_INTERNAL_COMPARISONS_H

#include <cmath>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include <gtest/internal/assertions.h>
#include <gtest/internal/printers.h>
#include <zuvunittesting/CheckCore.h>
#include <zuvunittesting/CheckSupport.h>
#include <zuvunittesting/MatcherChecks.h>

namespace testing {
namespace internal {

// "text (false)" for a condition that did not hold as expected, with an AssertionResult's message.
template <class T>
Outcome Truth(const T& condition, bool expected, const char* text) {
    // An AssertionResult gets its own branch because it can carry an explanation that belongs in
    // the failure. Every other type is only asked for its truth value, and the static_cast also
    // accepts types whose conversion to bool is explicit, such as smart pointers.
    if constexpr (std::is_same_v<T, AssertionResult>) {
        if (static_cast<bool>(condition) == expected) {
            return Outcome();
        }
        // For EXPECT_TRUE(IsEven(3)) whose result carries "3 is odd", the pieces add up to
        // "IsEven(3) (false: 3 is odd, expected true)". With an empty message the colon part is
        // left out, which gives the same wording as the branch for plain conditions.
        std::string description = std::string(text) + (expected ? " (false" : " (true");
        if (*condition.message() != '\0') {
            description += ": ";
            description += condition.message();
        }
        return Outcome(description + (expected ? ", expected true)" : ", expected false)"));
    } else {
        if (static_cast<bool>(condition) == expected) {
            return Outcome();
        }
        return Outcome(std::string(text) + (expected ? " (false, expected true)" : " (true, expected false)"));
    }
}

// "left OP right (L NEGATED R)".
template <class Comparison, class A, class B>
ZUVUNITTESTING_COLD_ Outcome ComparisonFailed(const A& left, const B& right, const char* leftText,
                                              const char* rightText) {
    // No spaces are added around the operator here, so any spacing has to be part of kText and
    // kNegated.
    return Outcome(std::string(leftText) + Comparison::kText + rightText + " (" + PrintToString(left) +
                   Comparison::kNegated + PrintToString(right) + ")");
}

// The operands arrive as references, so an expression with side effects such as EXPECT_EQ(next(),
// 3) is evaluated once, and the failure text shows the very values that were compared. A passing
// check builds no text: all formatting is left to ComparisonFailed.
template <class Comparison, class A, class B>
Outcome Compare(const A& left, const B& right, const char* leftText, const char* rightText) {
    if (Comparison::Holds(left, right)) {
        return Outcome();
    }
    return ComparisonFailed<Comparison>(left, right, leftText, rightText);
}

// C strings by content, null pointers equal only to each other; ignoringCase as STRCASEEQ does.
inline bool SameText(const char* left, const char* right, bool ignoringCase) {
    // This test must come before the library calls, which have undefined behaviour on a null
    // pointer. When exactly one side is null the pointers differ, so a null pointer is not the
    // same text as "".
    if (left == nullptr || right == nullptr) {
        return left == right;
    }
    return ignoringCase ? ::strcasecmp(left, right) == 0 : std::strcmp(left, right) == 0;
}
inline bool SameText(const wchar_t* left, const wchar_t* right, bool) {
    if (left == nullptr || right == nullptr) {
        return left == right;
    }
    return std::wcscmp(left, right) == 0;
}
// Null is handled before PrintToString is reached, so a failed check against a null pointer can
// still be described.
inline std::string TextOf(const char* text) {
    return text == nullptr ? std::string("NULL") : PrintToString(text);
}
inline std::string TextOf(const wchar_t* text) {
    if (text == nullptr) {
        return "NULL";
    }
    std::string narrow = "L\"";
    for (; *text != L'\0'; ++text) {
        narrow += *text < 0x80 ? static_cast<char>(*text) : '?';
    }
    return narrow + '"';
}

// One body serves the EQ and NE forms in both character widths. The check passes when "the texts
// are the same" agrees with the wanted answer: for STRNE on "a" and "a", SameText gives true while
// equal is false, so it fails.
template <class Char>
Outcome CompareTexts(const Char* left, const Char* right, bool equal, bool ignoringCase, const char* leftText,
                     const char* rightText) {
    if (SameText(left, right, ignoringCase) == equal) {
        return Outcome();
    }
    // The first operator is the claim that was checked and the one in parentheses is what was
    // found, so they are opposites: a failed EXPECT_STRCASENE(x, y) reads "x != y ignoring case
    // (... == ...)".
    return Outcome(std::string(leftText) + (equal ? " == " : " != ") + rightText +
                   (ignoringCase ? " ignoring case (" : " (") + TextOf(left) + (equal ? " != " : " == ") +
                   TextOf(right) + ")");
}

// Plain overloads stand in front of the template so that arguments can convert: a literal nullptr
// beside a const char* works here, while CompareTexts could not deduce Char from it. A std::string
// does not convert, so callers pass its c_str().
inline Outcome Texts(const char* left, const char* right, bool equal, bool ignoringCase, const char* leftText,
                     const char* rightText) {
    return CompareTexts(left, right, equal, ignoringCase, leftText, rightText);
}
// The wide counterpart. Both arguments must have the same character width, since neither overload
// accepts a mixed pair.
inline Outcome Texts(const wchar_t* left, const wchar_t* right, bool equal, bool ignoringCase, const char* leftText,
                     const char* rightText) {
    return CompareTexts(left, right, equal, ignoringCase, leftText, rightText);
}

// FLOAT_EQ and DOUBLE_EQ: within 4 units in the last place.
template <class T, class A, class B>
Outcome AlmostEqual(const A& left, const B& right, const char* leftText, const char* rightText) {
    // Both sides are converted to T before they are compared, so the precision is that of the
    // macro and not of the arguments: EXPECT_FLOAT_EQ(0.1, 0.1f) compares two equal floats,
    // although 0.1 as a double differs from 0.1f.
    return ::zuvunittesting::check::UlpsEqual(static_cast<T>(left), static_cast<T>(right),
                                              ::zuvunittesting::check::kDefaultUlps, leftText, rightText, nullptr);
}

template <class A, class B, class T>
Outcome Near(const A& left, const B& right, const T& tolerance, const char* leftText, const char* rightText,
             const char* toleranceText) {
    // The subtraction is done in double whatever the argument types are, so unsigned operands
    // cannot wrap around. Integers beyond 2^53 may be rounded by the conversion.
    const double difference = std::fabs(static_cast<double>(left) - static_cast<double>(right));
    // The limit is inclusive: 1.0 and 1.5 with tolerance 0.5 pass. If a NaN is involved the
    // comparison is false, so the check fails.
    if (difference <= static_cast<double>(tolerance)) {
        return Outcome();
    }
    return Outcome(std::string("the difference between ") + leftText + " and " + rightText + " is " +
                   PrintToString(difference) + ", which exceeds " + toleranceText + " (" + PrintToString(left) +
                   " and " + PrintToString(right) + ", tolerance " + PrintToString(tolerance) + ")");
}

// The exception being handled: "std::runtime_error with description \"text\"", or "an unknown exception".
inline std::string DescribeException() {
    // Rethrowing is what recovers the type of the current exception, so this may be called only
    // while a handler is active. Without one, the bare throw ends the process through
    // std::terminate.
    try {
        throw;
    } catch (const std::exception& exception) {
        // typeid on a reference to a polymorphic class gives the dynamic type, so the name shown
        // is that of the derived class that was thrown and not std::exception.
        return ::zuvunittesting::check::TypeName(typeid(exception)) + " with description " +
               PrintToString(std::string(exception.what()));
    } catch (...) {
        return "an unknown exception";
    }
}

template <class Expected, class Statement>
Outcome Throws(Statement statement, const char* statementText, const char* typeText) {
    try {
        statement();
    } catch (const Expected&) {
        // Catching by reference also accepts classes derived from Expected: EXPECT_THROW(s,
        // std::exception) passes when s throws std::runtime_error.
        return Outcome();
    } catch (...) {
        // DescribeException has to be called inside this handler, because it inspects the
        // exception that is being handled.
        return Outcome(std::string(statementText) + " throws " + typeText + " (it throws " + DescribeException() + ")");
    }
    return Outcome(std::string(statementText) + " throws " + typeText + " (it throws nothing)");
}

template <class Statement>
Outcome ThrowsAny(Statement statement, const char* statementText) {
    try {
        statement();
    } catch (...) {
        // Anything thrown counts, including values that are not derived from std::exception, such
        // as an int.
        return Outcome();
    }
    return Outcome(std::string(statementText) + " throws an exception (it throws nothing)");
}

template <class Statement>
Outcome ThrowsNothing(Statement statement, const char* statementText) {
    try {
        statement();
    } catch (...) {
        // The exception ends here and becomes an ordinary failed outcome, so after an
        // EXPECT_NO_THROW the test carries on with its next statement.
        return Outcome(std::string(statementText) + " throws nothing (it throws " + DescribeException() + ")");
    }
    return Outcome();
}

// "pred(a, b) (false), where a = 4, b = 2".
template <class Function, class... A>
Outcome PredicateHolds(const Function& predicate, const char* predicateText, const char* const* argumentTexts,
                       const A&... arguments) {
    // The predicate is called once, through a const reference, so a function object needs a const
    // call operator. An overloaded function's name cannot be deduced as Function; the caller has
    // to cast it to one signature.
    if (predicate(arguments...)) {
        return Outcome();
    }
    std::string call = std::string(predicateText) + "(";
    std::string where;
    // The fold below runs left to right over the arguments, and i keeps argumentTexts in step with
    // them, so that array must hold at least one text for each argument. For a = 4 and b = 2, call
    // grows from "pred(" to "pred(a" to "pred(a, b", while where becomes ", where a = 4" and then
    // ", where a = 4, b = 2".
    std::size_t i = 0;
    ((call += (i == 0 ? "" : ", "), call += argumentTexts[i],
      where += (i == 0 ? ", where " : ", ") + std::string(argumentTexts[i]) + " = " + PrintToString(arguments), ++i),
     ...);
    return Outcome(call + ") (false)" + where);
}

// PRED_FORMAT: the formatter's AssertionResult is the outcome, its message the description.
inline Outcome Formatted(const AssertionResult& result) {
    if (result) {
        return Outcome();
    }
    // A formatter may fail without streaming anything; the fallback keeps the description from
    // being empty.
    return Outcome(std::string(*result.message() != '\0' ? result.message() : "the predicate formatter failed"));
}

// EXPECT_NO_FATAL_FAILURE: the statement added no fatal failure.
template <class Statement>
Outcome NoNewFatalFailure(Statement statement, const char* statementText) {
    // Only the change in the count matters, so fatal failures from earlier in the test are not
    // blamed on this statement: 2 before and 2 after passes, 2 before and 3 after fails. Nonfatal
    // failures are not looked at. The counter is shared by the module's threads, so a fatal
    // failure that another thread records meanwhile counts too.
    const int before = State().fatalFailures;
    statement();
    if (State().fatalFailures == before) {
        return Outcome();
    }
    return Outcome(std::string(statementText) + " has no fatal failure (it has)");
}

}  // namespace internal
}  // namespace testing

// The condition has already passed through EXPECT_TRUE or its kin when # turns it into text, so a
// macro used in it appears expanded in the failure.
#define ZUV_GTEST_TRUTH_(condition, expected) ::testing::internal::Truth((condition), expected, #condition)
// Comparison is a bare name that is looked up in zuvunittesting::check, so a new operator needs a
// type there with Holds, kText and kNegated. A comma outside parentheses splits an operand: an
// expression such as f<int, long>() must be wrapped in parentheses by the caller.
#define ZUV_GTEST_COMPARE_(Comparison, left, right) \
    ::testing::internal::Compare<::zuvunittesting::check::Comparison>((left), (right), #left, #right)
#define ZUV_GTEST_TEXTS_(left, right, equal, ignoringCase) \
    ::testing::internal::Texts((left), (right), equal, ignoringCase, #left, #right)

// The streamed message ends up in the else branch of the macro's if, so it is evaluated only when
// the check fails.
#define EXPECT_TRUE(condition) ZUV_GTEST_NONFATAL_(ZUV_GTEST_TRUTH_(condition, true))
#define EXPECT_FALSE(condition) ZUV_GTEST_NONFATAL_(ZUV_GTEST_TRUTH_(condition, false))
// The return leaves just the innermost function. An ASSERT_ inside a helper or a lambda ends that
// helper or lambda, and its caller continues.
#define ASSERT_TRUE(condition) ZUV_GTEST_FATAL_(ZUV_GTEST_TRUTH_(condition, true))
#define ASSERT_FALSE(condition) ZUV_GTEST_FATAL_(ZUV_GTEST_TRUTH_(condition, false))
#define EXPECT_EQ(left, right) ZUV_GTEST_NONFATAL_(ZUV_GTEST_COMPARE_(Equal, left, right))
#define EXPECT_NE(left, right) ZUV_GTEST_NONFATAL_(ZUV_GTEST_COMPARE_(NotEqual, left, right))
#define EXPECT_LT(left, right) ZUV_GTEST_NONFATAL_(ZUV_GTEST_COMPARE_(Less, left, right))
#define EXPECT_LE(left, right) ZUV_GTEST_NONFATAL_(ZUV_GTEST_COMPARE_(LessEqual, left, right))
#define EXPECT_GT(left, right) ZUV_GTEST_NONFATAL_(ZUV_GTEST_COMPARE_(Greater, left, right))
#define EXPECT_GE(left, right) ZUV_GTEST_NONFATAL_(ZUV_GTEST_COMPARE_(GreaterEqual, left, right))
#define ASSERT_EQ(left, right) ZUV_GTEST_FATAL_(ZUV_GTEST_COMPARE_(Equal, left, right))
#define ASSERT_NE(left, right) ZUV_GTEST_FATAL_(ZUV_GTEST_COMPARE_(NotEqual, left, right))
#define ASSERT_LT(left, right) ZUV_GTEST_FATAL_(ZUV_GTEST_COMPARE_(Less, left, right))
#define ASSERT_LE(left, right) ZUV_GTEST_FATAL_(ZUV_GTEST_COMPARE_(LessEqual, left, right))
#define ASSERT_GT(left, right) ZUV_GTEST_FATAL_(ZUV_GTEST_COMPARE_(Greater, left, right))
#define ASSERT_GE(left, right) ZUV_GTEST_FATAL_(ZUV_GTEST_COMPARE_(GreaterEqual, left, right))
// The two flags are equal and ignoringCase, in that order, here and in the seven macros that
// follow.
#define EXPECT_STREQ(left, right) ZUV_GTEST_NONFATAL_(ZUV_GTEST_TEXTS_(left, right, true, false))
#define EXPECT_STRNE(left, right) ZUV_GTEST_NONFATAL_(ZUV_GTEST_TEXTS_(left, right, false, false))
#define EXPECT_STRCASEEQ(left, right) ZUV_GTEST_NONFATAL_(ZUV_GTEST_TEXTS_(left, right, true, true))
#define EXPECT_STRCASENE(left, right) ZUV_GTEST_NONFATAL_(ZUV_GTEST_TEXTS_(left, right, false, true))
#define ASSERT_STREQ(left, right) ZUV_GTEST_FATAL_(ZUV_GTEST_TEXTS_(left, right, true, false))
#define ASSERT_STRNE(left, right) ZUV_GTEST_FATAL_(ZUV_GTEST_TEXTS_(left, right, false, false))
#define ASSERT_STRCASEEQ(left, right) ZUV_GTEST_FATAL_(ZUV_GTEST_TEXTS_(left, right, true, true))
#define ASSERT_STRCASENE(left, right) ZUV_GTEST_FATAL_(ZUV_GTEST_TEXTS_(left, right, false, true))
// Here # is applied directly to the arguments, so the failure shows them as they were written,
// with macros unexpanded.
#define EXPECT_FLOAT_EQ(left, right) \
    ZUV_GTEST_NONFATAL_(::testing::internal::AlmostEqual<float>((left), (right), #left, #right))
#define EXPECT_DOUBLE_EQ(left, right) \
    ZUV_GTEST_NONFATAL_(::testing::internal::AlmostEqual<double>((left), (right), #left, #right))
#define ASSERT_FLOAT_EQ(left, right) \
    ZUV_GTEST_FATAL_(::testing::internal::AlmostEqual<float>((left), (right), #left, #right))
#define ASSERT_DOUBLE_EQ(left, right) \
    ZUV_GTEST_FATAL_(::testing::internal::AlmostEqual<double>((left), (right), #left, #right))
#define EXPECT_NEAR(left, right, tolerance) \
    ZUV_GTEST_NONFATAL_(::testing::internal::Near((left), (right), (tolerance), #left, #right, #tolerance))
#define ASSERT_NEAR(left, right, tolerance) \
    ZUV_GTEST_FATAL_(::testing::internal::Near((left), (right), (tolerance), #left, #right, #tolerance))

// The statement becomes the body of a lambda that captures by reference, so it can use and change
// the test's locals. A return in it, including the one in an ASSERT_, leaves only the lambda.
#define ZUV_GTEST_THROW_(statement, Type) ::testing::internal::Throws<Type>([&] { statement; }, #statement, #Type)
#define EXPECT_THROW(statement, Type) ZUV_GTEST_NONFATAL_(ZUV_GTEST_THROW_(statement, Type))
#define ASSERT_THROW(statement, Type) ZUV_GTEST_FATAL_(ZUV_GTEST_THROW_(statement, Type))
#define EXPECT_ANY_THROW(statement) ZUV_GTEST_NONFATAL_(::testing::internal::ThrowsAny([&] { statement; }, #statement))
#define ASSERT_ANY_THROW(statement) ZUV_GTEST_FATAL_(::testing::internal::ThrowsAny([&] { statement; }, #statement))
#define EXPECT_NO_THROW(statement) \
    ZUV_GTEST_NONFATAL_(::testing::internal::ThrowsNothing([&] { statement; }, #statement))
#define ASSERT_NO_THROW(statement) ZUV_GTEST_FATAL_(::testing::internal::ThrowsNothing([&] { statement; }, #statement))
// This is the way to notice a fatal failure in a helper: the ASSERT_ returns from the helper
// alone, and the count then shows that it failed.
#define EXPECT_NO_FATAL_FAILURE(statement) \
    ZUV_GTEST_NONFATAL_(::testing::internal::NoNewFatalFailure([&] { statement; }, #statement))
#define ASSERT_NO_FATAL_FAILURE(statement) \
    ZUV_GTEST_FATAL_(::testing::internal::NoNewFatalFailure([&] { statement; }, #statement))

// PRED1 ... PRED5 and PRED_FORMAT1 ... PRED_FORMAT5.
#define EXPECT_PRED1(pred, a) \
    ZUV_GTEST_NONFATAL_(::testing::internal::PredicateHolds(pred, #pred, ZUV_GTEST_TEXTS1_(a), a))
// Each argument is named twice, once for its text and once for its value, but only the second use
// is evaluated.
#define EXPECT_PRED2(pred, a, b) \
    ZUV_GTEST_NONFATAL_(::testing::internal::PredicateHolds(pred, #pred, ZUV_GTEST_TEXTS2_(a, b), a, b))
#define EXPECT_PRED3(pred, a, b, c) \
    ZUV_GTEST_NONFATAL_(::testing::internal::PredicateHolds(pred, #pred, ZUV_GTEST_TEXTS3_(a, b, c), a, b, c))
#define EXPECT_PRED4(pred, a, b, c, d) \
    ZUV_GTEST_NONFATAL_(::testing::internal::PredicateHolds(pred, #pred, ZUV_GTEST_TEXTS4_(a, b, c, d), a, b, c, d))
#define EXPECT_PRED5(pred, a, b, c, d, e) \
    ZUV_GTEST_NONFATAL_(                  \
        ::testing::internal::PredicateHolds(pred, #pred, ZUV_GTEST_TEXTS5_(a, b, c, d, e), a, b, c, d, e))
#define ASSERT_PRED1(pred, a) \
    ZUV_GTEST_FATAL_(::testing::internal::PredicateHolds(pred, #pred, ZUV_GTEST_TEXTS1_(a), a))
#define ASSERT_PRED2(pred, a, b) \
    ZUV_GTEST_FATAL_(::testing::internal::PredicateHolds(pred, #pred, ZUV_GTEST_TEXTS2_(a, b), a, b))
#define ASSERT_PRED3(pred, a, b, c) \
    ZUV_GTEST_FATAL_(::testing::internal::PredicateHolds(pred, #pred, ZUV_GTEST_TEXTS3_(a, b, c), a, b, c))
#define ASSERT_PRED4(pred, a, b, c, d) \
    ZUV_GTEST_FATAL_(::testing::internal::PredicateHolds(pred, #pred, ZUV_GTEST_TEXTS4_(a, b, c, d), a, b, c, d))
#define ASSERT_PRED5(pred, a, b, c, d, e) \
    ZUV_GTEST_FATAL_(::testing::internal::PredicateHolds(pred, #pred, ZUV_GTEST_TEXTS5_(a, b, c, d, e), a, b, c, d, e))
// The list's array is a temporary that lives until the end of the full expression, which covers
// the whole PredicateHolds call. The pointer must not be kept beyond that call.
#define ZUV_GTEST_TEXTS1_(a) (std::initializer_list<const char*>{#a}.begin())
#define ZUV_GTEST_TEXTS2_(a, b) (std::initializer_list<const char*>{#a, #b}.begin())
#define ZUV_GTEST_TEXTS3_(a, b, c) (std::initializer_list<const char*>{#a, #b, #c}.begin())
#define ZUV_GTEST_TEXTS4_(a, b, c, d) (std::initializer_list<const char*>{#a, #b, #c, #d}.begin())
#define ZUV_GTEST_TEXTS5_(a, b, c, d, e) (std::initializer_list<const char*>{#a, #b, #c, #d, #e}.begin())

// The formatter receives the texts first and then the values: EXPECT_PRED_FORMAT2(f, x, y) calls
// f("x", "y", x, y). It has to return an AssertionResult; a plain bool does not compile, because
// that conversion is explicit.
#define EXPECT_PRED_FORMAT1(format, a) ZUV_GTEST_NONFATAL_(::testing::internal::Formatted(format(#a, a)))
#define EXPECT_PRED_FORMAT2(format, a, b) ZUV_GTEST_NONFATAL_(::testing::internal::Formatted(format(#a, #b, a, b)))
#define EXPECT_PRED_FORMAT3(format, a, b, c) \
    ZUV_GTEST_NONFATAL_(::testing::internal::Formatted(format(#a, #b, #c, a, b, c)))
#define EXPECT_PRED_FORMAT4(format, a, b, c, d) \
    ZUV_GTEST_NONFATAL_(::testing::internal::Formatted(format(#a, #b, #c, #d, a, b, c, d)))
#define EXPECT_PRED_FORMAT5(format, a, b, c, d, e) \
    ZUV_GTEST_NONFATAL_(::testing::internal::Formatted(format(#a, #b, #c, #d, #e, a, b, c, d, e)))
#define ASSERT_PRED_FORMAT1(format, a) ZUV_GTEST_FATAL_(::testing::internal::Formatted(format(#a, a)))
#define ASSERT_PRED_FORMAT2(format, a, b) ZUV_GTEST_FATAL_(::testing::internal::Formatted(format(#a, #b, a, b)))
#define ASSERT_PRED_FORMAT3(format, a, b, c) \
    ZUV_GTEST_FATAL_(::testing::internal::Formatted(format(#a, #b, #c, a, b, c)))
#define ASSERT_PRED_FORMAT4(format, a, b, c, d) \
    ZUV_GTEST_FATAL_(::testing::internal::Formatted(format(#a, #b, #c, #d, a, b, c, d)))
#define ASSERT_PRED_FORMAT5(format, a, b, c, d, e) \
    ZUV_GTEST_FATAL_(::testing::internal::Formatted(format(#a, #b, #c, #d, #e, a, b, c, d, e)))

// Failures and successes that are not checks of a value.
#define ADD_FAILURE() ZUV_GTEST_NONFATAL_(::testing::internal::Failed("Failed"))
// The caller supplies the file and line, so a helper can report a failure at another place. The
// function name in the site is still that of the function holding the macro.
#define ADD_FAILURE_AT(file, line) ZUV_GTEST_NONFATAL_AT_(::testing::internal::Failed("Failed"), file, line)
#define GTEST_FAIL() ZUV_GTEST_FATAL_(::testing::internal::Failed("Failed"))
#define GTEST_SUCCEED() ZUV_GTEST_NONFATAL_(::testing::internal::Passed())
#define FAIL() GTEST_FAIL()
#define SUCCEED() GTEST_SUCCEED()
// There is no outcome to test, so the reporter is built without an if. It keeps a reference to the
// temporary outcome, which stays alive until the full expression ends, after the streamed message
// has been assigned and recorded.
#define GTEST_FAIL_AT(file, line)                                                                                   \
    ZUVUNITTESTING_ELSE_BLOCKER_                                                                                    \
    return ::testing::internal::FatalReporter(::testing::internal::Failed("Failed"), ZUV_GTEST_SITE_(file, line)) = \
               ::testing::Message()
// Ends the current function and marks the test skipped (when it has not failed).
#define GTEST_SKIP()             \
    ZUVUNITTESTING_ELSE_BLOCKER_ \
    return ::testing::internal::SkipReporter(ZUV_GTEST_SITE_(__FILE__, __LINE__)) = ::testing::Message()

#endif
