// Catch::Approx: a floating-point value that compares equal within a relative epsilon (by default
// 100 float epsilons of the value), an absolute margin or a scale; CHECK(x == Approx(1.5)).
#ifndef ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_CATCH_APPROX_HPP
#define ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_CATCH_APPROX_HPP

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>

#include <catch2/catch_tostring.hpp>

namespace Catch {

// Holds a double with its three tolerances and compares it with any operand that converts to
// double. The setters return the object itself, so they chain, as in
// Approx(1.5).epsilon(0.01).margin(0.1). Each comparison operator converts the other side to
// double and asks Matches; <= and >= also accept a value that merely matches, and there is no < or
// >. Two Approx objects do not compare with each other, because double cannot be constructed from
// an Approx.
class Approx {
public:
    template <class T, class = std::enable_if_t<std::is_constructible_v<double, T>>>
    explicit Approx(const T& value) : value_(static_cast<double>(value)) {}

    // An Approx of 0 with no epsilon: for its margin and scale alone.
    static Approx custom() {
        // margin_ and scale_ start at 0 as well, so until one is set only an exact 0 matches.
        // custom().margin(0.5)(10) accepts 9.5 to 10.5.
        Approx approx(0);
        approx.epsilon_ = 0;
        return approx;
    }
    // The same tolerances around another value.
    template <class T, class = std::enable_if_t<std::is_constructible_v<double, T>>>
    Approx operator()(const T& value) const {
        // Works on a copy, so one configured Approx can serve as a pattern for many values.
        Approx approx(*this);
        approx.value_ = static_cast<double>(value);
        return approx;
    }
    Approx operator-() const {
        Approx approx(*this);
        approx.value_ = -value_;
        return approx;
    }

    // Throws std::domain_error outside [0, 1].
    template <class T, class = std::enable_if_t<std::is_constructible_v<double, T>>>
    Approx& epsilon(const T& value) {
        const auto e = static_cast<double>(value);
        // Tested before the assignment, so a throw leaves the earlier epsilon in place.
        if (e < 0 || e > 1) {
            throw std::domain_error("Invalid Approx::epsilon: " + std::to_string(e) +
                                    ", Approx::epsilon has to be in [0, 1]");
        }
        epsilon_ = e;
        return *this;
    }
    // Throws std::domain_error when negative.
    template <class T, class = std::enable_if_t<std::is_constructible_v<double, T>>>
    Approx& margin(const T& value) {
        const auto m = static_cast<double>(value);
        if (m < 0) {
            throw std::domain_error("Invalid Approx::margin: " + std::to_string(m) +
                                    ", Approx::Margin has to be non-negative.");
        }
        margin_ = m;
        return *this;
    }
    template <class T, class = std::enable_if_t<std::is_constructible_v<double, T>>>
    Approx& scale(const T& value) {
        // Added to the value's magnitude in Matches, which gives epsilon something to act on
        // around 0.
        scale_ = static_cast<double>(value);
        return *this;
    }

    bool Matches(double other) const {
        const double difference = std::fabs(other - value_);
        // Any one of the three tests is enough. The plain equality is needed for infinities: their
        // difference is NaN, which fails the other two. An infinite value counts as 0 in the
        // relative test, or the tolerance would be infinite and accept everything. With the
        // defaults Approx(100) allows about 0.0012, so 100.001 matches and 100.002 does not. NaN
        // matches nothing.
        return other == value_ || difference <= margin_ ||
               difference <= epsilon_ * (scale_ + std::fabs(std::isinf(value_) ? 0 : value_));
    }
    double Value() const noexcept { return value_; }
    std::string toString() const { return "Approx( " + Detail::stringify(value_) + " )"; }

    template <class T, class = std::enable_if_t<std::is_constructible_v<double, T>>>
    friend bool operator==(const T& lhs, const Approx& rhs) {
        return rhs.Matches(static_cast<double>(lhs));
    }
    template <class T, class = std::enable_if_t<std::is_constructible_v<double, T>>>
    friend bool operator==(const Approx& lhs, const T& rhs) {
        return lhs.Matches(static_cast<double>(rhs));
    }
    template <class T, class = std::enable_if_t<std::is_constructible_v<double, T>>>
    friend bool operator!=(const T& lhs, const Approx& rhs) {
        return !rhs.Matches(static_cast<double>(lhs));
    }
    template <class T, class = std::enable_if_t<std::is_constructible_v<double, T>>>
    friend bool operator!=(const Approx& lhs, const T& rhs) {
        return !lhs.Matches(static_cast<double>(rhs));
    }
    // Less than, or equal within the tolerance: 1.000001 <= Approx(1.0) holds although the number
    // is larger.
    template <class T, class = std::enable_if_t<std::is_constructible_v<double, T>>>
    friend bool operator<=(const T& lhs, const Approx& rhs) {
        return static_cast<double>(lhs) < rhs.value_ || rhs.Matches(static_cast<double>(lhs));
    }
    template <class T, class = std::enable_if_t<std::is_constructible_v<double, T>>>
    friend bool operator<=(const Approx& lhs, const T& rhs) {
        return lhs.value_ < static_cast<double>(rhs) || lhs.Matches(static_cast<double>(rhs));
    }
    template <class T, class = std::enable_if_t<std::is_constructible_v<double, T>>>
    friend bool operator>=(const T& lhs, const Approx& rhs) {
        return static_cast<double>(lhs) > rhs.value_ || rhs.Matches(static_cast<double>(lhs));
    }
    template <class T, class = std::enable_if_t<std::is_constructible_v<double, T>>>
    friend bool operator>=(const Approx& lhs, const T& rhs) {
        return lhs.value_ > static_cast<double>(rhs) || lhs.Matches(static_cast<double>(rhs));
    }

private:
    // About 1.19e-5. It is relative, so with margin_ and scale_ at 0 an Approx(0) matches only 0
    // itself.
    double epsilon_ = static_cast<double>(std::numeric_limits<float>::epsilon()) * 100;
    double margin_ = 0;
    double scale_ = 0;
    double value_;
};

// Makes the text of an Approx show the expected value. toString stringifies the inner double, so
// it does not come back here.
template <>
struct StringMaker<Approx> {
    static std::string convert(const Approx& value) { return value.toString(); }
};

namespace literals {
// Two overloads, because 1.5_a and 2_a are different kinds of literal to the language. Both need a
// using directive for the literals namespace.
inline Approx operator""_a(long double value) {
    return Approx(value);
}
inline Approx operator""_a(unsigned long long value) {
    return Approx(value);
}
}  // namespace literals

}  // namespace Catch

#endif
