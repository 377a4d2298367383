// GoogleTest's matcher objects over our matchers: the listener that takes an explanation, Matcher<T>,
// MatcherInterface, MakeMatcher, and the calls that run a matcher on a value (Value, Matches, ...).
#ifndef ZUVUNITTESTING_FRONTENDS_GOOGLETEST_GMOCK_INTERNAL_GMOCK_MATCHER_BASE_H
#define ZUVUNITTESTING_FRONTENDS_GOOGLETEST_GMOCK_INTERNAL_GMOCK_MATCHER_BASE_H

#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>

#include <zuvunittesting/Matchers.h>

namespace testing {

// Receives a matcher's explanation of its verdict: `*listener << x` writes x when the caller wants
// the explanation (IsInterested()). Does not own the stream.
class MatchResultListener {
public:
    explicit MatchResultListener(std::ostream* os) : stream_(os) {}
    MatchResultListener(const MatchResultListener&) = delete;
    MatchResultListener& operator=(const MatchResultListener&) = delete;
    virtual ~MatchResultListener() = default;

    template <class T>
    MatchResultListener& operator<<(const T& x) {
        if (stream_ != nullptr) {
            *stream_ << x;
        }
        return *this;
    }
    // The stream, or null when nobody reads the explanation.
    std::ostream* stream() { return stream_; }
    bool IsInterested() const { return stream_ != nullptr; }

private:
    std::ostream* stream_;
};

// A listener that keeps the explanation as text (str()).
class StringMatchResultListener : public MatchResultListener {
public:
    StringMatchResultListener() : MatchResultListener(&text_) {}
    std::string str() const { return text_.str(); }
    void Clear() { text_.str(""); }

private:
    std::stringstream text_;
};

// The classic way to write a matcher of T: MatchAndExplain, DescribeTo and, if the default
// "not (...)" reads badly, DescribeNegationTo. Wrapped with MakeMatcher, which takes ownership.
template <class T>
class MatcherInterface {
public:
    virtual ~MatcherInterface() = default;
    virtual bool MatchAndExplain(T x, MatchResultListener* listener) const = 0;
    virtual void DescribeTo(std::ostream* os) const = 0;
    virtual void DescribeNegationTo(std::ostream* os) const {
        *os << "not (";
        DescribeTo(os);
        *os << ")";
    }
};

namespace internal {

// Matches every value: testing::_, A<T>() and An<T>().
struct AnythingMatcher {
    template <class T>
    bool Match(const T&, std::string&) const {
        return true;
    }
    void DescribeTo(std::string& out) const { out += "is anything"; }
};

// The description of any matcher our checks take.
template <class M>
std::string DescriptionOf(const M& described) {
    std::string out;
    ::zuvunittesting::matcher::DescribeTo(out, described);
    return out;
}

// Matcher<T>'s hidden side: one matcher of a value of type T, whichever way it was written.
template <class T>
class ErasedMatcher {
public:
    virtual ~ErasedMatcher() = default;
    virtual bool Match(const T& value, std::string& why) const = 0;
    virtual void Describe(std::string& out, bool negation) const = 0;
};

template <class T, class M>
class NativeMatcherOf final : public ErasedMatcher<T> {
public:
    explicit NativeMatcherOf(M matcher) : matcher_(std::move(matcher)) {}
    bool Match(const T& value, std::string& why) const override { return matcher_.Match(value, why); }
    void Describe(std::string& out, bool negation) const override {
        out += negation ? "not (" : "";
        ::zuvunittesting::matcher::DescribeTo(out, matcher_);
        out += negation ? ")" : "";
    }

private:
    M matcher_;
};

// A MatcherInterface<I> that the matcher owns (shared by the copies of the Matcher<T>).
template <class T, class I>
class InterfaceMatcherOf final : public ErasedMatcher<T> {
public:
    explicit InterfaceMatcherOf(const MatcherInterface<I>* impl) : impl_(impl) {}
    bool Match(const T& value, std::string& why) const override {
        StringMatchResultListener listener;
        const bool matched = impl_->MatchAndExplain(value, &listener);
        why += listener.str();
        return matched;
    }
    void Describe(std::string& out, bool negation) const override {
        std::ostringstream text;
        if (negation) {
            impl_->DescribeNegationTo(&text);
        } else {
            impl_->DescribeTo(&text);
        }
        out += text.str();
    }

private:
    std::shared_ptr<const MatcherInterface<I>> impl_;
};

// A class of the newer kind (`using is_gtest_matcher = void;`, MatchAndExplain(value, std::ostream*),
// DescribeTo(std::ostream*), DescribeNegationTo(std::ostream*)).
template <class M, class = void>
struct IsGtestStyle : std::false_type {};
template <class M>
struct IsGtestStyle<M, std::void_t<typename M::is_gtest_matcher>> : std::true_type {};

template <class T, class M>
class GtestStyleMatcherOf final : public ErasedMatcher<T> {
public:
    explicit GtestStyleMatcherOf(M matcher) : matcher_(std::move(matcher)) {}
    bool Match(const T& value, std::string& why) const override {
        std::ostringstream text;
        const bool matched = matcher_.MatchAndExplain(value, &text);
        why += text.str();
        return matched;
    }
    void Describe(std::string& out, bool negation) const override {
        std::ostringstream text;
        if (negation) {
            matcher_.DescribeNegationTo(&text);
        } else {
            matcher_.DescribeTo(&text);
        }
        out += text.str();
    }

private:
    M matcher_;
};

// A class of the newer kind as one of our matchers, for any value type.
template <class M>
class GtestStyleAdapter {
public:
    explicit GtestStyleAdapter(M matcher) : matcher_(std::move(matcher)) {}
    template <class T>
    bool Match(const T& value, std::string& why) const {
        std::ostringstream text;
        const bool matched = matcher_.MatchAndExplain(value, &text);
        why += text.str();
        return matched;
    }
    void DescribeTo(std::string& out) const {
        std::ostringstream text;
        matcher_.DescribeTo(&text);
        out += text.str();
    }

private:
    M matcher_;
};

// What EXPECT_THAT hands to our checks: a class of the newer kind adapted, anything else (our
// matchers, testing::'s, plain values) as a copy of itself.
template <class M>
auto ToZuvMatcher(M&& matcher) {
    if constexpr (IsGtestStyle<std::decay_t<M>>::value) {
        return GtestStyleAdapter<std::decay_t<M>>(std::forward<M>(matcher));
    } else {
        return std::forward<M>(matcher);
    }
}

}  // namespace internal

// A matcher of values of type T, of any kind: one of ours or of testing::, a MatcherInterface<T>
// (owned from then on), a class of the newer kind, or a plain value, which means Eq(value). Copies
// share what they hold. A default-constructed one matches anything.
template <class T>
class Matcher {
public:
    using Plain = std::remove_cv_t<std::remove_reference_t<T>>;

    Matcher()
        : impl_(std::make_shared<internal::NativeMatcherOf<Plain, internal::AnythingMatcher>>(
              internal::AnythingMatcher())) {}
    template <class M, class = std::enable_if_t<!std::is_same_v<std::decay_t<M>, Matcher>>>
    Matcher(M&& matcher) : impl_(Erase(std::forward<M>(matcher))) {}  // NOLINT: converts as GoogleTest's does

    // Whether value matches.
    bool Matches(const Plain& value) const {
        std::string why;
        return impl_->Match(value, why);
    }
    // The same, telling listener why (when it listens).
    bool MatchAndExplain(const Plain& value, MatchResultListener* listener) const {
        std::string why;
        const bool matched = impl_->Match(value, why);
        if (listener != nullptr) {
            *listener << why;
        }
        return matched;
    }
    void DescribeTo(std::ostream* os) const { *os << Described(false); }
    void DescribeNegationTo(std::ostream* os) const { *os << Described(true); }

    // What ZUV_CHECK_THAT and the other matchers call.
    bool Match(const Plain& value, std::string& why) const { return impl_->Match(value, why); }
    void DescribeTo(std::string& out) const { impl_->Describe(out, false); }

private:
    std::string Described(bool negation) const {
        std::string out;
        impl_->Describe(out, negation);
        return out;
    }
    template <class M>
    static std::shared_ptr<const internal::ErasedMatcher<Plain>> Erase(M&& matcher) {
        using D = std::decay_t<M>;
        if constexpr (std::is_convertible_v<D, const MatcherInterface<const Plain&>*>) {
            return std::make_shared<internal::InterfaceMatcherOf<Plain, const Plain&>>(matcher);
        } else if constexpr (std::is_convertible_v<D, const MatcherInterface<Plain>*>) {
            return std::make_shared<internal::InterfaceMatcherOf<Plain, Plain>>(matcher);
        } else if constexpr (internal::IsGtestStyle<D>::value) {
            return std::make_shared<internal::GtestStyleMatcherOf<Plain, D>>(std::forward<M>(matcher));
        } else if constexpr (::zuvunittesting::matcher::kIsMatcher<D>) {
            return std::make_shared<internal::NativeMatcherOf<Plain, D>>(std::forward<M>(matcher));
        } else {
            using Equal = decltype(::zuvunittesting::Eq(std::declval<Plain>()));
            return std::make_shared<internal::NativeMatcherOf<Plain, Equal>>(
                ::zuvunittesting::Eq(Plain(std::forward<M>(matcher))));
        }
    }

    std::shared_ptr<const internal::ErasedMatcher<Plain>> impl_;
};

// Takes ownership of impl and gives it as a Matcher<T>.
template <class T>
Matcher<T> MakeMatcher(const MatcherInterface<T>* impl) {
    return Matcher<T>(impl);
}
// A Matcher<T> of any matcher or value (GoogleTest checks more conversions at compile time; here the
// value's conversion to T is the compiler's as it matches).
template <class T, class M>
Matcher<T> MatcherCast(M&& matcher) {
    return Matcher<T>(std::forward<M>(matcher));
}
template <class T, class M>
Matcher<T> SafeMatcherCast(M&& matcher) {
    return Matcher<T>(std::forward<M>(matcher));
}

// Whether value matches matcher (a matcher or a plain value).
template <class T, class M>
bool Value(const T& value, const M& matcher) {
    const auto chosen = ::zuvunittesting::matcher::AsMatcher(matcher);
    std::string why;
    return chosen.Match(value, why);
}
// The same, writing why to listener.
template <class M, class T>
bool ExplainMatchResult(const M& matcher, const T& value, MatchResultListener* listener) {
    const auto chosen = ::zuvunittesting::matcher::AsMatcher(matcher);
    std::string why;
    const bool matched = chosen.Match(value, why);
    if (listener != nullptr) {
        *listener << why;
    }
    return matched;
}
// The description of matcher as a matcher of T ("is equal to 3"), or of its negation.
template <class T, class M>
std::string DescribeMatcher(const M& matcher, bool negation = false) {
    std::ostringstream text;
    if (negation) {
        Matcher<T>(matcher).DescribeNegationTo(&text);
    } else {
        Matcher<T>(matcher).DescribeTo(&text);
    }
    return text.str();
}

namespace internal {
template <class M>
class MatchesPredicate {
public:
    explicit MatchesPredicate(M matcher) : matcher_(std::move(matcher)) {}
    template <class T>
    bool operator()(const T& value) const {
        std::string why;
        return matcher_.Match(value, why);
    }

private:
    M matcher_;
};
}  // namespace internal

// A predicate of the matcher: Matches(Gt(3))(4) is true; std::all_of(..., Matches(m)).
template <class M>
auto Matches(M matcher) {
    return internal::MatchesPredicate<::zuvunittesting::matcher::MatcherOf<M>>(
        ::zuvunittesting::matcher::AsMatcher(std::move(matcher)));
}

}  // namespace testing

#endif
