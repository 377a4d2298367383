// What the check macros expand to: outcomes, comparisons, streamed messages and the reporting calls.
// Light: it needs no definition of std::string and no streams; the texts are built out of line.
// IWYU pragma: private, include <zuvunittesting/TestMacros.h>
#ifndef ZUVUNITTESTING_CHECKCORE_H
#define ZUVUNITTESTING_CHECKCORE_H

#include <cstddef>
#include <iosfwd>
#include <type_traits>
#include <utility>

#include <zuvunittesting/Export.h>
#include <zuvunittesting/ValueAppend.h>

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

    // Text, null-terminated; one out-of-line call for string literals of any length.
    ZUVUNITTESTING_API Message& operator<<(const char* text);
    template <class T>
    Message& operator<<(const T& part) {
        if constexpr (std::is_same_v<T, char>) {
            AppendText(&part, 1);
        } else if constexpr (value::IsTextOf<T, char>::value) {
            AppendText(part.data(), part.size());
        } else if constexpr (value::kIsWideText<T>) {
            value::AppendUtf16(Buffer(), part.data(), part.size());
        } else if constexpr (std::is_same_v<T, char*>) {
            *this << static_cast<const char*>(part);
        } else {
            value::Append(Buffer(), part);
        }
        return *this;
    }
    // A value written as failure messages write it, also text (quoted): ZUV_CAPTURE.
    template <class T>
    Message& AppendValue(const T& value) {
        value::Append(Buffer(), value);
        return *this;
    }
    // The text streamed so far.
    ZUVUNITTESTING_API const std::string& Text() const noexcept;

private:
    ZUVUNITTESTING_API void AppendText(const char* text, std::size_t size);
    ZUVUNITTESTING_API std::string& Buffer();

    std::string* text_ = nullptr;
};

// A failed check that lets the test go on: collected for the running test, which fails when its
// body ends. Outside a running test nothing would collect it, so it throws its TestFailure instead.
ZUVUNITTESTING_API void RecordFailure(const Outcome& outcome, const Site& site, const Message& message);
// A failed check that ends the test: throws its TestFailure.
[[noreturn]] ZUVUNITTESTING_API void EndWithFailure(const Outcome& outcome, const Site& site, const Message& message);
// A fatal failure that does not end the test: recorded as RecordFailure records it, and the running test
// counts as failed by a fatal check (HasFatalFailure), so that the caller can return on its own (a helper
// then ends only itself). Outside a running test it throws its TestFailure, as RecordFailure does.
ZUVUNITTESTING_API void RecordFatalFailure(const Outcome& outcome, const Site& site, const Message& message);
// Ends the running test without failing it; writes "Skipped: <reason>" to the run's stream first.
[[noreturn]] ZUVUNITTESTING_API void Skip(const Site& site, const Message& reason);

// The description "left OP right (left value NEGATED right value)" of a failed comparison.
ZUVUNITTESTING_API Outcome FailedComparison(const char* leftText, const char* operatorText, const char* rightText,
                                            const std::string& leftValue, const char* negatedText,
                                            const std::string& rightValue);
// The same, the values written by their writers: in full when their elided texts are the same.
ZUVUNITTESTING_API Outcome FailedComparisonOf(const char* leftText, const char* operatorText, const char* rightText,
                                              const char* negatedText, value::ObjectWriter writeLeft, const void* left,
                                              value::ObjectWriter writeRight, const void* right);
ZUVUNITTESTING_API Outcome FailedNear(const char* leftText, const char* rightText, const char* toleranceText,
                                      const std::string& leftValue, const std::string& rightValue,
                                      const std::string& difference, const std::string& tolerance);
// The values of a failed ZUV_CHECK_NEAR by their writers: left, right, difference, tolerance.
ZUVUNITTESTING_API Outcome FailedNearOf(const char* leftText, const char* rightText, const char* toleranceText,
                                        const value::ObjectWriter (&writers)[4], const void* const (&values)[4]);
// The description of a failed exception check; what happened is read from the exception in flight
// (or "nothing was thrown" outside a handler).
ZUVUNITTESTING_API Outcome FailedThrowCheck(const char* expressionText, const char* expectation, bool threwNothing);
// The same for ZUV_CHECK_THROWS_AS: the expectation "throws <typeText>".
ZUVUNITTESTING_API Outcome FailedThrowAs(const char* expressionText, const char* typeText, bool threwNothing);
// The outcome of ZUV_CHECK_THROWS_WITH, called in the handler of whatever the body threw (threw) or
// after a body that threw nothing: passed when it was a std::exception whose what() equals text.
ZUVUNITTESTING_API Outcome ThrownWith(const char* expressionText, const char* text, std::size_t size, bool threw);
ZUVUNITTESTING_API Outcome Failed(const char* description);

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

// C strings by content, code unit by code unit (a null pointer as an empty text that sorts first).
ZUVUNITTESTING_API int CompareTexts(const char* left, const char* right) noexcept;
ZUVUNITTESTING_API int CompareTexts(const char16_t* left, const char16_t* right) noexcept;

template <class T>
using CharPointer = const std::remove_cv_t<std::remove_pointer_t<std::decay_t<T>>>*;

#define ZUVUNITTESTING_COMPARISON_(Name, op, negated)                                                            \
    struct Name {                                                                                                \
        static constexpr const char* kText = " " #op " ";                                                        \
        static constexpr const char* kNegated = " " #negated " ";                                                \
        template <class A, class B>                                                                              \
        static bool Holds(const A& left, const B& right) {                                                       \
            if constexpr (kIsInteger<A> && kIsInteger<B>) {                                                      \
                return CompareIntegers(left, right) op 0;                                                        \
            } else if constexpr (kIsCString<A> && kIsCString<B> &&                                               \
                                 std::is_same_v<std::remove_cv_t<std::remove_pointer_t<std::decay_t<A>>>,        \
                                                std::remove_cv_t<std::remove_pointer_t<std::decay_t<B>>>>) {     \
                return CompareTexts(static_cast<CharPointer<A>>(left), static_cast<CharPointer<A>>(right)) op 0; \
            } else {                                                                                             \
                return static_cast<bool>(left op right);                                                         \
            }                                                                                                    \
        }                                                                                                        \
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
    return FailedComparisonOf(leftText, Comparison::kText, rightText, Comparison::kNegated, &value::AppendObject<A>,
                              &left, &value::AppendObject<B>, &right);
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
    const value::ObjectWriter writers[4] = {&value::AppendObject<A>, &value::AppendObject<B>, &value::AppendObject<D>,
                                            &value::AppendObject<T>};
    const void* const values[4] = {&left, &right, &difference, &tolerance};
    return FailedNearOf(leftText, rightText, toleranceText, writers, values);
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
    try {
        body();
    } catch (const Expected&) {
        return Outcome();
    } catch (...) {
        return FailedThrowAs(expressionText, typeText, false);
    }
    return FailedThrowAs(expressionText, typeText, true);
}

// text is narrow text: a C string or anything with data() and size().
template <class Body, class Text>
Outcome ThrowsWith(Body body, const char* expressionText, const Text& text) {
    const char* data = nullptr;
    std::size_t size = 0;
    if constexpr (std::is_convertible_v<const Text&, const char*>) {
        data = text;
        size = data == nullptr ? 0 : __builtin_strlen(data);
    } else {
        data = text.data();
        size = text.size();
    }
    try {
        body();
    } catch (...) {
        return ThrownWith(expressionText, data, size, true);
    }
    return ThrownWith(expressionText, data, size, false);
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

    const std::string& Text() const noexcept { return *text_; }
    const ScopedInfo* Outer() const noexcept { return outer_; }

private:
    const std::string* text_;
    ScopedInfo* outer_;
};

}  // namespace check
}  // namespace zuvunittesting

#endif
