// The text of a value in a failure message, for values of any type, and its customisation point.
#ifndef ZUVUNITTESTING_VALUETEXT_H
#define ZUVUNITTESTING_VALUETEXT_H

#include <cstddef>
#include <iosfwd>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include <zuvcore/UTF16String.h>

#include "zuvunittesting/Export.h"

namespace zuvunittesting {
namespace value {

// The out-of-line writers; each appends UTF-8 text to out.
ZUVUNITTESTING_API void AppendSigned(std::string& out, long long value);
ZUVUNITTESTING_API void AppendUnsigned(std::string& out, unsigned long long value);
// The shortest text that reads back as the same value: 0.1 + 0.2 gives 0.30000000000000004.
ZUVUNITTESTING_API void AppendFloating(std::string& out, float value);
ZUVUNITTESTING_API void AppendFloating(std::string& out, double value);
ZUVUNITTESTING_API void AppendFloating(std::string& out, long double value);
// A character in quotes with escapes; prefix is "", "u", "U", "L" or "u8".
ZUVUNITTESTING_API void AppendCharacter(std::string& out, const char* prefix, char32_t code);
// Narrow text in double quotes: valid UTF-8 as it is, quotes, backslashes, control characters and
// bytes that are not UTF-8 escaped.
ZUVUNITTESTING_API void AppendQuoted(std::string& out, std::string_view text);
// UTF-16 text as u"...": printable ASCII as it is, every other code unit as \uXXXX.
ZUVUNITTESTING_API void AppendQuoted(std::string& out, std::u16string_view text);
ZUVUNITTESTING_API void AppendPointer(std::string& out, const void* pointer);
// The object's bytes in hex, for types that have no other text: <4 bytes: 01 00 00 00>.
ZUVUNITTESTING_API void AppendBytes(std::string& out, const void* object, std::size_t size);
// Runs write on a string stream and appends what it wrote.
ZUVUNITTESTING_API void AppendStreamed(std::string& out, void (*write)(std::ostream&, const void*), const void* object);
// UTF-16 text converted to UTF-8, unquoted.
ZUVUNITTESTING_API void AppendUtf16(std::string& out, std::u16string_view text);

// How many elements of a long container are written before and after the elided middle.
constexpr std::size_t kShownAtEachEnd = 8;

// Whether long containers are elided on this thread (the default), and the switch that turns it off
// for its scope: the comparisons write both values in full when their elided texts are the same.
ZUVUNITTESTING_API bool Eliding() noexcept;
class ZUVUNITTESTING_API FullTexts {
public:
    FullTexts() noexcept;
    FullTexts(const FullTexts&) = delete;
    FullTexts& operator=(const FullTexts&) = delete;
    ~FullTexts();

private:
    bool wasEliding_;
};

template <class...>
using Void = void;

// The customisation point, looked up by argument-dependent lookup in the namespace of T:
//     std::string ZuvValueText(const Money& value);
template <class T, class = void>
struct HasValueText : std::false_type {};
template <class T>
struct HasValueText<T, Void<decltype(std::string(ZuvValueText(std::declval<const T&>())))>> : std::true_type {};

template <class T, class = void>
struct IsStreamable : std::false_type {};
template <class T>
struct IsStreamable<T, Void<decltype(std::declval<std::ostream&>() << std::declval<const T&>())>> : std::true_type {};

template <class T, class = void>
struct IsRange : std::false_type {};
template <class T>
struct IsRange<T, Void<decltype(std::begin(std::declval<const T&>())), decltype(std::end(std::declval<const T&>()))>>
    : std::true_type {};

template <class T, class = void>
struct IsTupleLike : std::false_type {};
template <class T>
struct IsTupleLike<T, Void<decltype(std::tuple_size<T>::value)>> : std::true_type {};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
constexpr bool kIsNarrowText = std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>;
template <class T>
constexpr bool kIsWideText = std::is_same_v<T, zuvcore::UTF16String> || std::is_same_v<T, std::u16string> ||
                             std::is_same_v<T, std::u16string_view>;
// Pointers to characters are text, not addresses.
template <class T>
constexpr bool kIsCharPointer = std::is_same_v<T, const char*> || std::is_same_v<T, char*>;
template <class T>
constexpr bool kIsChar16Pointer = std::is_same_v<T, const char16_t*> || std::is_same_v<T, char16_t*>;

template <class T>
void Append(std::string& out, const T& value);

template <class T>
void StreamOut(std::ostream& stream, const void* object) {
    stream << *static_cast<const T*>(object);
}

template <class Tuple, std::size_t... I>
void AppendTuple(std::string& out, const Tuple& value, std::index_sequence<I...>) {
    out += '(';
    ((out += (I == 0 ? "" : ", "), Append(out, std::get<I>(value))), ...);
    out += ')';
}

template <class T>
void AppendRange(std::string& out, const T& range) {
    const auto first = std::begin(range);
    const auto last = std::end(range);
    const std::size_t count = static_cast<std::size_t>(std::distance(first, last));
    const bool elide = count > 2 * kShownAtEachEnd + 1 && Eliding();
    out += '{';
    std::size_t index = 0;
    for (auto at = first; at != last; ++at, ++index) {
        if (elide && index == kShownAtEachEnd) {
            const std::size_t skipped = count - 2 * kShownAtEachEnd;
            out += ", ...";
            AppendUnsigned(out, skipped);
            out += " more...";
            std::advance(at, static_cast<std::ptrdiff_t>(skipped - 1));
            index += skipped - 1;
            continue;
        }
        if (index != 0) {
            out += ", ";
        }
        Append(out, *at);
    }
    out += '}';
}

// Appends the text of value. In order: ZuvValueText found by argument-dependent lookup; bool,
// nullptr, characters, integers, floating point, text, pointers and enumerations; std::optional,
// pairs and tuples; a stream insertion; ranges (anything with begin and end); else the bytes.
template <class T>
void Append(std::string& out, const T& value) {
    if constexpr (HasValueText<T>::value) {
        out += ZuvValueText(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (std::is_same_v<T, std::nullptr_t>) {
        out += "nullptr";
    } else if constexpr (std::is_same_v<T, char>) {
        AppendCharacter(out, "", static_cast<unsigned char>(value));
    } else if constexpr (std::is_same_v<T, signed char> || std::is_same_v<T, unsigned char>) {
        // Small integers as often as characters: both.
        AppendSigned(out, value);
        out += " (";
        AppendCharacter(out, "", static_cast<unsigned char>(value));
        out += ')';
    } else if constexpr (std::is_same_v<T, char16_t>) {
        AppendCharacter(out, "u", value);
    } else if constexpr (std::is_same_v<T, char32_t>) {
        AppendCharacter(out, "U", value);
    } else if constexpr (std::is_same_v<T, wchar_t>) {
        AppendCharacter(out, "L", static_cast<char32_t>(value));
#if defined(__cpp_char8_t)
    } else if constexpr (std::is_same_v<T, char8_t>) {
        AppendCharacter(out, "u8", value);
#endif
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        AppendSigned(out, value);
    } else if constexpr (std::is_integral_v<T>) {
        AppendUnsigned(out, value);
    } else if constexpr (std::is_floating_point_v<T>) {
        AppendFloating(out, value);
    } else if constexpr (std::is_array_v<T> && std::is_same_v<std::remove_cv_t<std::remove_extent_t<T>>, char>) {
        // Up to the first NUL, and never past the array.
        std::size_t length = 0;
        while (length < std::extent_v<T> && value[length] != '\0') {
            ++length;
        }
        AppendQuoted(out, std::string_view(value, length));
    } else if constexpr (std::is_array_v<T> && std::is_same_v<std::remove_cv_t<std::remove_extent_t<T>>, char16_t>) {
        std::size_t length = 0;
        while (length < std::extent_v<T> && value[length] != u'\0') {
            ++length;
        }
        AppendQuoted(out, std::u16string_view(value, length));
    } else if constexpr (kIsCharPointer<T> || kIsChar16Pointer<T>) {
        if (value == nullptr) {
            out += "nullptr";
        } else {
            AppendQuoted(out, std::basic_string_view<std::remove_cv_t<std::remove_pointer_t<T>>>(value));
        }
    } else if constexpr (kIsNarrowText<T>) {
        AppendQuoted(out, std::string_view(value));
    } else if constexpr (kIsWideText<T>) {
        AppendQuoted(out, std::u16string_view(value.data(), value.size()));
    } else if constexpr (std::is_pointer_v<T> && std::is_object_v<std::remove_pointer_t<T>>) {
        if (value == nullptr) {
            out += "nullptr";
        } else {
            AppendPointer(out, const_cast<const void*>(static_cast<const volatile void*>(value)));
        }
    } else if constexpr (IsOptional<T>::value) {
        if (value.has_value()) {
            out += "optional(";
            Append(out, *value);
            out += ')';
        } else {
            out += "nullopt";
        }
    } else if constexpr (IsStreamable<T>::value) {
        AppendStreamed(out, &StreamOut<T>, &value);
    } else if constexpr (std::is_enum_v<T>) {
        Append(out, static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (IsRange<T>::value) {
        AppendRange(out, value);
    } else if constexpr (IsTupleLike<T>::value) {
        AppendTuple(out, value, std::make_index_sequence<std::tuple_size<T>::value>());
    } else {
        AppendBytes(out, &value, sizeof value);
    }
}

}  // namespace value

// The text that failure messages give value, as UTF-8. Customise it for a type of yours with a
// function std::string ZuvValueText(const YourType&) in your type's namespace.
template <class T>
std::string ValueText(const T& value) {
    std::string text;
    value::Append(text, value);
    return text;
}

}  // namespace zuvunittesting

#endif
