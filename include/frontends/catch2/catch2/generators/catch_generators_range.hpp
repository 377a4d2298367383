// The Catch2 front end's range generators: range(first, last[, step]) and from_range.
#ifndef ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_GENERATORS_CATCH_GENERATORS_RANGE_HPP
#define ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_GENERATORS_CATCH_GENERATORS_RANGE_HPP

#include <iterator>
#include <type_traits>
#include <vector>

#include <catch2/generators/catch_generators.hpp>

namespace Catch {
namespace Generators {

// first, first + step, ... while before last (last not included).
template <class T>
class RangeGenerator final : public IGenerator<T> {
public:
    RangeGenerator(const T& first, const T& last, const T& step) : current_(first), last_(last), step_(step) {
        // Refuses a range without a first value: a step of 0, or a last that does not lie beyond
        // first in the direction of the step. Bounds 5 and 5 throw, and so do 1 and 5 with step
        // -1.
        if (step == T(0) || (step > T(0) ? first >= last : first <= last)) {
            throw GeneratorException("Range: no values between first and last with this step");
        }
    }
    const T& get() const override { return current_; }
    bool next() override {
        current_ += step_;
        // The sign of the step picks the comparison. From 3 to 8 by 2 gives 3, 5, 7, as 9 < 8
        // fails; from 3 to 0 by -1 gives 3, 2, 1, as 0 > 0 fails.
        return step_ > T(0) ? current_ < last_ : current_ > last_;
    }

private:
    T current_;
    T last_;
    T step_;
};

template <class T>
GeneratorWrapper<T> range(const T& first, const T& last, const T& step) {
    return GeneratorWrapper<T>(new RangeGenerator<T>(first, last, step));
}
template <class T>
GeneratorWrapper<T> range(const T& first, const T& last) {
    // Counts by one towards last. Equal bounds get the step -1 and are then refused by the
    // constructor.
    return GeneratorWrapper<T>(new RangeGenerator<T>(first, last, first < last ? T(1) : T(-1)));
}

// Copies the elements, so the source may change or go afterwards; an empty range makes
// FixedValuesGenerator throw.
template <class Iterator>
GeneratorWrapper<typename std::iterator_traits<Iterator>::value_type> from_range(Iterator first, Iterator last) {
    using T = typename std::iterator_traits<Iterator>::value_type;
    return GeneratorWrapper<T>(new FixedValuesGenerator<T>(std::vector<T>(first, last)));
}
template <class Container>
auto from_range(const Container& container) {
    return from_range(std::begin(container), std::end(container));
}

}  // namespace Generators
}  // namespace Catch

#endif
