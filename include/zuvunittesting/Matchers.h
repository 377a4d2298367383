// Matchers and the checks that take them (ZUV_CHECK_THAT), with the floating-point checks in units of
// the last place, the text checks ignoring case and the predicate checks. Light, like TestMacros.h:
// no <regex>, no streams, no strings or containers of the standard library; the texts and the
// regular expressions are handled by the library.
//
//     ZUV_CHECK_THAT(name, StartsWith("user-"));
//     ZUV_CHECK_THAT(values, ElementsAre(1, Gt(1), AnyOf(3, 4)));
//
// A failure reads "<value> matches <matcher> (expected: <description>; actual: <value's text>[;
// <why>])", the value written as the other checks write values. Where a matcher takes another
// matcher, a plain value v stands for Eq(v).
//
// A matcher of your own is any class with a const Match and a Describe (your header includes
// <string>):
//     struct IsEven {
//         bool Match(int value, std::string& why) const {
//             if (value % 2 != 0) why = "its remainder is 1";
//             return value % 2 == 0;
//         }
//         std::string Describe() const { return "is even"; }   // completes "expected: ..."
//     };
//     ZUV_CHECK_THAT(n, IsEven());  // "n matches IsEven() (expected: is even; actual: 3; its remainder is 1)"
// Match may be a template; why is empty on entry and may stay empty when the value says enough.
#ifndef ZUVUNITTESTING_MATCHERS_H
#define ZUVUNITTESTING_MATCHERS_H

#include <cstddef>
#include <type_traits>
#include <utility>

#include <zuvunittesting/CheckMacros.h>
#include <zuvunittesting/MatcherChecks.h>
#include <zuvunittesting/MatcherCore.h>
#include <zuvunittesting/MatcherLogic.h>
#include <zuvunittesting/MatcherParts.h>

namespace zuvunittesting {

// Comparisons with an expected value, as ZUV_CHECK_EQUAL and its kin compare (integers of mixed signs
// by value, C strings by content).
template <class X>
auto Eq(X expected) {
    return matcher::Comparing<check::Equal, std::decay_t<X>>(std::move(expected));
}
template <class X>
auto Ne(X expected) {
    return matcher::Comparing<check::NotEqual, std::decay_t<X>>(std::move(expected));
}
template <class X>
auto Lt(X expected) {
    return matcher::Comparing<check::Less, std::decay_t<X>>(std::move(expected));
}
template <class X>
auto Le(X expected) {
    return matcher::Comparing<check::LessEqual, std::decay_t<X>>(std::move(expected));
}
template <class X>
auto Gt(X expected) {
    return matcher::Comparing<check::Greater, std::decay_t<X>>(std::move(expected));
}
template <class X>
auto Ge(X expected) {
    return matcher::Comparing<check::GreaterEqual, std::decay_t<X>>(std::move(expected));
}
// A pointer (raw or smart) that is, or is not, null.
inline matcher::Null IsNull() {
    return matcher::Null(true);
}
inline matcher::Null NotNull() {
    return matcher::Null(false);
}

// |value - expected| <= tolerance; never for NaN.
template <class X, class Tolerance>
auto Near(X expected, Tolerance tolerance) {
    return matcher::NearTo<X, Tolerance>(expected, tolerance);
}
// Within ulps units in the last place of expected (a float or a double); never for NaN; +0 equals -0.
template <class X>
auto WithinUlps(X expected, unsigned long long ulps = check::kDefaultUlps) {
    return matcher::WithinUlpsOf<X>(expected, ulps);
}

// Narrow text (a C string, std::string, std::string_view): the whole text; the same ignoring the case
// of ASCII letters; a part of it (Contains, below); its start; its end; a match of the whole text to
// an ECMAScript regular expression (std::regex, in the library; a bad expression fails the check and
// says why).
template <class Text>
auto Equals(Text expected) {
    return matcher::TextMatcher<std::decay_t<Text>>(matcher::TextKind::kEquals, std::move(expected));
}
template <class Text>
auto EqualsIgnoringCase(Text expected) {
    return matcher::TextMatcher<std::decay_t<Text>>(matcher::TextKind::kEqualsIgnoringCase, std::move(expected));
}
template <class Text>
auto StartsWith(Text expected) {
    return matcher::TextMatcher<std::decay_t<Text>>(matcher::TextKind::kStartsWith, std::move(expected));
}
template <class Text>
auto EndsWith(Text expected) {
    return matcher::TextMatcher<std::decay_t<Text>>(matcher::TextKind::kEndsWith, std::move(expected));
}
template <class Text>
auto MatchesRegex(Text pattern) {
    return matcher::TextMatcher<std::decay_t<Text>>(matcher::TextKind::kMatchesRegex, std::move(pattern));
}
// A part of the text matches the ECMAScript regular expression (std::regex_search), with the same
// handling of a bad expression.
template <class Text>
auto ContainsRegex(Text pattern) {
    return matcher::TextMatcher<std::decay_t<Text>>(matcher::TextKind::kContainsRegex, std::move(pattern));
}

// Containers (anything with begin() and end(), and arrays): no elements; a size that matches; an
// element that matches (on text given text: a part of the text); every element matches; exactly
// these elements in this order; exactly these elements in some order (each element paired with one
// matcher of its own).
inline matcher::Empty IsEmpty() {
    return matcher::Empty();
}
template <class M>
auto SizeIs(M size) {
    return matcher::SizeMatcher<matcher::MatcherOf<M>>(matcher::AsMatcher(std::move(size)));
}
template <class M>
auto Contains(M element) {
    return matcher::ContainsMatcher<matcher::MatcherOf<const std::decay_t<M>&>, std::decay_t<M>>(std::move(element));
}
template <class M>
auto Each(M element) {
    return matcher::EachMatcher<matcher::MatcherOf<M>>(matcher::AsMatcher(std::move(element)));
}
template <class... M>
auto ElementsAre(M... elements) {
    return matcher::ElementsMatcher<matcher::MatcherOf<M>...>(true, matcher::AsMatcher(std::move(elements))...);
}
template <class... M>
auto UnorderedElementsAre(M... elements) {
    return matcher::ElementsMatcher<matcher::MatcherOf<M>...>(false, matcher::AsMatcher(std::move(elements))...);
}

// A pair (first, second), as a map's elements are: both parts match; its key (first) matches.
template <class K, class V>
auto Pair(K key, V value) {
    return matcher::PairMatcher<matcher::MatcherOf<K>, matcher::MatcherOf<V>>(matcher::AsMatcher(std::move(key)),
                                                                              matcher::AsMatcher(std::move(value)));
}
template <class K>
auto Key(K key) {
    return matcher::KeyMatcher<matcher::MatcherOf<K>>(matcher::AsMatcher(std::move(key)));
}

// A data member, or what a const member function returns, matches; name (a literal) is how the texts
// call it: Field("x", &Point::x, 3) is "whose x is equal to 3".
template <class Member, class M>
auto Field(const char* name, Member member, M inner) {
    static_assert(std::is_member_object_pointer_v<Member>, "Field(name, &Type::member, matcher)");
    return matcher::MemberMatcher<Member, matcher::MatcherOf<M>>(name, member, matcher::AsMatcher(std::move(inner)));
}
template <class Member, class M>
auto Property(const char* name, Member member, M inner) {
    static_assert(std::is_member_function_pointer_v<Member>, "Property(name, &Type::function, matcher)");
    return matcher::MemberMatcher<Member, matcher::MatcherOf<M>>(name, member, matcher::AsMatcher(std::move(inner)));
}
// A std::optional (or alike) that has a value, and the value matches.
template <class M>
auto Optional(M inner) {
    return matcher::OptionalMatcher<matcher::MatcherOf<M>>(matcher::AsMatcher(std::move(inner)));
}

// Every matcher matches; at least one does; the matcher does not.
template <class... M>
auto AllOf(M... matchers) {
    return matcher::AllOfMatcher<matcher::MatcherOf<M>...>(matcher::AsMatcher(std::move(matchers))...);
}
template <class... M>
auto AnyOf(M... matchers) {
    return matcher::AnyOfMatcher<matcher::MatcherOf<M>...>(matcher::AsMatcher(std::move(matchers))...);
}
template <class M>
auto Not(M inner) {
    return matcher::NotMatcher<matcher::MatcherOf<M>>(matcher::AsMatcher(std::move(inner)));
}
// predicate(value) is true; description (a literal) completes "expected: ...".
template <class Predicate>
auto Truly(Predicate predicate, const char* description = "satisfies the predicate") {
    return matcher::Satisfying<Predicate>(std::move(predicate), description);
}

}  // namespace zuvunittesting

// --- The checks -------------------------------------------------------------------------------------
// Each has a ZUV_REQUIRE form that ends the test, and takes a streamed message like every check.

// value matches matcher (a matcher above, one of yours, or a plain value for Eq); value is evaluated once.
#define ZUV_CHECK_THAT(value, matcher) \
    ZUVUNITTESTING_CHECK_(::zuvunittesting::check::That((value), (matcher), #value, #matcher), Recorder)
#define ZUV_REQUIRE_THAT(value, matcher) \
    ZUVUNITTESTING_CHECK_(::zuvunittesting::check::That((value), (matcher), #value, #matcher), Ender)

// left and right (floats or doubles) are within 4 units in the last place, or within the ulps given
// as a third argument; NaN is never equal, +0 equals -0. Two floats are measured as floats.
#define ZUVUNITTESTING_ULPS_3_(left, right, ulps) \
    ::zuvunittesting::check::UlpsEqual((left), (right), (ulps), #left, #right, #ulps)
#define ZUVUNITTESTING_ULPS_2_(left, right) \
    ::zuvunittesting::check::UlpsEqual((left), (right), ::zuvunittesting::check::kDefaultUlps, #left, #right, nullptr)
#define ZUVUNITTESTING_ULPS_PICK_(first, second, third, chosen, ...) chosen
#define ZUVUNITTESTING_ULPS_(...) \
    ZUVUNITTESTING_ULPS_PICK_(__VA_ARGS__, ZUVUNITTESTING_ULPS_3_, ZUVUNITTESTING_ULPS_2_, )(__VA_ARGS__)
#define ZUV_CHECK_ULPS_EQUAL(...) ZUVUNITTESTING_CHECK_(ZUVUNITTESTING_ULPS_(__VA_ARGS__), Recorder)
#define ZUV_REQUIRE_ULPS_EQUAL(...) ZUVUNITTESTING_CHECK_(ZUVUNITTESTING_ULPS_(__VA_ARGS__), Ender)

// Narrow texts equal (or not) when ASCII letters are folded to one case; other bytes compare as
// they are (no Unicode case folding). A null C string equals only a null one.
#define ZUV_CHECK_EQUAL_IGNORING_CASE(left, right) \
    ZUVUNITTESTING_CHECK_(::zuvunittesting::check::IgnoringCase((left), (right), true, #left, #right), Recorder)
#define ZUV_CHECK_NE_IGNORING_CASE(left, right) \
    ZUVUNITTESTING_CHECK_(::zuvunittesting::check::IgnoringCase((left), (right), false, #left, #right), Recorder)
#define ZUV_REQUIRE_EQUAL_IGNORING_CASE(left, right) \
    ZUVUNITTESTING_CHECK_(::zuvunittesting::check::IgnoringCase((left), (right), true, #left, #right), Ender)
#define ZUV_REQUIRE_NE_IGNORING_CASE(left, right) \
    ZUVUNITTESTING_CHECK_(::zuvunittesting::check::IgnoringCase((left), (right), false, #left, #right), Ender)

// predicate(arguments...) is true. A failure shows the call and each argument's value, leaving out
// arguments written as their own value: "IsPrime(n) with n = 4". Each argument is evaluated once.
#define ZUV_CHECK_PRED(predicate, ...)                                                                            \
    ZUVUNITTESTING_CHECK_(::zuvunittesting::check::Satisfies((predicate), #predicate, #__VA_ARGS__, __VA_ARGS__), \
                          Recorder)
#define ZUV_REQUIRE_PRED(predicate, ...) \
    ZUVUNITTESTING_CHECK_(::zuvunittesting::check::Satisfies((predicate), #predicate, #__VA_ARGS__, __VA_ARGS__), Ender)

#endif
