// The Catch2 front end's vector and range matchers: Contains, VectorContains, Equals,
// UnorderedEquals and Approx.
#ifndef ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_MATCHERS_CATCH_MATCHERS_VECTOR_HPP
#define ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_MATCHERS_CATCH_MATCHERS_VECTOR_HPP

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

#include <catch2/catch_approx.hpp>
#include <catch2/catch_tostring.hpp>
#include <catch2/matchers/catch_matchers.hpp>
#include <catch2/matchers/catch_matchers_string.hpp>

namespace Catch {
namespace Matchers {

// The vector holds every element of expected.
template <class T, class A = std::allocator<T>>
class ContainsMatcher : public MatcherBase<std::vector<T, A>> {
public:
    explicit ContainsMatcher(const std::vector<T, A>& expected) : expected_(expected) {}
    // Looks up each wanted element on its own, so neither order nor repeats count: expected {1, 1}
    // matches {2, 1}, and an empty expected matches every vector. The cost is one linear search of
    // arg for each wanted element.
    bool match(const std::vector<T, A>& arg) const override {
        for (const T& wanted : expected_) {
            if (std::find(arg.begin(), arg.end(), wanted) == arg.end()) {
                return false;
            }
        }
        return true;
    }
    std::string describe() const override { return "Contains: " + ::Catch::Detail::stringify(expected_); }

private:
    // A copy, so the matcher still works when it was built from a temporary vector.
    std::vector<T, A> expected_;
};

// A range (anything with begin() and end()) that holds the element.
template <class T>
class ContainsElementMatcher : public MatcherGenericBase {
public:
    explicit ContainsElementMatcher(const T& element) : element_(element) {}
    template <class Range>
    bool match(const Range& range) const {
        // Stops at the first hit; an empty range gives false. The items may be of another type
        // than T, as long as item == element_ compiles.
        for (const auto& item : range) {
            if (item == element_) {
                return true;
            }
        }
        return false;
    }
    std::string describe() const override { return "contains element " + ::Catch::Detail::stringify(element_); }

private:
    T element_;
};

// Same length, same order and equal elements, by the vector's own operator==: {1, 2} does not
// match {2, 1}.
template <class T, class A = std::allocator<T>>
class EqualsMatcher : public MatcherBase<std::vector<T, A>> {
public:
    explicit EqualsMatcher(const std::vector<T, A>& expected) : expected_(expected) {}
    bool match(const std::vector<T, A>& arg) const override { return arg == expected_; }
    std::string describe() const override { return "Equals: " + ::Catch::Detail::stringify(expected_); }

private:
    std::vector<T, A> expected_;
};

// Equality that ignores order but still counts repeats: {1, 2, 2} matches {2, 1, 2} but not {1, 1,
// 2}.
template <class T, class A = std::allocator<T>>
class UnorderedEqualsMatcher : public MatcherBase<std::vector<T, A>> {
public:
    explicit UnorderedEqualsMatcher(const std::vector<T, A>& expected) : expected_(expected) {}
    bool match(const std::vector<T, A>& arg) const override {
        // The size test must come first: this form of std::is_permutation gets no end for the
        // second range and takes it to be as long as the first, so a longer arg would read past
        // expected_. Its cost can grow with the square of the length.
        return arg.size() == expected_.size() && std::is_permutation(arg.begin(), arg.end(), expected_.begin());
    }
    std::string describe() const override { return "UnorderedEquals: " + ::Catch::Detail::stringify(expected_); }

private:
    std::vector<T, A> expected_;
};

// Element by element within Catch::Approx, whose epsilon, margin and scale the matcher takes too.
template <class T, class A = std::allocator<T>>
class ApproxMatcher : public MatcherBase<std::vector<T, A>> {
public:
    explicit ApproxMatcher(const std::vector<T, A>& expected) : expected_(expected) {}
    bool match(const std::vector<T, A>& arg) const override {
        if (arg.size() != expected_.size()) {
            return false;
        }
        for (std::size_t i = 0; i < arg.size(); ++i) {
            // Calling approx_ with a value gives an Approx for that value under the settings made
            // through epsilon(), margin() and scale(). The cast means that T must convert to
            // double.
            if (arg[i] != approx_(static_cast<double>(expected_[i]))) {
                return false;
            }
        }
        return true;
    }
    std::string describe() const override { return "is approx: " + ::Catch::Detail::stringify(expected_); }
    // The three setters change this matcher and return it, so that calls chain:
    // Approx(v).margin(0.1).epsilon(0.01). The result is a reference, so one taken from a
    // temporary must be used or copied within the same full expression.
    ApproxMatcher& epsilon(double value) {
        approx_.epsilon(value);
        return *this;
    }
    ApproxMatcher& margin(double value) {
        approx_.margin(value);
        return *this;
    }
    ApproxMatcher& scale(double value) {
        approx_.scale(value);
        return *this;
    }

private:
    std::vector<T, A> expected_;
    // Carries the settings only; its 0 is not compared with anything, since match() supplies a
    // value for each element.
    Catch::Approx approx_ = Catch::Approx(0);
};

// Catch2 3's IsEmpty and SizeIs for any range with size() or begin() and end().
class IsEmptyMatcher : public MatcherGenericBase {
public:
    template <class Range>
    bool match(const Range& range) const {
        // Comparing the iterators needs no size(), so a std::forward_list or a plain array works
        // too.
        return std::begin(range) == std::end(range);
    }
    std::string describe() const override { return "is empty"; }
};

class SizeIsMatcher : public MatcherGenericBase {
public:
    explicit SizeIsMatcher(std::size_t size) : size_(size) {}
    template <class Range>
    bool match(const Range& range) const {
        // Constant time for random access iterators, a walk over all elements for others, such as
        // those of std::list. The cast turns the signed distance into the type of size_.
        return static_cast<std::size_t>(std::distance(std::begin(range), std::end(range))) == size_;
    }
    std::string describe() const override { return "has size == " + std::to_string(size_); }

private:
    std::size_t size_;
};

inline IsEmptyMatcher IsEmpty() {
    return IsEmptyMatcher();
}
inline SizeIsMatcher SizeIs(std::size_t size) {
    return SizeIsMatcher(size);
}

// As the more specialised template this overload wins for a vector: Contains(std::vector<int>{1,
// 2}) asks for 1 and for 2. To find a vector that is itself an element of a range, use
// VectorContains.
template <class T, class A>
ContainsMatcher<T, A> Contains(const std::vector<T, A>& expected) {
    return ContainsMatcher<T, A>(expected);
}
// Catch2 3's Contains(element) for any range; text goes to the string matcher.
template <class T, class = std::enable_if_t<!std::is_convertible_v<const T&, std::string> && !kIsMatcher<T>>>
ContainsElementMatcher<T> Contains(const T& element) {
    // The kIsMatcher condition keeps a matcher from being taken for an element to look for.
    return ContainsElementMatcher<T>(element);
}
template <class T>
ContainsElementMatcher<T> VectorContains(const T& element) {
    return ContainsElementMatcher<T>(element);
}
template <class T, class A>
EqualsMatcher<T, A> Equals(const std::vector<T, A>& expected) {
    return EqualsMatcher<T, A>(expected);
}
template <class T, class A>
UnorderedEqualsMatcher<T, A> UnorderedEquals(const std::vector<T, A>& expected) {
    return UnorderedEqualsMatcher<T, A>(expected);
}
// The using-declarations below leave this function out, so it is reached as Matchers::Approx,
// while Catch::Approx stays the class for single values.
template <class T, class A>
ApproxMatcher<T, A> Approx(const std::vector<T, A>& expected) {
    return ApproxMatcher<T, A>(expected);
}

}  // namespace Matchers

using Matchers::Contains;
using Matchers::Equals;
using Matchers::UnorderedEquals;
using Matchers::VectorContains;

}  // namespace Catch

#endif
