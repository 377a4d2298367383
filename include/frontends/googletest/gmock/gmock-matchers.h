// GoogleTest's matchers in namespace testing, each a thin mapping onto our matchers, so that a
// GoogleTest file's EXPECT_THAT (and ZUV_CHECK_THAT) take them unchanged:
//
//     ZUV_CHECK_THAT(name, testing::HasSubstr("lee"));
//     // name matches testing::HasSubstr("lee") (expected: contains "lee"; actual: "Ann Li")
//
// Texts are narrow (char). Regular expressions are ECMAScript (std::regex), not GoogleTest's POSIX
// ones. Names given to Field, Property and ResultOf must be literals (they are kept as pointers).
#ifndef ZUVUNITTESTING_FRONTENDS_GOOGLETEST_GMOCK_GMOCK_MATCHERS_H
#define ZUVUNITTESTING_FRONTENDS_GOOGLETEST_GMOCK_GMOCK_MATCHERS_H

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <gmock/internal/gmock-matcher-base.h>
#include <gmock/internal/gmock-matcher-extras.h>
#include <gmock/internal/gmock-matcher-macros.h>
#include <zuvunittesting/Matchers.h>

namespace testing {

// Anything at all: `_`, A<T>(), An<T>().
inline constexpr internal::AnythingMatcher _{};
template <class T>
internal::AnythingMatcher A() {
    return {};
}
template <class T>
internal::AnythingMatcher An() {
    return {};
}

// Comparisons with a value (as EXPECT_EQ and its kin compare), and null pointers.
using ::zuvunittesting::Eq;
using ::zuvunittesting::Ge;
using ::zuvunittesting::Gt;
using ::zuvunittesting::IsNull;
using ::zuvunittesting::Le;
using ::zuvunittesting::Lt;
using ::zuvunittesting::Ne;
using ::zuvunittesting::NotNull;
// Eq(x) that takes exactly a T.
template <class T>
auto TypedEq(const T& expected) {
    return ::zuvunittesting::Eq(expected);
}

// Without an argument: matchers of a pair (a, b) as Pointwise gives them.
inline internal::PairComparing<::zuvunittesting::check::Equal> Eq() {
    return {};
}
inline internal::PairComparing<::zuvunittesting::check::NotEqual> Ne() {
    return {};
}
inline internal::PairComparing<::zuvunittesting::check::Less> Lt() {
    return {};
}
inline internal::PairComparing<::zuvunittesting::check::LessEqual> Le() {
    return {};
}
inline internal::PairComparing<::zuvunittesting::check::Greater> Gt() {
    return {};
}
inline internal::PairComparing<::zuvunittesting::check::GreaterEqual> Ge() {
    return {};
}

inline internal::TruthMatcher IsTrue() {
    return internal::TruthMatcher(true);
}
inline internal::TruthMatcher IsFalse() {
    return internal::TruthMatcher(false);
}

// Floating point: within 4 units in the last place (NaN never matches, or matches NaN in the
// NanSensitive forms); within an absolute tolerance; NaN itself.
inline internal::UlpsMatcher<double> DoubleEq(double expected) {
    return {expected, false};
}
inline internal::UlpsMatcher<float> FloatEq(float expected) {
    return {expected, false};
}
inline internal::UlpsMatcher<double> NanSensitiveDoubleEq(double expected) {
    return {expected, true};
}
inline internal::UlpsMatcher<float> NanSensitiveFloatEq(float expected) {
    return {expected, true};
}
inline internal::NearMatcher<double> DoubleNear(double expected, double tolerance) {
    return {expected, tolerance, false};
}
inline internal::NearMatcher<float> FloatNear(float expected, float tolerance) {
    return {expected, tolerance, false};
}
inline internal::NearMatcher<double> NanSensitiveDoubleNear(double expected, double tolerance) {
    return {expected, tolerance, true};
}
inline internal::NearMatcher<float> NanSensitiveFloatNear(float expected, float tolerance) {
    return {expected, tolerance, true};
}
inline internal::NanMatcher IsNan() {
    return {};
}
// Their pair forms, for Pointwise(DoubleEq(), ...) and Pointwise(DoubleNear(0.1), ...).
inline internal::PairFloating DoubleEq() {
    return {false, false, 0.0};
}
inline internal::PairFloating FloatEq() {
    return {false, false, 0.0};
}
inline internal::PairFloating NanSensitiveDoubleEq() {
    return {true, false, 0.0};
}
inline internal::PairFloating NanSensitiveFloatEq() {
    return {true, false, 0.0};
}
inline internal::PairFloating DoubleNear(double tolerance) {
    return {false, true, tolerance};
}
inline internal::PairFloating FloatNear(float tolerance) {
    return {false, true, static_cast<double>(tolerance)};
}

// Narrow text: whole, ignoring case, a part, a start, an end, a regular expression found in it or
// matching it whole.
template <class Text>
auto StrEq(Text expected) {
    return ::zuvunittesting::Equals(std::move(expected));
}
template <class Text>
auto StrNe(Text expected) {
    return ::zuvunittesting::Not(::zuvunittesting::Equals(std::move(expected)));
}
template <class Text>
auto StrCaseEq(Text expected) {
    return ::zuvunittesting::EqualsIgnoringCase(std::move(expected));
}
template <class Text>
auto StrCaseNe(Text expected) {
    return ::zuvunittesting::Not(::zuvunittesting::EqualsIgnoringCase(std::move(expected)));
}
template <class Text>
auto HasSubstr(Text part) {
    using ::zuvunittesting::matcher::TextKind;
    return ::zuvunittesting::matcher::TextMatcher<std::decay_t<Text>>(TextKind::kContains, std::move(part));
}
using ::zuvunittesting::ContainsRegex;
using ::zuvunittesting::EndsWith;
using ::zuvunittesting::MatchesRegex;
using ::zuvunittesting::StartsWith;

// Containers.
using ::zuvunittesting::Contains;
using ::zuvunittesting::Each;
using ::zuvunittesting::ElementsAre;
using ::zuvunittesting::IsEmpty;
using ::zuvunittesting::SizeIs;
using ::zuvunittesting::UnorderedElementsAre;

// Exactly the elements (values or matchers) of a container, an array, a list or [first, last), in
// this order; in some order (each element paired with one of its own).
template <class Iterator>
auto ElementsAreArray(Iterator first, Iterator last) {
    return internal::ElementList(first, last, true);
}
template <class T>
auto ElementsAreArray(const T* first, std::size_t count) {
    return internal::ElementList(first, first + count, true);
}
template <class Container>
auto ElementsAreArray(const Container& expected) {
    return internal::ElementList(std::begin(expected), std::end(expected), true);
}
template <class T>
auto ElementsAreArray(std::initializer_list<T> expected) {
    return internal::ElementList(expected.begin(), expected.end(), true);
}
template <class Iterator>
auto UnorderedElementsAreArray(Iterator first, Iterator last) {
    return internal::ElementList(first, last, false);
}
template <class Container>
auto UnorderedElementsAreArray(const Container& expected) {
    return internal::ElementList(std::begin(expected), std::end(expected), false);
}
template <class T>
auto UnorderedElementsAreArray(std::initializer_list<T> expected) {
    return internal::ElementList(expected.begin(), expected.end(), false);
}
// The same elements in the same order as expected.
template <class Container>
auto ContainerEq(const Container& expected) {
    return internal::ElementList(std::begin(expected), std::end(expected), true);
}

// Each element and the element of rhs at its place make a pair that matches pairMatcher (Eq(),
// Lt(), DoubleNear(0.1), ...); rhs is copied.
template <class PairMatcher, class Rhs>
auto Pointwise(PairMatcher pairMatcher, const Rhs& rhs) {
    using Copy = std::vector<std::decay_t<decltype(*std::begin(rhs))>>;
    return internal::PointwiseMatcher<PairMatcher, Copy>(std::move(pairMatcher), Copy(std::begin(rhs), std::end(rhs)));
}
template <class PairMatcher, class T>
auto Pointwise(PairMatcher pairMatcher, std::initializer_list<T> rhs) {
    return internal::PointwiseMatcher<PairMatcher, std::vector<T>>(std::move(pairMatcher), std::vector<T>(rhs));
}

// Pairs, members, optionals, pointers and functions of the value.
using ::zuvunittesting::Key;
using ::zuvunittesting::Optional;
using ::zuvunittesting::Pair;
template <class Member, class M, class = std::enable_if_t<std::is_member_object_pointer_v<Member>>>
auto Field(Member member, M inner) {
    return ::zuvunittesting::Field("given field", member, std::move(inner));
}
template <class Member, class M>
auto Field(const char* name, Member member, M inner) {
    return ::zuvunittesting::Field(name, member, std::move(inner));
}
template <class Member, class M, class = std::enable_if_t<std::is_member_function_pointer_v<Member>>>
auto Property(Member member, M inner) {
    return ::zuvunittesting::Property("given property", member, std::move(inner));
}
template <class Member, class M>
auto Property(const char* name, Member member, M inner) {
    return ::zuvunittesting::Property(name, member, std::move(inner));
}
template <class M>
auto Pointee(M inner) {
    using Inner = ::zuvunittesting::matcher::MatcherOf<M>;
    return internal::PointeeMatcher<Inner>(::zuvunittesting::matcher::AsMatcher(std::move(inner)));
}
template <class Function, class M>
auto ResultOf(Function function, M inner) {
    using Inner = ::zuvunittesting::matcher::MatcherOf<M>;
    return internal::ResultOfMatcher<Function, Inner>(nullptr, std::move(function),
                                                      ::zuvunittesting::matcher::AsMatcher(std::move(inner)));
}
template <class Function, class M>
auto ResultOf(const char* description, Function function, M inner) {
    using Inner = ::zuvunittesting::matcher::MatcherOf<M>;
    return internal::ResultOfMatcher<Function, Inner>(description, std::move(function),
                                                      ::zuvunittesting::matcher::AsMatcher(std::move(inner)));
}

// Combinations and predicates.
using ::zuvunittesting::AllOf;
using ::zuvunittesting::AnyOf;
using ::zuvunittesting::Not;
template <class Predicate>
auto Truly(Predicate predicate) {
    return ::zuvunittesting::Truly(std::move(predicate), "satisfies the given predicate");
}

}  // namespace testing

#endif
