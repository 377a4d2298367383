// doctest's String, StringMaker<T> and toString: how values turn into the text of a failure.
// IWYU pragma: private, include <doctest/doctest.h>
#ifndef ZUVUNITTESTING_FRONTENDS_DOCTEST_DOCTEST_PARTS_STRINGS_H
#define ZUVUNITTESTING_FRONTENDS_DOCTEST_DOCTEST_PARTS_STRINGS_H

#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>

#include <zuvunittesting/TestMacros.h>

namespace doctest {

// The text type of doctest's interface (StringMaker<T>::convert, toString, translators): UTF-8.
class String {
public:
    String() = default;
    String(const char* text) : text_(text == nullptr ? "" : text) {}
    String(const char* text, std::size_t size) : text_(text, size) {}
    String(std::string text) : text_(std::move(text)) {}

    const char* c_str() const noexcept { return text_.c_str(); }
    const char* data() const noexcept { return text_.data(); }
    std::size_t size() const noexcept { return text_.size(); }
    std::size_t length() const noexcept { return text_.size(); }
    bool empty() const noexcept { return text_.empty(); }
    const std::string& str() const noexcept { return text_; }
    int compare(const String& other, bool noCase = false) const;
    String& operator+=(const String& other) {
        text_ += other.text_;
        return *this;
    }
    friend String operator+(String left, const String& right) { return left += right; }
    friend bool operator==(const String& a, const String& b) { return a.text_ == b.text_; }
    friend bool operator!=(const String& a, const String& b) { return a.text_ != b.text_; }
    friend bool operator<(const String& a, const String& b) { return a.text_ < b.text_; }
    friend bool operator>(const String& a, const String& b) { return a.text_ > b.text_; }
    friend bool operator<=(const String& a, const String& b) { return a.text_ <= b.text_; }
    friend bool operator>=(const String& a, const String& b) { return a.text_ >= b.text_; }

private:
    std::string text_;
};

// Written to any stream that takes a C string (std::ostream, when the file includes <ostream>).
template <class Stream>
auto operator<<(Stream& out, const String& text) -> decltype(out << text.c_str()) {
    return out << text.c_str();
}

inline int String::compare(const String& other, bool noCase) const {
    if (!noCase) {
        return text_.compare(other.text_);
    }
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0;; ++i) {
        if (i == text_.size() || i == other.text_.size()) {
            return text_.size() == other.text_.size() ? 0 : (i == text_.size() ? -1 : 1);
        }
        if (lower(text_[i]) != lower(other.text_[i])) {
            return lower(text_[i]) < lower(other.text_[i]) ? -1 : 1;
        }
    }
}

namespace detail {
// The text of a value with no StringMaker or toString of its own: as our checks write it.
template <class T>
String DefaultText(const T& value);
}  // namespace detail

// Specialise for a type of yours: template <> struct StringMaker<Money> { static String convert(const Money&); };
template <class T>
struct StringMaker {
    static String convert(const T& value) { return detail::DefaultText(value); }
};

// The text of a value: its StringMaker's, a toString(const T&) of yours found by argument-dependent
// lookup, its stream insertion, or the text our checks give it.
template <class T>
String toString(const T& value) {
    return StringMaker<T>::convert(value);
}
inline String toString(const char* text) {
    return String("\"") + String(text) + String("\"");
}
template <std::size_t N>
String toString(const char (&text)[N]) {
    return toString(static_cast<const char*>(text));
}

}  // namespace doctest

namespace zuvdoctest_adl {
// Stands in for the user's toString when there is none, so that the look-up below fails cleanly.
template <class T>
void toString(const T&) = delete;

template <class T, class = void>
struct HasToString : std::false_type {};
template <class T>
struct HasToString<T, std::void_t<decltype(::doctest::String(toString(std::declval<const T&>())))>> : std::true_type {};

template <class T>
::doctest::String Call(const T& value) {
    return toString(value);
}
}  // namespace zuvdoctest_adl

namespace doctest {
namespace detail {

template <class T>
String DefaultText(const T& value) {
    if constexpr (zuvdoctest_adl::HasToString<T>::value) {
        return zuvdoctest_adl::Call(value);
    } else {
        std::string text;
        zuvunittesting::value::Append(text, value);
        return String(std::move(text));
    }
}

// The text of an operand in a decomposed check.
template <class T>
String Stringify(const T& value) {
    using Plain = std::remove_cv_t<T>;
    if constexpr (std::is_array_v<Plain> && std::is_same_v<std::remove_cv_t<std::remove_extent_t<Plain>>, char>) {
        return toString(static_cast<const char*>(value));
    } else if constexpr (std::is_same_v<Plain, char*> || std::is_same_v<Plain, const char*>) {
        return toString(static_cast<const char*>(value));
    } else {
        return StringMaker<Plain>::convert(value);
    }
}

// The text of INFO, MESSAGE, FAIL and the _MESSAGE checks: parts joined by << or by commas, text
// as it is and other values as Stringify writes them.
class MessageBuilder {
public:
    template <class T>
    MessageBuilder& operator<<(const T& part) {
        using Plain = std::remove_cv_t<T>;
        if constexpr (std::is_convertible_v<const T&, const char*>) {
            const char* text = part;
            text_ += text == nullptr ? "(null)" : text;
        } else if constexpr (std::is_same_v<Plain, char>) {
            text_ += part;
        } else if constexpr (std::is_same_v<Plain, std::string>) {
            text_ += part;
        } else if constexpr (std::is_same_v<Plain, String>) {
            text_ += part.str();
        } else {
            text_ += Stringify(part).str();
        }
        return *this;
    }
    template <class T>
    MessageBuilder& operator,(const T& part) {
        return *this << part;
    }
    std::string Take() { return std::move(text_); }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

}  // namespace detail

template <>
struct StringMaker<String> {
    static String convert(const String& text) { return String("\"") + text + String("\""); }
};
template <>
struct StringMaker<std::string> {
    static String convert(const std::string& text) { return String("\"" + text + "\""); }
};
template <>
struct StringMaker<bool> {
    static String convert(bool value) { return value ? "true" : "false"; }
};
template <>
struct StringMaker<std::nullptr_t> {
    static String convert(std::nullptr_t) { return "nullptr"; }
};

}  // namespace doctest

#endif
