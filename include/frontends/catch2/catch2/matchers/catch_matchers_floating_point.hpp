// The Catch2 front end's floating-point matchers: WithinAbs, WithinRel and WithinULP.
#ifndef ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_MATCHERS_CATCH_MATCHERS_FLOATING_POINT_HPP
#define ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_MATCHERS_CATCH_MATCHERS_FLOATING_POINT_HPP

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include <catch2/catch_tostring.hpp>
#include <catch2/matchers/catch_matchers.hpp>

namespace Catch {
namespace Matchers {

// |arg - target| <= margin.
class WithinAbsMatcher : public MatcherBase<double> {
public:
    WithinAbsMatcher(double target, double margin) : target_(target), margin_(margin) {}
    // The margin itself counts: for target 1.0 and margin 0.5, 1.5 matches. A NaN on any side
    // makes the comparison false.
    bool match(const double& arg) const override { return std::fabs(arg - target_) <= margin_; }
    std::string describe() const override {
        return "is within " + ::Catch::Detail::stringify(margin_) + " of " + ::Catch::Detail::stringify(target_);
    }

private:
    double target_;
    double margin_;
};

// |arg - target| <= epsilon * max(|arg|, |target|).
class WithinRelMatcher : public MatcherBase<double> {
public:
    WithinRelMatcher(double target, double epsilon) : target_(target), epsilon_(epsilon) {}
    bool match(const double& arg) const override {
        // The equality test comes first for equal infinities, whose difference is NaN and would
        // fail the second test. For target 100 and epsilon 0.01, 101 matches: the difference 1 is
        // within 0.01 * 101 = 1.01.
        return arg == target_ || std::fabs(arg - target_) <= epsilon_ * std::fmax(std::fabs(arg), std::fabs(target_));
    }
    std::string describe() const override {
        // epsilon_ is a fraction and is shown as a percentage: 0.01 prints as 1%.
        return "and " + ::Catch::Detail::stringify(target_) + " are within " +
               ::Catch::Detail::stringify(epsilon_ * 100) + "% of each other";
    }

private:
    double target_;
    double epsilon_;
};

// At most maxUlps representable values of the target's type between arg and target.
template <class F>
class WithinUlpsMatcher : public MatcherBase<F> {
public:
    WithinUlpsMatcher(F target, std::uint64_t maxUlps) : target_(target), maxUlps_(maxUlps) {}
    bool match(const F& arg) const override {
        // NaNs have bit patterns that Ordered would place like ordinary numbers, so they must be
        // turned away before the distance is taken.
        if (std::isnan(arg) || std::isnan(target_)) {
            return false;
        }
        return Distance(arg, target_) <= maxUlps_;
    }
    std::string describe() const override {
        return "is within " + std::to_string(maxUlps_) + " ULPs of " + ::Catch::Detail::stringify(target_);
    }

private:
    using Bits = std::conditional_t<sizeof(F) == 4, std::int32_t, std::int64_t>;
    // The values in the order of the numbers they stand for, -0 and +0 both 0.
    static std::int64_t Ordered(F value) {
        Bits bits;
        // memcpy reads the representation without breaking the aliasing rules. Bits is signed and
        // as wide as F, so widening it keeps the sign bit as the sign.
        std::memcpy(&bits, &value, sizeof bits);
        const std::int64_t wide = bits;
        // Negative floating-point values have bit patterns that grow with their magnitude, so as
        // integers they run backwards. Subtracting from the minimum turns them round: -0 has the
        // minimum itself and gives 0, the next value below it has minimum + 1 and gives -1.
        return wide < 0 ? static_cast<std::int64_t>(std::numeric_limits<Bits>::min()) - wide : wide;
    }
    static std::uint64_t Distance(F a, F b) {
        const std::int64_t x = Ordered(a);
        const std::int64_t y = Ordered(b);
        // Subtracting as unsigned, larger minus smaller, avoids signed overflow when the two lie
        // far apart on either side of zero. The smallest values above and below zero, 1 and -1,
        // are 2 apart.
        return x > y ? static_cast<std::uint64_t>(x) - static_cast<std::uint64_t>(y)
                     : static_cast<std::uint64_t>(y) - static_cast<std::uint64_t>(x);
    }

    F target_;
    std::uint64_t maxUlps_;
};

inline WithinAbsMatcher WithinAbs(double target, double margin) {
    return WithinAbsMatcher(target, margin);
}
inline WithinRelMatcher WithinRel(double target, double epsilon = std::numeric_limits<double>::epsilon() * 100) {
    return WithinRelMatcher(target, epsilon);
}
// Target and epsilon widen to double and the comparison is done in double; what differs from the
// overload above is the default tolerance, taken from float's coarser epsilon.
inline WithinRelMatcher WithinRel(float target, float epsilon = std::numeric_limits<float>::epsilon() * 100) {
    return WithinRelMatcher(target, epsilon);
}
inline WithinUlpsMatcher<double> WithinULP(double target, std::uint64_t maxUlps) {
    return WithinUlpsMatcher<double>(target, maxUlps);
}
// The target's type selects the overload and with it the size of one step, so a float target
// counts in float steps.
inline WithinUlpsMatcher<float> WithinULP(float target, std::uint64_t maxUlps) {
    return WithinUlpsMatcher<float>(target, maxUlps);
}

}  // namespace Matchers
}  // namespace Catch

#endif
