// The Catch2 front end's random generators: random(low, high), integers or floating point, without
// end (take a few); the same sequence in every run of a module, seeded from the generator's bounds.
#ifndef ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_GENERATORS_CATCH_GENERATORS_RANDOM_HPP
#define ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_GENERATORS_CATCH_GENERATORS_RANDOM_HPP

#include <cstdint>
#include <type_traits>

#include <catch2/generators/catch_generators.hpp>

namespace Catch {
namespace Generators {

// SplitMix64 and a plain mapping onto the bounds: <random> would double what the front end costs to parse.
template <class T>
class RandomGenerator final : public IGenerator<T> {
public:
    RandomGenerator(T low, T high, std::uint64_t seed) : low_(low), high_(high), state_(seed) { next(); }
    const T& get() const override { return current_; }
    bool next() override {
        state_ += 0x9e3779b97f4a7c15u;
        std::uint64_t bits = state_;
        bits = (bits ^ (bits >> 30)) * 0xbf58476d1ce4e5b9u;
        bits = (bits ^ (bits >> 27)) * 0x94d049bb133111ebu;
        bits ^= bits >> 31;
        if constexpr (std::is_floating_point_v<T>) {
            const T unit = static_cast<T>(static_cast<double>(bits >> 11) * 0x1.0p-53);
            current_ = low_ + (high_ - low_) * unit;
        } else {
            const auto span = static_cast<std::uint64_t>(high_) - static_cast<std::uint64_t>(low_) + 1u;
            current_ = static_cast<T>(static_cast<std::uint64_t>(low_) + (span == 0 ? bits : bits % span));
        }
        return true;
    }

private:
    T low_;
    T high_;
    std::uint64_t state_;
    T current_{};
};

template <class T, class = std::enable_if_t<std::is_arithmetic_v<T>>>
GeneratorWrapper<T> random(T low, T high, std::uint64_t seed = 0x5eed) {
    return GeneratorWrapper<T>(new RandomGenerator<T>(low, high, seed));
}

}  // namespace Generators
}  // namespace Catch

#endif
