// What the check macros expand to: outcomes, comparisons, streamed messages and the reporting calls.
#ifndef ZUVUNITTESTING_CHECKSUPPORT_H
#define ZUVUNITTESTING_CHECKSUPPORT_H

#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "zuvunittesting/Export.h"
#include "zuvunittesting/ValueText.h"

namespace zuvunittesting {
namespace check {

// Where a check stands in the source.
struct Site {
    const char* file;
    long line;
    const char* function;
};

// The result of a check: passed, or failed with the description of what did not hold. Trivially
// destructible, so that a check leaves its test body no clean-up to compile: the description is held
// by the library for this thread until the failure is reported (or the thread ends).
class Outcome {
public:
    Outcome() noexcept = default;
    ZUVUNITTESTING_API explicit Outcome(std::string&& description);

    // True when the check passed.
    explicit operator bool() const noexcept { return description_ == nullptr; }
    // The description of a failed check.
    const std::string& Description() const { return *description_; }

private:
    std::string* description_ = nullptr;
};

// The text streamed after a check: ZUV_CHECK(ok) << "row " << i. Text is appended as it is, other
// values as failure messages write them. Empty until the first part, and built only when the check
// failed; like an Outcome's description, its text is held by the library for this thread.
class Message {
public:
    Message() noexcept = default;
    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;

    template <class T>
    Message& operator<<(const T& part) {
        if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            AppendText(std::string_view(part));
        } else if constexpr (std::is_same_v<T, char>) {
            AppendText(std::string_view(&part, 1));
        } else if constexpr (value::kIsWideText<T>) {
            value::AppendUtf16(Buffer(), std::u16string_view(part.data(), part.size()));
        } else {
            value::Append(Buffer(), part);
        }
        return *this;
    }
    // The text streamed so far.
    ZUVUNITTESTING_API const std::string& Text() const noexcept;

private:
    ZUVUNITTESTING_API void AppendText(std::string_view text);
    ZUVUNITTESTING_API std::string& Buffer();

    std::string* text_ = nullptr;
};

// A failed check that lets the test go on: collected for the running test, which fails when its
// body ends. Outside a running test nothing would collect it, so it throws its TestFailure instead.
ZUVUNITTESTING_API void RecordFailure(const Outcome& outcome, const Site& site, const Message& message);
// A failed check that ends the test: throws its TestFailure.
[[noreturn]] ZUVUNITTESTING_API void EndWithFailure(const Outcome& outcome, const Site& site, const Message& message);
// Ends the running test without failing it; writes "Skipped: <reason>" to the run's stream first.
[[noreturn]] ZUVUNITTESTING_API void Skip(const Site& site, const Message& reason);

// The description "left OP right (left value NEGATED right value)" of a failed comparison.
ZUVUNITTESTING_API Outcome FailedComparison(const char* leftText, const char* operatorText, const char* rightText,
                                            const std::string& leftValue, const char* negatedText,
                                            const std::string& rightValue);
ZUVUNITTESTING_API Outcome FailedNear(const char* leftText, const char* rightText, const char* toleranceText,
                                      const std::string& leftValue, const std::string& rightValue,
                                      const std::string& difference, const std::string& tolerance);
// The description of a failed exception check; what happened is read from the exception in flight
// (or "nothing was thrown" outside a handler).
ZUVUNITTESTING_API Outcome FailedThrowCheck(const char* expressionText, const char* expectation, bool threwNothing);
ZUVUNITTESTING_API Outcome Failed(const char* description);

// The readable name of a type: demangled, with std::string and its kin abbreviated.
ZUVUNITTESTING_API std::string TypeName(const std::type_info& type);

// Comparisons that treat integers of mixed signs by value (-1 < 1u holds) and C strings by content.
template <class T>
constexpr bool kIsInteger = std::is_integral_v<T> && !std::is_same_v<T, bool>;
template <class T>
constexpr bool kIsCString = value::kIsCharPointer<std::decay_t<T>> || value::kIsChar16Pointer<std::decay_t<T>>;

// -1, 0 or 1 as left is less than, equal to or greater than right.
template <class A, class B>
constexpr int CompareIntegers(A left, B right) {
    if constexpr (std::is_signed_v<A> == std::is_signed_v<B>) {
        return left < right ? -1 : (right < left ? 1 : 0);
    } else if constexpr (std::is_signed_v<A>) {
        return left < 0 ? -1 : CompareIntegers(static_cast<std::make_unsigned_t<A>>(left), right);
    } else {
        return right < 0 ? 1 : CompareIntegers(left, static_cast<std::make_unsigned_t<B>>(right));
    }
}

// Turns two operands into something that the comparison operators can take: text views for C
// strings (a null pointer as an empty view that sorts first), the values themselves otherwise.
template <class A, class B>
int CompareTexts(const A& left, const B& right) {
    using View = std::basic_string_view<std::remove_cv_t<std::remove_pointer_t<std::decay_t<A>>>>;
    const auto* a = static_cast<const typename View::value_type*>(left);
    const auto* b = static_cast<const typename View::value_type*>(right);
    if (a == nullptr || b == nullptr) {
        return a == b ? 0 : (a == nullptr ? -1 : 1);
    }
    const int order = View(a).compare(View(b));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

#define ZUVUNITTESTING_COMPARISON_(Name, op, negated)                                                        \
    struct Name {                                                                                            \
        static constexpr const char* kText = " " #op " ";                                                    \
        static constexpr const char* kNegated = " " #negated " ";                                            \
        template <class A, class B>                                                                          \
        static bool Holds(const A& left, const B& right) {                                                   \
            if constexpr (kIsInteger<A> && kIsInteger<B>) {                                                  \
                return CompareIntegers(left, right) op 0;                                                    \
            } else if constexpr (kIsCString<A> && kIsCString<B> &&                                           \
                                 std::is_same_v<std::remove_cv_t<std::remove_pointer_t<std::decay_t<A>>>,    \
                                                std::remove_cv_t<std::remove_pointer_t<std::decay_t<B>>>>) { \
                return CompareTexts(left, right) op 0;                                                       \
            } else {                                                                                         \
                return static_cast<bool>(left op right);                                                     \
            }                                                                                                \
        }                                                                                                    \
    };
ZUVUNITTESTING_COMPARISON_(Equal, ==, !=)
ZUVUNITTESTING_COMPARISON_(NotEqual, !=, ==)
ZUVUNITTESTING_COMPARISON_(Less, <, >=)
ZUVUNITTESTING_COMPARISON_(LessEqual, <=, >)
ZUVUNITTESTING_COMPARISON_(Greater, >, <=)
ZUVUNITTESTING_COMPARISON_(GreaterEqual, >=, <)
#undef ZUVUNITTESTING_COMPARISON_

// The failure path of the checks, kept out of the test bodies: one instance per combination of
// types, compiled once for all the checks that share it.
#define ZUVUNITTESTING_COLD_ __attribute__((noinline, cold))

template <class Comparison, class A, class B>
ZUVUNITTESTING_COLD_ Outcome ComparisonFailed(const A& left, const B& right, const char* leftText,
                                              const char* rightText) {
    std::string leftValue = ValueText(left);
    std::string rightValue = ValueText(right);
    if (leftValue == rightValue) {
        // The values differ where the long texts were elided: write them whole.
        const value::FullTexts full;
        leftValue = ValueText(left);
        rightValue = ValueText(right);
    }
    return FailedComparison(leftText, Comparison::kText, rightText, leftValue, Comparison::kNegated, rightValue);
}

// Evaluates one comparison of two operands that were evaluated once, by the macro's call.
template <class Comparison, class A, class B>
Outcome Compare(const A& left, const B& right, const char* leftText, const char* rightText) {
    if (Comparison::Holds(left, right)) {
        return Outcome();
    }
    return ComparisonFailed<Comparison>(left, right, leftText, rightText);
}

template <class A, class B, class D, class T>
ZUVUNITTESTING_COLD_ Outcome NearFailed(const A& left, const B& right, const D& difference, const T& tolerance,
                                        const char* leftText, const char* rightText, const char* toleranceText) {
    return FailedNear(leftText, rightText, toleranceText, ValueText(left), ValueText(right), ValueText(difference),
                      ValueText(tolerance));
}

// |left - right| <= tolerance; fails for NaN.
template <class A, class B, class T>
Outcome Near(const A& left, const B& right, const T& tolerance, const char* leftText, const char* rightText,
             const char* toleranceText) {
    const auto difference = left < right ? right - left : left - right;
    if (difference <= tolerance) {
        return Outcome();
    }
    return NearFailed(left, right, difference, tolerance, leftText, rightText, toleranceText);
}

template <class Body>
Outcome Throws(Body body, const char* expressionText) {
    try {
        body();
    } catch (...) {
        return Outcome();
    }
    return FailedThrowCheck(expressionText, "throws", true);
}

template <class Expected, class Body>
Outcome ThrowsAs(Body body, const char* expressionText, const char* typeText) {
    static_assert(!std::is_reference_v<Expected> && !std::is_void_v<Expected>,
                  "ZUV_CHECK_THROWS_AS(expression, Type): Type is an exception type, not a reference or void");
    const std::string expectation = std::string("throws ") + typeText;
    try {
        body();
    } catch (const Expected&) {
        return Outcome();
    } catch (...) {
        return FailedThrowCheck(expressionText, expectation.c_str(), false);
    }
    return FailedThrowCheck(expressionText, expectation.c_str(), true);
}

template <class Body>
Outcome ThrowsWith(Body body, const char* expressionText, std::string_view text) {
    const std::string expectation = "throws with what() " + ValueText(text);
    try {
        body();
    } catch (const std::exception& exception) {
        if (text == exception.what()) {
            return Outcome();
        }
        return FailedThrowCheck(expressionText, expectation.c_str(), false);
    } catch (...) {
        return FailedThrowCheck(expressionText, expectation.c_str(), false);
    }
    return FailedThrowCheck(expressionText, expectation.c_str(), true);
}

template <class Body>
Outcome NoThrow(Body body, const char* expressionText) {
    try {
        body();
    } catch (...) {
        return FailedThrowCheck(expressionText, "throws nothing", false);
    }
    return Outcome();
}

// Receives the streamed message and reports the failure when the check's statement ends.
class Recorder {
public:
    Recorder(const Outcome& outcome, const Site& site) noexcept : outcome_(outcome), site_(site) {}
    void operator=(const Message& message) const { RecordFailure(outcome_, site_, message); }

private:
    const Outcome& outcome_;
    Site site_;
};

class Ender {
public:
    Ender(const Outcome& outcome, const Site& site) noexcept : outcome_(outcome), site_(site) {}
    [[noreturn]] void operator=(const Message& message) const { EndWithFailure(outcome_, site_, message); }

private:
    const Outcome& outcome_;
    Site site_;
};

class Skipper {
public:
    explicit Skipper(const Site& site) noexcept : site_(site) {}
    [[noreturn]] void operator=(const Message& reason) const { Skip(site_, reason); }

private:
    Site site_;
};

// Context for every failure in the scope of this object (ZUV_INFO, ZUV_CAPTURE), on this thread.
class ZUVUNITTESTING_API ScopedInfo {
public:
    explicit ScopedInfo(const Message& message);
    explicit ScopedInfo(std::string&& text);
    ScopedInfo(const ScopedInfo&) = delete;
    ScopedInfo& operator=(const ScopedInfo&) = delete;
    ~ScopedInfo();

    const std::string& Text() const noexcept { return text_; }
    const ScopedInfo* Outer() const noexcept { return outer_; }

private:
    std::string text_;
    ScopedInfo* outer_;
};

// "name := value" for ZUV_CAPTURE.
template <class T>
std::string Capture(const char* name, const T& value) {
    std::string text(name);
    text += " := ";
    value::Append(text, value);
    return text;
}

}  // namespace check
}  // namespace zuvunittesting

#endif
