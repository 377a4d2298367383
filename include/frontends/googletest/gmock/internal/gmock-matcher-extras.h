// The GoogleTest matchers that our own set has no counterpart for: truth, NaN-sensitive floating
// point, the comparisons of a pair (for Pointwise), Pointwise, element lists of a run-time length,
// Pointee, ResultOf and IsNan. Each keeps our matchers' protocol (Match(value, why), DescribeTo).
#ifndef ZUVUNITTESTING_FRONTENDS_GOOGLETEST_GMOCK_INTERNAL_GMOCK_MATCHER_EXTRAS_H
#define ZUVUNITTESTING_FRONTENDS_GOOGLETEST_GMOCK_INTERNAL_GMOCK_MATCHER_EXTRAS_H

#include <cstddef>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <zuvunittesting/Matchers.h>

namespace testing {
namespace internal {

namespace native = ::zuvunittesting::matcher;
namespace values = ::zuvunittesting::value;

// IsTrue(), IsFalse(): the value converted to bool.
class TruthMatcher {
public:
    explicit TruthMatcher(bool truth) : truth_(truth) {}
    template <class T>
    bool Match(const T& value, std::string&) const {
        // The explicit cast also admits types whose conversion to bool is explicit, such as smart
        // pointers. The explanation is left untouched, since the description already says
        // everything.
        return static_cast<bool>(value) == truth_;
    }
    void DescribeTo(std::string& out) const { out += truth_ ? "is true" : "is false"; }

private:
    bool truth_;
};

// FloatEq, DoubleEq (within 4 units in the last place) and their NaN-sensitive forms, under which
// NaN matches NaN.
template <class X>
class UlpsMatcher {
public:
    // Keeps expected beside the ulps matcher because the NaN test in Match needs the raw value.
    UlpsMatcher(X expected, bool nanSensitive) : ulps_(expected, 4), expected_(expected), nanSensitive_(nanSensitive) {}
    template <class T>
    bool Match(const T& value, std::string& why) const {
        // A NaN differs from itself, which is what these comparisons detect. In the sensitive form
        // both being NaN is a match and just one is a mismatch; neither case may reach ulps_,
        // which knows nothing of this option. Without the option every value goes straight to
        // ulps_.
        if (nanSensitive_ && (value != value || expected_ != expected_)) {
            if (value != value && expected_ != expected_) {
                return true;
            }
            why += "only one of them is NaN";
            return false;
        }
        return ulps_.Match(value, why);
    }
    void DescribeTo(std::string& out) const {
        ulps_.DescribeTo(out);
        out += nanSensitive_ ? " (NaN matches NaN)" : "";
    }

private:
    native::WithinUlpsOf<X> ulps_;
    X expected_;
    bool nanSensitive_;
};

// FloatNear, DoubleNear and NanSensitiveDoubleNear: |value - expected| <= tolerance.
template <class X>
class NearMatcher {
public:
    NearMatcher(X expected, X tolerance, bool nanSensitive)
        : near_(expected, tolerance), expected_(expected), nanSensitive_(nanSensitive) {}
    template <class T>
    bool Match(const T& value, std::string& why) const {
        // NaN is settled here in both forms, so near_ sees only real numbers or infinities. Two
        // NaNs match only when nanSensitive_ is set; a single NaN fails either way.
        if (value != value || expected_ != expected_) {
            if (nanSensitive_ && value != value && expected_ != expected_) {
                return true;
            }
            why += "NaN is never near";
            return false;
        }
        return near_.Match(value, why);
    }
    void DescribeTo(std::string& out) const {
        near_.DescribeTo(out);
        out += nanSensitive_ ? " (NaN matches NaN)" : "";
    }

private:
    native::NearTo<X, X> near_;
    X expected_;
    bool nanSensitive_;
};

class NanMatcher {
public:
    template <class T>
    bool Match(const T& value, std::string&) const {
        // Stops the build for integers and other types, for which the self-comparison below would
        // not be a test for NaN.
        static_assert(std::is_floating_point_v<T>, "IsNan() matches a floating-point value");
        return value != value;
    }
    void DescribeTo(std::string& out) const { out += "is NaN"; }
};

// --- Matchers of a pair, for Pointwise: Eq(), Lt(), FloatEq(), DoubleNear(tolerance), ... ----------

template <class Comparison>
struct PairWords;
// The general template is only declared, so describing a PairComparing over a comparison without a
// specialization fails to compile. A new comparison needs its own phrase here. Each phrase has no
// subject, because PointwiseMatcher puts it after "each value and its corresponding value in ...".
template <>
struct PairWords<::zuvunittesting::check::Equal> {
    static constexpr const char* kText = "are an equal pair";
};
template <>
struct PairWords<::zuvunittesting::check::NotEqual> {
    static constexpr const char* kText = "are an unequal pair";
};
template <>
struct PairWords<::zuvunittesting::check::Less> {
    static constexpr const char* kText = "are a pair where the first < the second";
};
template <>
struct PairWords<::zuvunittesting::check::LessEqual> {
    static constexpr const char* kText = "are a pair where the first <= the second";
};
template <>
struct PairWords<::zuvunittesting::check::Greater> {
    static constexpr const char* kText = "are a pair where the first > the second";
};
template <>
struct PairWords<::zuvunittesting::check::GreaterEqual> {
    static constexpr const char* kText = "are a pair where the first >= the second";
};

// A tuple or pair (a, b) whose parts compare as Comparison says.
template <class Comparison>
class PairComparing {
public:
    // Part 0 is the element of the tested value and part 1 the one from the expected list, so the
    // order matters for Lt() and its like. Testing {1, 3} pointwise against {2, 3} with Lt()
    // passes 1 < 2 and fails on 3 < 3.
    template <class Tuple>
    bool Match(const Tuple& both, std::string&) const {
        return Comparison::Holds(std::get<0>(both), std::get<1>(both));
    }
    void DescribeTo(std::string& out) const { out += PairWords<Comparison>::kText; }
};

// A pair (a, b) where a is within 4 ulps of b, or within a tolerance.
class PairFloating {
public:
    // tolerance is read only when withTolerance is true; the ulps forms pass 0.0 as a filler.
    PairFloating(bool nanSensitive, bool withTolerance, double tolerance)
        : nanSensitive_(nanSensitive), withTolerance_(withTolerance), tolerance_(tolerance) {}
    template <class Tuple>
    bool Match(const Tuple& both, std::string& why) const {
        using X = std::decay_t<std::tuple_element_t<1, Tuple>>;
        // The tuple usually holds references, so the type is decayed before a copy is made. This
        // type also sets the precision of the ulps test: an expected float is compared in float
        // steps and an expected double in double steps, whichever function made the matcher.
        const X expected = std::get<1>(both);
        if (withTolerance_) {
            // A matcher is built for each pair because the expected value changes from pair to
            // pair. Both parts are widened to double to agree with the type of the stored
            // tolerance.
            return NearMatcher<double>(static_cast<double>(expected), tolerance_, nanSensitive_)
                .Match(static_cast<double>(std::get<0>(both)), why);
        }
        return UlpsMatcher<X>(expected, nanSensitive_).Match(std::get<0>(both), why);
    }
    void DescribeTo(std::string& out) const {
        if (withTolerance_) {
            out += "are a pair of values within ";
            values::Append(out, tolerance_);
            out += " of each other";
        } else {
            out += "are a pair of values within 4 ulps of each other";
        }
        out += nanSensitive_ ? " (NaN matches NaN)" : "";
    }

private:
    bool nanSensitive_;
    bool withTolerance_;
    double tolerance_;
};

// --- Containers -------------------------------------------------------------------------------------

// Each element of the value with the element of rhs at its place matches the pair matcher.
template <class PairMatcher, class Rhs>
class PointwiseMatcher {
public:
    // Owns both the pair matcher and the expected elements, so the matcher does not depend on the
    // container it was made from.
    PointwiseMatcher(PairMatcher matcher, Rhs rhs) : matcher_(std::move(matcher)), rhs_(std::move(rhs)) {}
    template <class T>
    bool Match(const T& lhs, std::string& why) const {
        const std::size_t size = native::CountOf(lhs);
        // Must come before the loop, which tests only the left iterator for its end. With equal
        // counts the right one cannot run past rhs_. Two empty ranges go on to match.
        if (size != native::CountOf(rhs_)) {
            native::AppendCount(why, lhs);
            return false;
        }
        auto right = values::Begin(rhs_);
        std::size_t index = 0;
        for (auto left = values::Begin(lhs); left != values::End(lhs); ++left, ++right, ++index) {
            // Takes the exact types the iterators yield: references where they return references,
            // so elements are not copied, and values where they return by value.
            const std::tuple<decltype(*left), decltype(*right)> both(*left, *right);
            // Collected apart from why, so that the pair and its index come first in the message
            // and the inner reason follows, if there is one.
            std::string inner;
            if (!matcher_.Match(both, inner)) {
                why += "where the value pair (";
                values::Append(why, *left);
                why += ", ";
                values::Append(why, *right);
                why += ") at index #";
                values::AppendUnsigned(why, index);
                why += " don't match";
                why += inner.empty() ? "" : ": " + inner;
                return false;
            }
        }
        return true;
    }
    void DescribeTo(std::string& out) const {
        out += "contains ";
        values::AppendUnsigned(out, native::CountOf(rhs_));
        out += " values, where each value and its corresponding value in ";
        values::Append(out, rhs_);
        out += " ";
        native::DescribeTo(out, matcher_);
    }

private:
    PairMatcher matcher_;
    Rhs rhs_;
};

// ElementsAreArray and UnorderedElementsAreArray: a list of element matchers whose length is known
// only when the program runs.
template <class M>
class ElementListMatcher {
public:
    ElementListMatcher(std::vector<M> matchers, bool inOrder) : matchers_(std::move(matchers)), inOrder_(inOrder) {}
    template <class T>
    bool Match(const T& range, std::string& why) const {
        // Equal counts keep matchers_[index] in range below, and leave no element or matcher over
        // in the unordered case.
        if (native::CountOf(range) != matchers_.size()) {
            native::AppendCount(why, range);
            return false;
        }
        if (inOrder_) {
            std::size_t index = 0;
            for (auto at = values::Begin(range); at != values::End(range); ++at, ++index) {
                // Stops at the first element that fails, so the explanation is about that one
                // alone.
                if (!native::MatchPart(matchers_[index], *at, why, "element ", index)) {
                    return false;
                }
            }
            return true;
        }
        // Fits is a plain function pointer with no state of its own, so this matcher and the range
        // travel through an untyped pointer. The pair lives on the stack and is valid only during
        // the call. One-to-one pairing matters as an element may fit several matchers: for 1 and 5
        // against Gt(0) and Eq(1), the 1 fits both but must be left for Eq(1).
        const std::pair<const ElementListMatcher*, const T*> both(this, &range);
        return native::PairOneToOne(matchers_.size(), matchers_.size(), &Fits<T>, &both, why);
    }
    void DescribeTo(std::string& out) const {
        // An empty list matches only an empty range, so it is described that way instead of ending
        // in a colon with nothing after it.
        if (matchers_.empty()) {
            out += "is empty";
            return;
        }
        out += inOrder_ ? "has elements that, in order: " : "has elements that, in any order: ";
        for (std::size_t i = 0; i < matchers_.size(); ++i) {
            out += i == 0 ? "" : ", ";
            native::DescribeTo(out, matchers_[i]);
        }
    }

private:
    template <class T>
    static bool Fits(const void* context, std::size_t element, std::size_t expectation) {
        // Must name the same pair type that Match builds; the void pointer gives the compiler no
        // means to check it.
        const auto* both = static_cast<const std::pair<const ElementListMatcher*, const T*>*>(context);
        auto at = values::Begin(*both->second);
        // Steps forward from the start for each question, so the range needs no random access, at
        // a cost that grows with the position. element must be below the range's count.
        for (std::size_t i = 0; i < element; ++i) {
            ++at;
        }
        // Thrown away, because not fitting one matcher is no failure while the pairing is still
        // being sought.
        std::string why;
        return both->first->matchers_[expectation].Match(*at, why);
    }

    std::vector<M> matchers_;
    bool inOrder_;
};

// Turns each item, a plain value or a matcher, into a matcher of one common type M taken from the
// iterator's element type. The range is walked once, and first == last gives a list that matches
// only empty ranges.
template <class Iterator>
auto ElementList(Iterator first, Iterator last, bool inOrder) {
    using M = native::MatcherOf<decltype(*first)>;
    std::vector<M> matchers;
    for (; first != last; ++first) {
        matchers.push_back(native::AsMatcher(*first));
    }
    return ElementListMatcher<M>(std::move(matchers), inOrder);
}

// --- Pointers and functions -------------------------------------------------------------------------

// A pointer (raw or smart) that is not null and points to a value that matches.
template <class M>
class PointeeMatcher {
public:
    explicit PointeeMatcher(M matcher) : matcher_(std::move(matcher)) {}
    template <class T>
    bool Match(const T& pointer, std::string& why) const {
        // Has to precede the dereference below. Comparing with nullptr works for raw pointers and
        // for the standard smart pointers alike.
        if (pointer == nullptr) {
            why += "it is null";
            return false;
        }
        return native::MatchPart(matcher_, *pointer, why, "the value it points to");
    }
    void DescribeTo(std::string& out) const {
        out += "points to a value that ";
        native::DescribeTo(out, matcher_);
    }

private:
    M matcher_;
};

// function(value) matches; description (a literal, or null) names the function in the texts.
template <class Function, class M>
class ResultOfMatcher {
public:
    // Only the pointer to description is kept, not its characters, so the text must outlive the
    // matcher.
    ResultOfMatcher(const char* description, Function function, M matcher)
        : description_(description), function_(std::move(function)), matcher_(std::move(matcher)) {}
    template <class T>
    bool Match(const T& value, std::string& why) const {
        // The function is called once per Match, and through a const member, so it must be
        // callable when const; a mutable lambda does not compile. A temporary result lives until
        // MatchPart has returned.
        return native::MatchPart(matcher_, function_(value), why, "the result");
    }
    void DescribeTo(std::string& out) const {
        out += "is mapped by ";
        // Null is the form of ResultOf without a description, and appending a null pointer to a
        // string would be undefined, hence the fallback words.
        out += description_ != nullptr ? description_ : "the given callable";
        out += " to a value that ";
        native::DescribeTo(out, matcher_);
    }

private:
    const char* description_;
    Function function_;
    M matcher_;
};

}  // namespace internal
}  // namespace testing

#endif
