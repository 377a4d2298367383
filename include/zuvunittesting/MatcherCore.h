// The matchers' protocol and the matchers of single values: comparisons, null, floating point and
// text. Light: no definition of std::string is needed here.
// IWYU pragma: private, include <zuvunittesting/Matchers.h>
#ifndef ZUVUNITTESTING_MATCHERCORE_H
#define ZUVUNITTESTING_MATCHERCORE_H

#include <cstddef>
#include <iosfwd>
#include <type_traits>
#include <utility>

#include <zuvunittesting/CheckCore.h>
#include <zuvunittesting/Export.h>
#include <zuvunittesting/ValueAppend.h>

namespace zuvunittesting {
namespace matcher {

// --- Out-of-line helpers --------------------------------------------------------------------------

// The size of a text, and cutting it back to a size, for the headers that see no std::string.
ZUVUNITTESTING_API std::size_t SizeOf(const std::string& text) noexcept;
ZUVUNITTESTING_API void Truncate(std::string& text, std::size_t size) noexcept;
ZUVUNITTESTING_API void AppendIndex(std::string& out, std::size_t index);
ZUVUNITTESTING_API void AppendString(std::string& out, const std::string& text);

// A text of its own for a matcher that explains an inner matcher's failure in its own words.
class ZUVUNITTESTING_API Scratch {
public:
    Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch();
    std::string& Text() noexcept { return *text_; }

private:
    std::string* text_;
};

// The floating-point distance in units of the last place; ~0 when either value is NaN.
ZUVUNITTESTING_API unsigned long long UlpsBetween(float left, float right) noexcept;
ZUVUNITTESTING_API unsigned long long UlpsBetween(double left, double right) noexcept;

// The text matchers' work, kept out of line (the regular expression's above all).
// kContainsRegex: a part of the text matches (std::regex_search).
enum class TextKind { kEquals, kEqualsIgnoringCase, kContains, kStartsWith, kEndsWith, kMatchesRegex, kContainsRegex };
// True when text stands to expected as kind says. A regular expression that does not compile throws
// past the matchers around this one, and ZUV_CHECK_THAT fails saying so.
ZUVUNITTESTING_API bool MatchText(TextKind kind, const char* text, std::size_t size, const char* expected,
                                  std::size_t expectedSize, std::string& why);
ZUVUNITTESTING_API void DescribeText(std::string& out, TextKind kind, const char* expected, std::size_t size);

// --- The protocol ---------------------------------------------------------------------------------

// A matcher is any class with
//     bool Match(const T& value, std::string& why) const;   // why: optional, appended to
// and either of
//     std::string Describe() const;                          // "is even"; or a const char*
//     void DescribeTo(std::string& out) const;               // the library's own, appending
template <class M, class = void>
struct HasDescribeTo : std::false_type {};
template <class M>
struct HasDescribeTo<M, value::Void<decltype(std::declval<const M&>().DescribeTo(std::declval<std::string&>()))>>
    : std::true_type {};
template <class M, class = void>
struct HasDescribe : std::false_type {};
template <class M>
struct HasDescribe<M, value::Void<decltype(std::declval<const M&>().Describe())>> : std::true_type {};
template <class M>
constexpr bool kIsMatcher = HasDescribeTo<M>::value || HasDescribe<M>::value;

template <class M>
void DescribeTo(std::string& out, const M& described) {
    if constexpr (HasDescribeTo<M>::value) {
        described.DescribeTo(out);
    } else {
        const auto& text = described.Describe();
        if constexpr (std::is_convertible_v<decltype(text), const char*>) {
            value::AppendRaw(out, text);
        } else {
            value::AppendRaw(out, text.data(), text.size());
        }
    }
}

template <class Comparison, class X>
class Comparing;

// A matcher as it is; any other value v as Eq(v).
template <class A>
auto AsMatcher(A&& argument) {
    using Decayed = std::decay_t<A>;
    if constexpr (kIsMatcher<Decayed>) {
        return Decayed(std::forward<A>(argument));
    } else {
        return Comparing<check::Equal, Decayed>(std::forward<A>(argument));
    }
}
template <class A>
using MatcherOf = decltype(AsMatcher(std::declval<A>()));

// Runs an inner matcher on a part of the value; on a mismatch appends "<what> is <part>" and the
// inner matcher's reason after a colon.
template <class M, class T>
bool MatchPart(const M& partMatcher, const T& part, std::string& why, const char* what,
               std::size_t index = ~std::size_t()) {
    Scratch inner;
    if (partMatcher.Match(part, inner.Text())) {
        return true;
    }
    value::AppendRaw(why, what);
    if (index != ~std::size_t()) {
        AppendIndex(why, index);
    }
    value::AppendRaw(why, " is ");
    value::Append(why, part);
    if (SizeOf(inner.Text()) != 0) {
        value::AppendRaw(why, ": ");
        AppendString(why, inner.Text());
    }
    return false;
}

// --- Comparisons and null -------------------------------------------------------------------------

template <class Comparison>
struct WordsOf;
template <>
struct WordsOf<check::Equal> {
    static constexpr const char* kText = "is equal to ";
};
template <>
struct WordsOf<check::NotEqual> {
    static constexpr const char* kText = "is not equal to ";
};
template <>
struct WordsOf<check::Less> {
    static constexpr const char* kText = "is less than ";
};
template <>
struct WordsOf<check::LessEqual> {
    static constexpr const char* kText = "is at most ";
};
template <>
struct WordsOf<check::Greater> {
    static constexpr const char* kText = "is greater than ";
};
template <>
struct WordsOf<check::GreaterEqual> {
    static constexpr const char* kText = "is at least ";
};

template <class Comparison, class X>
class Comparing {
public:
    explicit Comparing(X expected) : expected_(std::move(expected)) {}
    template <class T>
    bool Match(const T& value, std::string&) const {
        return Comparison::Holds(value, expected_);
    }
    void DescribeTo(std::string& out) const {
        value::AppendRaw(out, WordsOf<Comparison>::kText);
        value::Append(out, expected_);
    }

private:
    X expected_;
};

class Null {
public:
    explicit Null(bool null) : null_(null) {}
    template <class T>
    bool Match(const T& value, std::string&) const {
        return (value == nullptr) == null_;
    }
    void DescribeTo(std::string& out) const { value::AppendRaw(out, null_ ? "is null" : "is not null"); }

private:
    bool null_;
};

// --- Floating point -------------------------------------------------------------------------------

template <class X, class Tolerance>
class NearTo {
public:
    NearTo(X expected, Tolerance tolerance) : expected_(expected), tolerance_(tolerance) {}
    template <class T>
    bool Match(const T& value, std::string& why) const {
        const auto difference = value < expected_ ? expected_ - value : value - expected_;
        if (difference <= tolerance_) {
            return true;
        }
        value::AppendRaw(why, "it differs by ");
        value::Append(why, difference);
        return false;
    }
    void DescribeTo(std::string& out) const {
        value::AppendRaw(out, "is within ");
        value::Append(out, tolerance_);
        value::AppendRaw(out, " of ");
        value::Append(out, expected_);
    }

private:
    X expected_;
    Tolerance tolerance_;
};

template <class X>
class WithinUlpsOf {
public:
    static_assert(std::is_same_v<X, float> || std::is_same_v<X, double>,
                  "WithinUlps(expected, ulps): expected is a float or a double");
    WithinUlpsOf(X expected, unsigned long long ulps) : expected_(expected), ulps_(ulps) {}
    template <class T>
    bool Match(const T& value, std::string& why) const {
        static_assert(std::is_floating_point_v<T> && !std::is_same_v<T, long double>,
                      "WithinUlps matches a float or a double");
        // Two floats are measured as floats; anything with a double in it as doubles.
        using Common = std::conditional_t<std::is_same_v<T, float> && std::is_same_v<X, float>, float, double>;
        const unsigned long long distance = UlpsBetween(static_cast<Common>(value), static_cast<Common>(expected_));
        if (distance <= ulps_) {
            return true;
        }
        if (distance == ~0ULL) {
            value::AppendRaw(why, "NaN is never equal");
        } else {
            value::AppendRaw(why, "it differs by ");
            value::AppendUnsigned(why, distance);
            value::AppendRaw(why, " ulps");
        }
        return false;
    }
    void DescribeTo(std::string& out) const {
        value::AppendRaw(out, "is within ");
        value::AppendUnsigned(out, ulps_);
        value::AppendRaw(out, " ulps of ");
        value::Append(out, expected_);
    }

private:
    X expected_;
    unsigned long long ulps_;
};

// --- Text -----------------------------------------------------------------------------------------

// The characters of a narrow text: a C string (null for a null pointer), an array or anything with
// data() and size() of char.
template <class T>
bool TextOf(const T& text, const char*& data, std::size_t& size) {
    if constexpr (std::is_array_v<T>) {
        data = text;
        size = value::ArrayTextLength(text);
    } else if constexpr (std::is_convertible_v<const T&, const char*>) {
        data = text;
        if (data == nullptr) {
            return false;
        }
        size = __builtin_strlen(data);
    } else {
        static_assert(value::IsTextOf<T, char>::value, "a text matcher takes narrow text (char)");
        data = text.data();
        size = text.size();
    }
    return true;
}

template <class X>
class TextMatcher {
public:
    TextMatcher(TextKind kind, X expected) : kind_(kind), expected_(std::move(expected)) {}
    template <class T>
    bool Match(const T& text, std::string& why) const {
        const char* data = nullptr;
        std::size_t size = 0;
        if (!TextOf(text, data, size)) {
            value::AppendRaw(why, "it is nullptr");
            return false;
        }
        const char* expected = nullptr;
        std::size_t expectedSize = 0;
        if (!TextOf(expected_, expected, expectedSize)) {
            expected = "";
        }
        return MatchText(kind_, data, size, expected, expectedSize, why);
    }
    void DescribeTo(std::string& out) const {
        const char* expected = nullptr;
        std::size_t size = 0;
        if (!TextOf(expected_, expected, size)) {
            expected = "";
        }
        DescribeText(out, kind_, expected, size);
    }

private:
    TextKind kind_;
    X expected_;
};

}  // namespace matcher
}  // namespace zuvunittesting

#endif
