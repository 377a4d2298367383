// The text of a value in a failure message, written by out-of-line calls of the library: the light
// half of ValueText.h, which needs no definition of std::string, of the containers or of the streams.
// Text-like and container-like types are recognised by their members (traits_type, data(), size(),
// begin(), end(), has_value()), tuple-like ones by std::tuple_size, so that their headers are the
// user's. A stream insertion is found where the user declared one (argument-dependent lookup);
// insertions that are members of std::ostream (for a type that converts to int, say) are only seen
// when <ostream> was included before the check is compiled.
// IWYU pragma: private, include <zuvunittesting/TestMacros.h>
#ifndef ZUVUNITTESTING_VALUEAPPEND_H
#define ZUVUNITTESTING_VALUEAPPEND_H

#include <cstddef>
#include <iosfwd>
#include <type_traits>
#include <utility>

#include <zuvunittesting/Export.h>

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
// Text as it is.
ZUVUNITTESTING_API void AppendRaw(std::string& out, const char* text, std::size_t size);
ZUVUNITTESTING_API void AppendRaw(std::string& out, const char* text);
// Narrow text in double quotes: valid UTF-8 as it is, quotes, backslashes, control characters and
// bytes that are not UTF-8 escaped.
ZUVUNITTESTING_API void AppendQuoted(std::string& out, const char* text, std::size_t size);
// UTF-16 text as u"...": printable ASCII as it is, every other code unit as \uXXXX.
ZUVUNITTESTING_API void AppendQuoted(std::string& out, const char16_t* text, std::size_t size);
// A null-terminated text quoted, or nullptr.
ZUVUNITTESTING_API void AppendQuotedC(std::string& out, const char* text);
ZUVUNITTESTING_API void AppendQuotedC(std::string& out, const char16_t* text);
ZUVUNITTESTING_API void AppendPointer(std::string& out, const void* pointer);
// The object's bytes in hex, for types that have no other text: <4 bytes: 01 00 00 00>.
ZUVUNITTESTING_API void AppendBytes(std::string& out, const void* object, std::size_t size);
// Runs write on a string stream and appends what it wrote.
ZUVUNITTESTING_API void AppendStreamed(std::string& out, void (*write)(std::ostream&, const void*), const void* object);
// UTF-16 text converted to UTF-8, unquoted.
ZUVUNITTESTING_API void AppendUtf16(std::string& out, const char16_t* text, std::size_t size);
// ", ...N more..." where a long container is elided.
ZUVUNITTESTING_API void AppendElision(std::string& out, std::size_t skipped);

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
struct HasValueText<T, Void<decltype(ZuvValueText(std::declval<const T&>()).data()),
                            decltype(ZuvValueText(std::declval<const T&>()).size())>> : std::true_type {};

template <class T, class = void>
struct IsStreamable : std::false_type {};
template <class T>
struct IsStreamable<T, Void<decltype(std::declval<std::ostream&>() << std::declval<const T&>())>> : std::true_type {};

// Anything with begin() and end() members, and arrays.
template <class T, class = void>
struct IsRange : std::is_array<T> {};
template <class T>
struct IsRange<T, Void<decltype(std::declval<const T&>().begin()), decltype(std::declval<const T&>().end())>>
    : std::true_type {};

template <class T, class = void>
struct IsTupleLike : std::false_type {};
template <class T>
struct IsTupleLike<T, Void<decltype(std::tuple_size<T>::value)>> : std::true_type {};

// std::optional and its kin: has_value(), operator* and value_type.
template <class T, class = void>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<T, Void<typename T::value_type, decltype(std::declval<const T&>().has_value()),
                          decltype(*std::declval<const T&>())>> : std::true_type {};

// Text types: a traits_type and contiguous characters of the type Char.
template <class T, class Char, class = void>
struct IsTextOf : std::false_type {};
template <class T, class Char>
struct IsTextOf<T, Char, Void<typename T::traits_type, decltype(std::declval<const T&>().size())>>
    : std::bool_constant<
          std::is_same_v<typename T::traits_type::char_type, Char> &&
          std::is_same_v<std::remove_cv_t<std::remove_pointer_t<decltype(std::declval<const T&>().data())>>, Char>> {};

template <class T, class = void>
struct HasCString : std::false_type {};
template <class T>
struct HasCString<T, Void<decltype(std::declval<const T&>().c_str())>> : std::true_type {};

// std::string itself, and views of char text (other strings of char, such as ones with another
// allocator, are written by their stream insertion).
template <class T>
constexpr bool kIsNarrowText = std::is_same_v<T, std::string> || (IsTextOf<T, char>::value && !HasCString<T>::value);
template <class T>
constexpr bool kIsWideText = IsTextOf<T, char16_t>::value;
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

// Makes get<I>(value) below a template call that argument-dependent lookup completes (std::get).
template <int>
void get() = delete;

template <class Tuple, std::size_t... I>
void AppendTuple(std::string& out, const Tuple& value, std::index_sequence<I...>) {
    AppendRaw(out, "(", 1);
    ((AppendRaw(out, I == 0 ? "" : ", "), Append(out, get<I>(value))), ...);
    AppendRaw(out, ")", 1);
}

template <class T>
auto Begin(const T& range) {
    if constexpr (std::is_array_v<T>) {
        return &range[0];
    } else {
        return range.begin();
    }
}
template <class T>
auto End(const T& range) {
    if constexpr (std::is_array_v<T>) {
        return &range[0] + std::extent_v<T>;
    } else {
        return range.end();
    }
}

template <class T>
void AppendRange(std::string& out, const T& range) {
    const auto first = Begin(range);
    const auto last = End(range);
    std::size_t count = 0;
    for (auto at = first; at != last; ++at) {
        ++count;
    }
    const bool elide = count > 2 * kShownAtEachEnd + 1 && Eliding();
    AppendRaw(out, "{", 1);
    std::size_t index = 0;
    for (auto at = first; at != last; ++at, ++index) {
        if (elide && index == kShownAtEachEnd) {
            const std::size_t skipped = count - 2 * kShownAtEachEnd;
            AppendElision(out, skipped);
            for (std::size_t i = 1; i < skipped; ++i) {
                ++at;
            }
            index += skipped - 1;
            continue;
        }
        if (index != 0) {
            AppendRaw(out, ", ", 2);
        }
        Append(out, *at);
    }
    AppendRaw(out, "}", 1);
}

// A character array up to the first NUL, and never past the array.
template <class Char, std::size_t N>
std::size_t ArrayTextLength(const Char (&text)[N]) {
    std::size_t length = 0;
    while (length < N && text[length] != Char()) {
        ++length;
    }
    return length;
}

// Appends the text of value. In order: ZuvValueText found by argument-dependent lookup; bool,
// nullptr, characters, integers, floating point, text, pointers and enumerations; std::optional,
// pairs and tuples; a stream insertion; ranges (anything with begin and end); else the bytes.
template <class T>
void Append(std::string& out, const T& value) {
    if constexpr (HasValueText<T>::value) {
        const auto& text = ZuvValueText(value);
        AppendRaw(out, text.data(), text.size());
    } else if constexpr (std::is_same_v<T, bool>) {
        AppendRaw(out, value ? "true" : "false");
    } else if constexpr (std::is_same_v<T, decltype(nullptr)>) {
        AppendRaw(out, "nullptr", 7);
    } else if constexpr (std::is_same_v<T, char>) {
        AppendCharacter(out, "", static_cast<unsigned char>(value));
    } else if constexpr (std::is_same_v<T, signed char> || std::is_same_v<T, unsigned char>) {
        // Small integers as often as characters: both.
        AppendSigned(out, value);
        AppendRaw(out, " (", 2);
        AppendCharacter(out, "", static_cast<unsigned char>(value));
        AppendRaw(out, ")", 1);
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
        AppendQuoted(out, value, ArrayTextLength(value));
    } else if constexpr (std::is_array_v<T> && std::is_same_v<std::remove_cv_t<std::remove_extent_t<T>>, char16_t>) {
        AppendQuoted(out, value, ArrayTextLength(value));
    } else if constexpr (kIsCharPointer<T> || kIsChar16Pointer<T>) {
        AppendQuotedC(out, value);
    } else if constexpr (kIsNarrowText<T> || kIsWideText<T>) {
        AppendQuoted(out, value.data(), value.size());
    } else if constexpr (std::is_pointer_v<T> &&
                         (std::is_object_v<std::remove_pointer_t<T>> || std::is_void_v<std::remove_pointer_t<T>>)) {
        if (value == nullptr) {
            AppendRaw(out, "nullptr", 7);
        } else {
            AppendPointer(out, const_cast<const void*>(static_cast<const volatile void*>(value)));
        }
    } else if constexpr (std::is_pointer_v<T> && std::is_function_v<std::remove_pointer_t<T>>) {
        // A function's address, as an object's: POSIX lets a function pointer convert to void*.
        if (value == nullptr) {
            AppendRaw(out, "nullptr", 7);
        } else {
            AppendPointer(out, reinterpret_cast<const void*>(value));
        }
    } else if constexpr (IsOptional<T>::value) {
        if (value.has_value()) {
            AppendRaw(out, "optional(", 9);
            Append(out, *value);
            AppendRaw(out, ")", 1);
        } else {
            AppendRaw(out, "nullopt", 7);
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

// Appends the text of the value at object, of type T: the one instance per type that the checks'
// failure paths share.
template <class T>
void AppendObject(std::string& out, const void* object) {
    Append(out, *static_cast<const T*>(object));
}
using ObjectWriter = void (*)(std::string& out, const void* object);

}  // namespace value
}  // namespace zuvunittesting

#endif
