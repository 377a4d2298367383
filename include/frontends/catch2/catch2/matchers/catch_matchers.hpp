// The Catch2 front end's matcher bases (MatcherBase<T>, MatcherGenericBase) and their combinations
// with &&, || and !, for CHECK_THAT, REQUIRE_THAT and the _THROWS_WITH/_THROWS_MATCHES checks.
#ifndef ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_MATCHERS_CATCH_MATCHERS_HPP
#define ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_MATCHERS_CATCH_MATCHERS_HPP

#include <string>
#include <type_traits>
#include <utility>

namespace Catch {
namespace Matchers {

// Every matcher: describe() says what it expects, after the value in a failure text.
class MatcherUntypedBase {
public:
    MatcherUntypedBase() = default;
    MatcherUntypedBase(const MatcherUntypedBase&) = default;
    MatcherUntypedBase& operator=(const MatcherUntypedBase&) = default;
    virtual ~MatcherUntypedBase() = default;
    virtual std::string describe() const = 0;
    std::string toString() const { return describe(); }
};

// A matcher of values of type T: bool match(const T&) const.
template <class T>
class MatcherBase : public MatcherUntypedBase {
public:
    virtual bool match(const T& arg) const = 0;
};

// A matcher whose match is a template of its own: template <class T> bool match(const T&) const.
class MatcherGenericBase : public MatcherUntypedBase {};

template <class M>
constexpr bool kIsMatcher = std::is_base_of_v<MatcherUntypedBase, std::decay_t<M>>;

namespace Detail {

template <class L, class R>
class AllOf : public MatcherGenericBase {
public:
    AllOf(L left, R right) : left_(std::move(left)), right_(std::move(right)) {}
    template <class T>
    bool match(const T& arg) const {
        return left_.match(arg) && right_.match(arg);
    }
    std::string describe() const override { return "( " + left_.describe() + " and " + right_.describe() + " )"; }

private:
    L left_;
    R right_;
};

template <class L, class R>
class AnyOf : public MatcherGenericBase {
public:
    AnyOf(L left, R right) : left_(std::move(left)), right_(std::move(right)) {}
    template <class T>
    bool match(const T& arg) const {
        return left_.match(arg) || right_.match(arg);
    }
    std::string describe() const override { return "( " + left_.describe() + " or " + right_.describe() + " )"; }

private:
    L left_;
    R right_;
};

template <class M>
class NotOf : public MatcherGenericBase {
public:
    explicit NotOf(M matcher) : matcher_(std::move(matcher)) {}
    template <class T>
    bool match(const T& arg) const {
        return !matcher_.match(arg);
    }
    std::string describe() const override { return "not " + matcher_.describe(); }

private:
    M matcher_;
};

}  // namespace Detail

template <class L, class R, class = std::enable_if_t<kIsMatcher<L> && kIsMatcher<R>>>
Detail::AllOf<L, R> operator&&(const L& left, const R& right) {
    return Detail::AllOf<L, R>(left, right);
}
template <class L, class R, class = std::enable_if_t<kIsMatcher<L> && kIsMatcher<R>>>
Detail::AnyOf<L, R> operator||(const L& left, const R& right) {
    return Detail::AnyOf<L, R>(left, right);
}
template <class M, class = std::enable_if_t<kIsMatcher<M>>>
Detail::NotOf<M> operator!(const M& matcher) {
    return Detail::NotOf<M>(matcher);
}

}  // namespace Matchers

// Catch2 2's names.
using Matchers::MatcherBase;
namespace Matchers {
namespace Impl {
using Matchers::MatcherBase;
using Matchers::MatcherUntypedBase;
}  // namespace Impl
}  // namespace Matchers

}  // namespace Catch

#endif
