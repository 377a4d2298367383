// The matchers that combine others (AllOf, AnyOf, Not) and the matcher of a predicate (Truly).
// IWYU pragma: private, include <zuvunittesting/Matchers.h>
#ifndef ZUVUNITTESTING_MATCHERLOGIC_H
#define ZUVUNITTESTING_MATCHERLOGIC_H

#include <cstddef>
#include <iosfwd>
#include <utility>

#include <zuvunittesting/MatcherCore.h>
#include <zuvunittesting/ValueAppend.h>

namespace zuvunittesting {
namespace matcher {

// Adapts a callable to the matcher protocol. It adds nothing to why, so a failure is explained by
// the description alone.
template <class Predicate>
class Satisfying {
public:
    Satisfying(Predicate predicate, const char* description)
        : predicate_(std::move(predicate)), description_(description) {}
    template <class T>
    bool Match(const T& value, std::string&) const {
        // The predicate is called through a const member, so its call operator must be const; the
        // cast also takes results that convert to bool only explicitly.
        return static_cast<bool>(predicate_(value));
    }
    void DescribeTo(std::string& out) const { value::AppendRaw(out, description_); }

private:
    Predicate predicate_;
    // Only the pointer is kept, so the text must outlive the matcher; a string literal does.
    const char* description_;
};

// The matchers of a combination, each reached by its index.
template <std::size_t I, class... Rest>
struct Chain;
// Ends the recursion. It has no Get, so an index past the last matcher does not compile.
template <std::size_t I>
struct Chain<I> {};
// Each level holds one matcher and inherits the rest: Chain<0, A, B> holds A and derives from
// Chain<1, B>, which holds B and derives from the empty Chain<2>. Get<1>() on it passes over level
// 0 and returns B's head by reference.
template <std::size_t I, class First, class... Rest>
struct Chain<I, First, Rest...> : Chain<I + 1, Rest...> {
    explicit Chain(First first, Rest... rest) : Chain<I + 1, Rest...>(std::move(rest)...), head(std::move(first)) {}
    template <std::size_t J>
    const auto& Get() const {
        if constexpr (J == I) {
            return head;
        } else {
            return Chain<I + 1, Rest...>::template Get<J>();
        }
    }
    First head;
};

// Matches when every matcher does, tried in the order given; with no matchers it matches any
// value.
template <class... M>
class AllOfMatcher {
public:
    explicit AllOfMatcher(M... matchers) : matchers_{std::move(matchers)...} {}
    template <class T>
    bool Match(const T& value, std::string& why) const {
        return MatchFrom<0>(value, why);
    }
    void DescribeTo(std::string& out) const { DescribeFrom<0>(out); }

private:
    template <std::size_t I, class T>
    bool MatchFrom(const T& value, std::string& why) const {
        if constexpr (I == sizeof...(M)) {
            return true;
        } else {
            const auto& failing = Get<I>();
            // A fresh text for each matcher, so that what a passing one may have written stays out
            // of why.
            Scratch inner;
            if (!failing.Match(value, inner.Text())) {
                value::AppendRaw(why, "it does not satisfy: ");
                // For "at least 1" and "less than 10" with the value 12, the first passes and why
                // becomes "it does not satisfy: is less than 10"; comparisons give no reason, so
                // no ", since" follows.
                matcher::DescribeTo(why, failing);
                if (SizeOf(inner.Text()) != 0) {
                    value::AppendRaw(why, ", since ");
                    AppendString(why, inner.Text());
                }
                return false;
            }
            return MatchFrom<I + 1>(value, why);
        }
    }
    template <std::size_t I>
    void DescribeFrom(std::string& out) const {
        if constexpr (I < sizeof...(M)) {
            value::AppendRaw(out, I == 0 ? "" : " and ");
            matcher::DescribeTo(out, Get<I>());
            DescribeFrom<I + 1>(out);
        }
    }
    template <std::size_t I>
    const auto& Get() const {
        return matchers_.template Get<I>();
    }

    Chain<0, M...> matchers_;
};

// Matches at the first matcher that does, leaving later ones uncalled; with no matchers it matches
// nothing.
template <class... M>
class AnyOfMatcher {
public:
    explicit AnyOfMatcher(M... matchers) : matchers_(std::move(matchers)...) {}
    template <class T>
    bool Match(const T& value, std::string&) const {
        return MatchFrom<0>(value);
    }
    void DescribeTo(std::string& out) const { DescribeFrom<0>(out); }

private:
    template <std::size_t I, class T>
    bool MatchFrom(const T& value) const {
        if constexpr (I == sizeof...(M)) {
            return false;
        } else {
            // Takes the reasons of the alternatives that fail and is then dropped, so why stays
            // untouched even when none matches.
            Scratch inner;
            return matchers_.template Get<I>().Match(value, inner.Text()) || MatchFrom<I + 1>(value);
        }
    }
    template <std::size_t I>
    void DescribeFrom(std::string& out) const {
        if constexpr (I < sizeof...(M)) {
            value::AppendRaw(out, I == 0 ? "" : " or ");
            matcher::DescribeTo(out, matchers_.template Get<I>());
            DescribeFrom<I + 1>(out);
        }
    }

    Chain<0, M...> matchers_;
};

template <class M>
class NotMatcher {
public:
    explicit NotMatcher(M matcher) : matcher_(std::move(matcher)) {}
    template <class T>
    bool Match(const T& value, std::string&) const {
        Scratch inner;
        // Any false from the inner matcher counts as a match: a text matcher returns false for a
        // null C string, so its negation accepts one. An exception still passes through.
        return !matcher_.Match(value, inner.Text());
    }
    void DescribeTo(std::string& out) const {
        // The parentheses show how far the negation reaches when the inner description is itself
        // joined by "and" or "or".
        value::AppendRaw(out, "not (");
        matcher::DescribeTo(out, matcher_);
        value::AppendRaw(out, ")");
    }

private:
    M matcher_;
};

}  // namespace matcher
}  // namespace zuvunittesting

#endif
