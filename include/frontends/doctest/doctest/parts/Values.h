// doctest's helper values for checks: Approx, IsNaN and Contains.
// IWYU pragma: private, include <doctest/doctest.h>
#ifndef ZUVUNITTESTING_FRONTENDS_DOCTEST_DOCTEST_PARTS_VALUES_H
#define ZUVUNITTESTING_FRONTENDS_DOCTEST_DOCTEST_PARTS_VALUES_H

#include <limits>
#include <type_traits>

#include <doctest/parts/Strings.h>

namespace doctest {

// A floating-point value that compares equal to any within a relative tolerance:
// |x - value| < epsilon * (scale + max(|x|, |value|)); epsilon is 100 float epsilons by default.
class Approx {
public:
    // The default tolerance is 100 float epsilons, about 1.19e-5, although values are held as
    // double, so results computed in float still compare equal. With scale 1, Approx(100.0) allows
    // about 1.19e-5 * (1 + 100) = 0.0012: 100.001 matches and 100.01 does not.
    explicit Approx(double value)
        : value_(value), epsilon_(static_cast<double>(std::numeric_limits<float>::epsilon()) * 100), scale_(1.0) {}
    // Lets one configured Approx serve as a template for others: the copy takes the new value but
    // keeps this object's epsilon and scale, which the constructor alone would reset to the
    // defaults.
    Approx operator()(double value) const {
        Approx copy(value);
        copy.epsilon_ = epsilon_;
        copy.scale_ = scale_;
        return copy;
    }
    template <class T, class = std::enable_if_t<std::is_arithmetic_v<T>>>
    Approx operator()(T value) const {
        // The cast selects the non-template overload above. Passing value on uncast would pick
        // this template again for an int and recurse without end.
        return (*this)(static_cast<double>(value));
    }
    // Changes this object and returns it by reference, so calls can be chained, as in
    // Approx(2.0).epsilon(0.01).scale(10).
    Approx& epsilon(double newEpsilon) {
        epsilon_ = newEpsilon;
        return *this;
    }
    Approx& scale(double newScale) {
        scale_ = newScale;
        return *this;
    }
    double value() const noexcept { return value_; }

    // The one test of closeness that all the operators below rest on. The tolerance grows with the
    // larger magnitude, while scale_ keeps it above zero near 0, where a purely relative tolerance
    // would vanish. The comparison is strict, so with an epsilon of 0 not even the value itself
    // matches. A NaN on either side makes the comparison false.
    bool Matches(double other) const {
        const double difference = __builtin_fabs(other - value_);
        const double larger =
            __builtin_fabs(other) > __builtin_fabs(value_) ? __builtin_fabs(other) : __builtin_fabs(value_);
        return difference < epsilon_ * (scale_ + larger);
    }

// Defines one operator for both operand orders: left is the result of value op approx, right that
// of approx op value. As friends they can read value_, and the arithmetic constraint keeps them
// out of overload resolution for other types.
#define ZUVDOCTEST_APPROX_(op, left, right)                               \
    template <class T, class = std::enable_if_t<std::is_arithmetic_v<T>>> \
    friend bool operator op(const T& value, const Approx& approx) {       \
        return left;                                                      \
    }                                                                     \
    template <class T, class = std::enable_if_t<std::is_arithmetic_v<T>>> \
    friend bool operator op(const Approx& approx, const T& value) {       \
        return right;                                                     \
    }
    // Matching counts as equality in the ordering operators too: <= and >= accept a match, while <
    // and > reject one. For 1.000001 and Approx(1.0), whose tolerance is about 2.4e-5, <= is true
    // and > is false although the number is larger. A new operator must keep this split, or < and
    // >= could both hold.
    ZUVDOCTEST_APPROX_(==, approx.Matches(static_cast<double>(value)), approx.Matches(static_cast<double>(value)))
    ZUVDOCTEST_APPROX_(!=, !approx.Matches(static_cast<double>(value)), !approx.Matches(static_cast<double>(value)))
    ZUVDOCTEST_APPROX_(<=, static_cast<double>(value) < approx.value_ || approx.Matches(static_cast<double>(value)),
                       approx.value_ < static_cast<double>(value) || approx.Matches(static_cast<double>(value)))
    ZUVDOCTEST_APPROX_(>=, static_cast<double>(value) > approx.value_ || approx.Matches(static_cast<double>(value)),
                       approx.value_ > static_cast<double>(value) || approx.Matches(static_cast<double>(value)))
    ZUVDOCTEST_APPROX_(<, static_cast<double>(value) < approx.value_ && !approx.Matches(static_cast<double>(value)),
                       approx.value_ < static_cast<double>(value) && !approx.Matches(static_cast<double>(value)))
    ZUVDOCTEST_APPROX_(>, static_cast<double>(value) > approx.value_ && !approx.Matches(static_cast<double>(value)),
                       approx.value_ > static_cast<double>(value) && !approx.Matches(static_cast<double>(value)))
#undef ZUVDOCTEST_APPROX_

private:
    double value_;
    double epsilon_;
    double scale_;
};

template <>
struct StringMaker<Approx> {
    // Writes the value alone; epsilon and scale do not show in the text.
    static String convert(const Approx& approx) {
        return String("Approx( ") + detail::Stringify(approx.value()) + String(" )");
    }
};

// True when the floating-point value is a NaN (false when negated with !), and written with its value.
template <class F>
struct IsNaN {
    F value;
    bool flipped;
    IsNaN(F nan, bool flip = false) : value(nan), flipped(flip) {}
    // Returns another IsNaN instead of a bool, so a negated check still carries the value and can
    // be written out by its StringMaker. Negating twice restores the first meaning.
    IsNaN<F> operator!() const { return IsNaN<F>(value, !flipped); }
    // Only a NaN differs from itself, and the second != acts as an exclusive or with flipped. For
    // !IsNaN(1.0) this is false != true, which gives true.
    explicit operator bool() const { return (value != value) != flipped; }
};

template <class F>
struct StringMaker<IsNaN<F>> {
    static String convert(const IsNaN<F>& nan) {
        return String(nan.flipped ? "! IsNaN( " : "IsNaN( ") + detail::Stringify(nan.value) + String(" )");
    }
};

// Compares equal to any text that holds the given text: "foobar" == doctest::Contains("foo");
// also the expected text of the _THROWS_WITH checks.
class Contains {
public:
    explicit Contains(const String& text) : text_(text) {}
    // The search is case-sensitive, and an empty text is found in every string, so Contains("")
    // matches anything.
    bool checkWith(const String& full) const { return full.str().find(text_.str()) != std::string::npos; }
    const String& text() const noexcept { return text_; }

    // Both operand orders are spelled out for == and !=, and all four go through checkWith, so the
    // whole text and the part keep their roles whichever side they stand on.
    friend bool operator==(const String& full, const Contains& part) { return part.checkWith(full); }
    friend bool operator==(const Contains& part, const String& full) { return part.checkWith(full); }
    friend bool operator!=(const String& full, const Contains& part) { return !part.checkWith(full); }
    friend bool operator!=(const Contains& part, const String& full) { return !part.checkWith(full); }

private:
    String text_;
};

template <>
struct StringMaker<Contains> {
    static String convert(const Contains& part) { return String("Contains( ") + part.text() + String(" )"); }
};

}  // namespace doctest

#endif
