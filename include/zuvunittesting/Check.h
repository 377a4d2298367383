// Check macros for test bodies: each failed check throws a TestFailure naming the check and its place.
#ifndef ZUVUNITTESTING_CHECK_H
#define ZUVUNITTESTING_CHECK_H

#include <charconv>
#include <cstdio>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>

#include <zuvcore/UTF16String.h>

#include "zuvunittesting/TestFailure.h"

namespace zuvunittesting {
namespace check {

template <class T, class = void>
struct IsStreamable : std::false_type {};
template <class T>
struct IsStreamable<T, std::void_t<decltype(std::declval<std::ostream&>() << std::declval<const T&>())>>
    : std::true_type {};

// Writes a value for a failure message: UTF-16 text as u"..." with non-ASCII units escaped, values
// with an ostream insertion as that writes them, anything else as "?".
template <class T>
void Describe(std::ostream& out, const T& value) {
    if constexpr (std::is_same_v<T, zuvcore::UTF16String>) {
        out << "u\"";
        for (char16_t unit : value) {
            if (unit >= 0x20 && unit < 0x7F) {
                out << static_cast<char>(unit);
            } else {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(unit));
                out << escaped;
            }
        }
        out << '"';
    } else if constexpr (std::is_same_v<T, bool>) {
        out << (value ? "true" : "false");
    } else if constexpr (IsStreamable<T>::value) {
        out << value;
    } else {
        out << '?';
    }
}

// The character types beyond char and its signed and unsigned forms.
template <class T>
constexpr bool kIsWideCharacter = std::is_same_v<T, wchar_t> || std::is_same_v<T, char16_t> ||
#if defined(__cpp_char8_t)
                                  std::is_same_v<T, char8_t> ||
#endif
                                  std::is_same_v<T, char32_t>;

// Integers that an ostream writes as plain decimal figures: not bool and not the character types.
template <class T>
constexpr bool kIsPlainInteger =
    std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> && !std::is_same_v<T, signed char> &&
    !std::is_same_v<T, unsigned char> && !kIsWideCharacter<T>;

// Appends an integer's decimal figures, as an ostream with default formatting writes them.
template <class T>
void AppendInteger(std::string& out, T value) {
    char figures[24];
    const std::to_chars_result end = std::to_chars(figures, figures + sizeof figures, value);
    out.append(figures, end.ptr);
}

// The description of a failed ZUV_CHECK_EQUAL: "<left> == <right> (<left value> != <right value>)".
// Two integers, the common case, are written without building a stream.
template <class A, class B>
std::string DescribeEqual(const A& left, const B& right, const char* leftText, const char* rightText) {
    if constexpr (kIsPlainInteger<A> && kIsPlainInteger<B>) {
        std::string description(leftText);
        description += " == ";
        description += rightText;
        description += " (";
        AppendInteger(description, left);
        description += " != ";
        AppendInteger(description, right);
        description += ')';
        return description;
    } else {
        std::ostringstream description;
        description << leftText << " == " << rightText << " (";
        Describe(description, left);
        description << " != ";
        Describe(description, right);
        description << ')';
        return description.str();
    }
}

// Throws the failure of ZUV_CHECK_EQUAL. The description is a temporary of the throw's operand, gone
// before the throw, so the unwinder passes this frame without stopping.
template <class A, class B>
[[noreturn]] void FailEqual(const A& left, const B& right, const char* leftText, const char* rightText,
                            const char* file, long line, const char* function) {
    throw MakeTestFailure(DescribeEqual(left, right, leftText, rightText).c_str(), file, line, function);
}

}  // namespace check
}  // namespace zuvunittesting

// Fails the test unless condition holds; the message names the condition, file, line and function.
#define ZUV_CHECK(condition)                                                              \
    do {                                                                                  \
        if (!(condition)) {                                                               \
            ::zuvunittesting::ThrowTestFailure(#condition, __FILE__, __LINE__, __func__); \
        }                                                                                 \
    } while (false)

// Fails the test unless left == right; the message also shows both values.
#define ZUV_CHECK_EQUAL(left, right)                                                                              \
    do {                                                                                                          \
        const auto& zuvLeft_ = (left);                                                                            \
        const auto& zuvRight_ = (right);                                                                          \
        if (!(zuvLeft_ == zuvRight_)) {                                                                           \
            ::zuvunittesting::check::FailEqual(zuvLeft_, zuvRight_, #left, #right, __FILE__, __LINE__, __func__); \
        }                                                                                                         \
    } while (false)

// Fails the test with the given text (a null-terminated byte string).
#define ZUV_FAIL(text) ::zuvunittesting::ThrowTestFailure((text), __FILE__, __LINE__, __func__)

#endif
