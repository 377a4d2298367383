// What ZUV_CHECK_THAT, ZUV_CHECK_ULPS_EQUAL, the checks ignoring case and ZUV_CHECK_PRED expand to.
// IWYU pragma: private, include <zuvunittesting/Matchers.h>
#ifndef ZUVUNITTESTING_MATCHERCHECKS_H
#define ZUVUNITTESTING_MATCHERCHECKS_H

#include <cstddef>
#include <iosfwd>
#include <type_traits>
#include <utility>

#include <zuvunittesting/CheckCore.h>
#include <zuvunittesting/Export.h>
#include <zuvunittesting/MatcherCore.h>
#include <zuvunittesting/ValueAppend.h>

namespace zuvunittesting {
namespace check {

using MatchFunction = bool (*)(const void* matcher, const void* value, std::string& why);
using DescribeFunction = void (*)(std::string& out, const void* matcher);

// Runs match; when it fails, the description "<value> matches <matcher> (expected: <description>;
// actual: <value's text>[; <why>])".
ZUVUNITTESTING_API Outcome MatchedThat(MatchFunction match, DescribeFunction describe, value::ObjectWriter writeValue,
                                       const void* matcher, const void* value, const char* valueText,
                                       const char* matcherText);
// "left == right within N ulps (L and R differ by D ulps > N)"; ulpsText is null for the default.
ZUVUNITTESTING_API Outcome UlpsCompared(float left, float right, unsigned long long ulps, const char* leftText,
                                        const char* rightText, const char* ulpsText);
ZUVUNITTESTING_API Outcome UlpsCompared(double left, double right, unsigned long long ulps, const char* leftText,
                                        const char* rightText, const char* ulpsText);
// "left == right ignoring case (L != R)", or "!=" for equal false; null data is a null pointer.
ZUVUNITTESTING_API Outcome ComparedIgnoringCase(const char* left, std::size_t leftSize, const char* right,
                                                std::size_t rightSize, bool equal, const char* leftText,
                                                const char* rightText);
// "pred(a, b) with a = 4, b = 2": each argument whose text is not already its value's.
ZUVUNITTESTING_API Outcome FailedPredicate(const char* predicateText, const char* argumentsText,
                                           const value::ObjectWriter* writers, const void* const* values,
                                           std::size_t count);

template <class M, class T>
bool MatchObject(const void* matcher, const void* value, std::string& why) {
    return static_cast<const M*>(matcher)->Match(*static_cast<const T*>(value), why);
}
template <class M>
void DescribeObject(std::string& out, const void* described) {
    matcher::DescribeTo(out, *static_cast<const M*>(described));
}

template <class T, class A>
Outcome That(const T& value, A&& argument, const char* valueText, const char* matcherText) {
    const auto chosen = matcher::AsMatcher(std::forward<A>(argument));
    using M = std::decay_t<decltype(chosen)>;
    return MatchedThat(&MatchObject<M, T>, &DescribeObject<M>, &value::AppendObject<T>, &chosen, &value, valueText,
                       matcherText);
}

constexpr unsigned long long kDefaultUlps = 4;

template <class A, class B>
Outcome UlpsEqual(const A& left, const B& right, unsigned long long ulps, const char* leftText, const char* rightText,
                  const char* ulpsText) {
    static_assert(std::is_arithmetic_v<A> && std::is_arithmetic_v<B> && !std::is_same_v<A, long double> &&
                      !std::is_same_v<B, long double>,
                  "ZUV_CHECK_ULPS_EQUAL compares floats and doubles");
    static_assert(std::is_floating_point_v<A> || std::is_floating_point_v<B>,
                  "ZUV_CHECK_ULPS_EQUAL: at least one side is a float or a double");
    // Two floats are measured as floats; anything with a double in it as doubles.
    if constexpr (std::is_same_v<A, float> && std::is_same_v<B, float>) {
        return UlpsCompared(left, right, ulps, leftText, rightText, ulpsText);
    } else {
        return UlpsCompared(static_cast<double>(left), static_cast<double>(right), ulps, leftText, rightText, ulpsText);
    }
}

template <class A, class B>
Outcome IgnoringCase(const A& left, const B& right, bool equal, const char* leftText, const char* rightText) {
    const char* leftData = nullptr;
    const char* rightData = nullptr;
    std::size_t leftSize = 0;
    std::size_t rightSize = 0;
    matcher::TextOf(left, leftData, leftSize);
    matcher::TextOf(right, rightData, rightSize);
    return ComparedIgnoringCase(leftData, leftSize, rightData, rightSize, equal, leftText, rightText);
}

template <class... A>
ZUVUNITTESTING_COLD_ Outcome PredicateFailed(const char* predicateText, const char* argumentsText,
                                             const A&... arguments) {
    const value::ObjectWriter writers[] = {&value::AppendObject<A>...};
    const void* const values[] = {&arguments...};
    return FailedPredicate(predicateText, argumentsText, writers, values, sizeof...(A));
}

template <class Predicate, class... A>
Outcome Satisfies(const Predicate& predicate, const char* predicateText, const char* argumentsText,
                  const A&... arguments) {
    if (static_cast<bool>(predicate(arguments...))) {
        return Outcome();
    }
    return PredicateFailed(predicateText, argumentsText, arguments...);
}

}  // namespace check
}  // namespace zuvunittesting

#endif
