// Values as GoogleTest's failure texts show them: testing::PrintToString, PrintTo and the printer that
// finds a user's PrintTo(const T&, std::ostream*) or operator<< by argument-dependent lookup.
// IWYU pragma: private, include "gtest/gtest.h"
#ifndef ZUVUNITTESTING_FRONTENDS_GOOGLETEST_GTEST_INTERNAL_PRINTERS_H
#define ZUVUNITTESTING_FRONTENDS_GOOGLETEST_GTEST_INTERNAL_PRINTERS_H

#include <cstddef>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace testing {
namespace internal {

template <class T, class = void>
struct IsStreamable : std::false_type {};
template <class T>
struct IsStreamable<T, std::void_t<decltype(std::declval<std::ostream&>() << std::declval<const T&>())>>
    : std::true_type {};

template <class T, class = void>
struct IsRange : std::false_type {};
template <class T>
struct IsRange<
    T, std::void_t<decltype(std::begin(std::declval<const T&>())), decltype(std::end(std::declval<const T&>()))>>
    : std::true_type {};

template <class T, class = void>
struct IsTupleLike : std::false_type {};
template <class T>
struct IsTupleLike<T, std::void_t<decltype(std::tuple_size<T>::value)>> : std::true_type {};

template <class T>
void UniversalPrint(const T& value, std::ostream* os);

// Text quoted as a C++ literal, with the characters that would not show escaped.
inline void PrintQuoted(std::string_view text, std::ostream* os) {
    *os << '"';
    for (const char c : text) {
        switch (c) {
            case '"':
                *os << "\\\"";
                break;
            case '\\':
                *os << "\\\\";
                break;
            case '\n':
                *os << "\\n";
                break;
            case '\r':
                *os << "\\r";
                break;
            case '\t':
                *os << "\\t";
                break;
            case '\0':
                *os << "\\0";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    *os << "\\x" << std::hex << static_cast<int>(c) << std::dec;
                } else {
                    *os << c;
                }
        }
    }
    *os << '"';
}

// The bytes of an object that has no text of its own: "4-byte object <01-00 00-00>".
inline void PrintBytes(const unsigned char* bytes, std::size_t size, std::ostream* os) {
    *os << size << "-byte object <";
    static const char kDigits[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < size; ++i) {
        if (i != 0) {
            *os << (i % 2 == 0 ? ' ' : '-');
        }
        *os << kDigits[bytes[i] >> 4] << kDigits[bytes[i] & 0xF];
    }
    *os << '>';
}

template <class Tuple, std::size_t... I>
void PrintTuple(const Tuple& value, std::ostream* os, std::index_sequence<I...>) {
    *os << '(';
    ((*os << (I == 0 ? "" : ", "), UniversalPrint(std::get<I>(value), os)), ...);
    *os << ')';
}

// What a value prints as when nobody gave it a PrintTo of its own.
template <class T>
void DefaultPrint(const T& value, std::ostream* os) {
    if constexpr (std::is_same_v<T, bool>) {
        *os << (value ? "true" : "false");
    } else if constexpr (std::is_same_v<T, char> || std::is_same_v<T, signed char> ||
                         std::is_same_v<T, unsigned char>) {
        const int code = static_cast<int>(value);
        if (code >= 0x20 && code < 0x7F) {
            *os << '\'' << static_cast<char>(value) << "' (" << code << ")";
        } else {
            *os << code;
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        const auto precision = os->precision(std::numeric_limits<T>::digits10 + 2);
        *os << value;
        os->precision(precision);
    } else if constexpr (std::is_arithmetic_v<T>) {
        *os << value;
    } else if constexpr (std::is_same_v<T, std::nullptr_t>) {
        *os << "(nullptr)";
    } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) {
        PrintQuoted(value, os);
    } else if constexpr (std::is_convertible_v<const T&, const char*> && std::is_pointer_v<std::decay_t<T>>) {
        const char* text = value;
        if (text == nullptr) {
            *os << "NULL";
        } else {
            PrintQuoted(text, os);
        }
    } else if constexpr (std::is_pointer_v<T> || std::is_member_pointer_v<T>) {
        if (value == nullptr) {
            *os << "NULL";
        } else if constexpr (std::is_pointer_v<T>) {
            *os << reinterpret_cast<const void*>(value);
        } else {
            *os << "(member pointer)";
        }
    } else if constexpr (std::is_enum_v<T> && !IsStreamable<T>::value) {
        *os << static_cast<std::underlying_type_t<T>>(value);
    } else if constexpr (IsStreamable<T>::value) {
        *os << value;
    } else if constexpr (IsRange<T>::value) {
        *os << '{';
        bool first = true;
        for (const auto& item : value) {
            *os << (first ? " " : ", ");
            first = false;
            UniversalPrint(item, os);
        }
        *os << (first ? "}" : " }");
    } else if constexpr (IsTupleLike<T>::value) {
        PrintTuple(value, os, std::make_index_sequence<std::tuple_size<T>::value>());
    } else {
        PrintBytes(reinterpret_cast<const unsigned char*>(std::addressof(value)), sizeof(T), os);
    }
}

template <class T>
void DefaultPrint(const std::optional<T>& value, std::ostream* os) {
    if (value.has_value()) {
        *os << '(';
        UniversalPrint(*value, os);
        *os << ')';
    } else {
        *os << "(nullopt)";
    }
}

template <class T, class D>
void DefaultPrint(const std::unique_ptr<T, D>& value, std::ostream* os) {
    DefaultPrint(value.get(), os);
}

template <class T>
void DefaultPrint(const std::shared_ptr<T>& value, std::ostream* os) {
    DefaultPrint(value.get(), os);
}

// The fallback of the unqualified PrintTo call below: a user's own PrintTo, a better match, wins.
template <class T>
void PrintTo(const T& value, std::ostream* os) {
    DefaultPrint(value, os);
}

// Prints value by the first of: a PrintTo(const T&, std::ostream*) of the user's (found by
// argument-dependent lookup), operator<<, a container's elements, a tuple's, the object's bytes.
template <class T>
void UniversalPrint(const T& value, std::ostream* os) {
    if constexpr (std::is_array_v<T>) {
        if constexpr (std::is_same_v<std::remove_cv_t<std::remove_extent_t<T>>, char>) {
            PrintQuoted(value, os);
        } else {
            *os << '{';
            for (std::size_t i = 0; i < std::extent_v<T>; ++i) {
                *os << (i == 0 ? " " : ", ");
                UniversalPrint(value[i], os);
            }
            *os << " }";
        }
    } else {
        PrintTo(value, os);
    }
}

}  // namespace internal

// The text that a failure shows for value: PrintToString(std::string("a")) gives "\"a\"".
template <class T>
std::string PrintToString(const T& value) {
    std::ostringstream os;
    internal::UniversalPrint(value, &os);
    return os.str();
}

// The name generator of INSTANTIATE_TEST_SUITE_P that names each case by its parameter's text.
struct PrintToStringParamName {
    template <class ParamInfo>
    std::string operator()(const ParamInfo& info) const {
        return PrintToString(info.param);
    }
};

}  // namespace testing

#endif
