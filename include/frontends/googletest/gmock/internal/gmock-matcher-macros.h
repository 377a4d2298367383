// MATCHER and MATCHER_P...MATCHER_P4: a user's matcher in a few lines, with `arg`, `arg_type`, the
// parameters and their `<name>_type`, and `*result_listener << ...` for the explanation.
#ifndef ZUVUNITTESTING_FRONTENDS_GOOGLETEST_GMOCK_INTERNAL_GMOCK_MATCHER_MACROS_H
#define ZUVUNITTESTING_FRONTENDS_GOOGLETEST_GMOCK_INTERNAL_GMOCK_MATCHER_MACROS_H

#include <cstddef>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>

#include <gmock/internal/gmock-matcher-base.h>
#include <zuvunittesting/Matchers.h>

namespace testing {
namespace internal {

// "IsDivisibleBy" as "is divisible by", "HasX2" as "has x 2", "is_even" as "is even".
inline std::string WordsOfName(const char* name) {
    // Built one character at a time. A space goes in only when a new word begins and something is
    // already written, so the result never starts or ends with one. An empty name gives an empty
    // string.
    std::string words;
    // Starting as if after an underscore makes the first letter count as the start of a word; the
    // test for empty words below then keeps a space from being put before it.
    char previous = '_';
    for (const char* at = name; *at != '\0'; ++at) {
        const char c = *at;
        if (c == '_') {
            // The underscore itself is never written, it only marks that the next character starts
            // a word. Several in a row therefore give one space, "a__b" as "a b", and leading or
            // trailing ones give none.
            previous = c;
            continue;
        }
        // Plain ASCII ranges, independent of the locale. Any other byte is neither upper nor digit
        // and is copied as it stands.
        const bool upper = c >= 'A' && c <= 'Z';
        const bool digit = c >= '0' && c <= '9';
        const bool previousLower = previous >= 'a' && previous <= 'z';
        const bool previousDigit = previous >= '0' && previous <= '9';
        // A word starts after an underscore, at a capital that follows a lower-case letter or a
        // digit, and wherever digits begin or end. In "Is2D" the '2' and the 'D' each start one,
        // giving "is 2 d". A capital after a capital does not, so "HTTPCode" stays one word,
        // "httpcode", and "Value10" keeps its digits together as "value 10".
        const bool startsWord = previous == '_' || (upper && (previousLower || previousDigit)) ||
                                (digit && !previousDigit) || (!digit && previousDigit);
        if (startsWord && !words.empty()) {
            words += ' ';
        }
        // Lowers by offset: 'D' is 3 after 'A', so it becomes the letter 3 after 'a', 'd'. The sum
        // is an int, hence the cast back to char.
        words += upper ? static_cast<char>(c - 'A' + 'a') : c;
        // Keeps the character as it was in the name, not the lowered one. With the lowered one,
        // the second 'T' of "HTTP" would seem to follow a lower-case letter and each capital would
        // become a word of its own.
        previous = c;
    }
    return words;
}

// A user matcher's description: the one given, or else the words of its name with its parameters
// as GoogleTest writes them, "is divisible by (n: 7)".
template <class... P>
std::string UserDescription(const std::string& given, const char* name, std::initializer_list<const char*> names,
                            const P&... parameters) {
    // A description that was given is returned untouched, without the parameter list; a matcher
    // that wants its values shown there has to put them into its own text.
    if (!given.empty()) {
        return given;
    }
    std::string out = WordsOfName(name);
    // Without parameters the whole block is dropped at compile time, so a plain MATCHER, which
    // passes an empty list of names, is described by its words alone, with no empty parentheses
    // after them.
    if constexpr (sizeof...(P) != 0) {
        out += " (";
        // Walks the names in step with the values, with no check against the end of the list:
        // names must hold at least as many entries as there are parameters. The macros ensure this
        // by writing both lists side by side in the same order.
        const char* const* parameterName = names.begin();
        std::size_t index = 0;
        // Captures by reference, so that the index and the name pointer advance from one call to
        // the next. The comma fold below calls it once for each parameter, from left to right,
        // which is what pairs the first name with the first value.
        const auto appendOne = [&](const auto& parameter) {
            // The conditional is evaluated before the append: nothing before the first parameter,
            // a comma before the later ones. Names lo and hi with values 1 and 5 give "(lo: 1, hi:
            // 5)".
            out += index++ == 0 ? "" : ", ";
            out += *parameterName++;
            out += ": ";
            ::zuvunittesting::value::Append(out, parameter);
        };
        (appendOne(parameters), ...);
        out += ")";
    }
    return out;
}

// The matchers' protocol for a class that MATCHER made: Derived has MatchAndExplain(arg,
// result_listener) and Description(negation).
template <class Derived>
class UserMatcher {
public:
    // T is deduced from the value and becomes the arg_type of the user's body, so one matcher
    // object can be tried on values of different types, and the body is compiled for each type it
    // meets.
    template <class T>
    bool Match(const T& value, std::string& why) const {
        // A fresh listener for each call, so the text it collects belongs to this match alone.
        StringMatchResultListener listener;
        // The call is resolved at compile time, without a virtual function. The cast holds only
        // because Derived inherits from UserMatcher<Derived>, so a class must pass itself as the
        // argument, as the macros do.
        const bool matched = static_cast<const Derived&>(*this).MatchAndExplain(value, &listener);
        // Appended whether or not the value matched, after anything the caller already has in why;
        // it adds nothing when the body wrote no explanation.
        why += listener.str();
        return matched;
    }
    // Adds to the end of out, so a caller can build a longer sentence around it. The description
    // is worked out again on each call.
    void DescribeTo(std::string& out) const { out += static_cast<const Derived&>(*this).Description(false); }
    void DescribeTo(std::ostream* os) const { *os << static_cast<const Derived&>(*this).Description(false); }
    void DescribeNegationTo(std::ostream* os) const {
        // Asks for both forms to find out whether the description made use of `negation`. One such
        // as negation ? "is odd" : "is even" gives two texts, and the negated one is printed as it
        // is. One that ignores it, or an empty one that falls back on the name, gives the same
        // text twice and is wrapped: "not (is even)".
        const std::string negated = static_cast<const Derived&>(*this).Description(true);
        const std::string plain = static_cast<const Derived&>(*this).Description(false);
        *os << (negated != plain ? negated : "not (" + plain + ")");
    }
};

}  // namespace internal
}  // namespace testing

// The head of the out-of-class definition, without a body: the braces the user writes after the
// macro complete it. It is variadic because a class such as IsBetweenMatcherP2<lo_type, hi_type>
// has a comma that the preprocessor takes for an argument separator; __VA_ARGS__ joins the pieces
// again. For a class template, the caller writes the class's own template line before it. The
// attributes keep a body that ignores arg or result_listener free of warnings.
#define ZUVUNITTESTING_GMOCK_MATCH_(...)                                    \
    template <class arg_type>                                               \
    bool __VA_ARGS__::MatchAndExplain([[maybe_unused]] const arg_type& arg, \
                                      [[maybe_unused]] ::testing::MatchResultListener* result_listener) const

// Must agree with the definition above in template header, parameter types, return type and const,
// or the user's body would define a member that the class never declared.
#define ZUVUNITTESTING_GMOCK_MATCH_DECLARATION_ \
    template <class arg_type>                   \
    bool MatchAndExplain(const arg_type& arg, ::testing::MatchResultListener* result_listener) const;

// MATCHER(IsEven, "") { return arg % 2 == 0; } defines IsEven(), a matcher described by its words
// ("is even") or by the description given, an expression that may use `negation`.
#define MATCHER(name, description)                                                              \
    class name##Matcher : public ::testing::internal::UserMatcher<name##Matcher> {              \
    public:                                                                                     \
        ZUVUNITTESTING_GMOCK_MATCH_DECLARATION_                                                 \
        ::std::string Description([[maybe_unused]] bool negation) const {                       \
            return ::testing::internal::UserDescription(::std::string(description), #name, {}); \
        }                                                                                       \
    };                                                                                          \
    [[maybe_unused]] inline name##Matcher name() {                                              \
        return name##Matcher();                                                                 \
    }                                                                                           \
    ZUVUNITTESTING_GMOCK_MATCH_(name##Matcher)

// MATCHER_P(IsDivisibleBy, n, "") { return arg % n == 0; } defines IsDivisibleBy(n); the parameter's
// type is n_type. MATCHER_P2..MATCHER_P4 take more.
#define MATCHER_P(name, p0, description)                                                               \
    template <class p0##_type>                                                                         \
    class name##MatcherP : public ::testing::internal::UserMatcher<name##MatcherP<p0##_type>> {        \
    public:                                                                                            \
        explicit name##MatcherP(p0##_type gmock_p0) : p0(::std::move(gmock_p0)) {}                     \
        ZUVUNITTESTING_GMOCK_MATCH_DECLARATION_                                                        \
        ::std::string Description([[maybe_unused]] bool negation) const {                              \
            return ::testing::internal::UserDescription(::std::string(description), #name, {#p0}, p0); \
        }                                                                                              \
        p0##_type const p0;                                                                            \
    };                                                                                                 \
    template <class p0##_type>                                                                         \
    name##MatcherP<p0##_type> name(p0##_type gmock_p0) {                                               \
        return name##MatcherP<p0##_type>(::std::move(gmock_p0));                                       \
    }                                                                                                  \
    template <class p0##_type>                                                                         \
    ZUVUNITTESTING_GMOCK_MATCH_(name##MatcherP<p0##_type>)

// IsBetween with lo and hi, called as IsBetween(1, 5), deduces lo_type and hi_type separately and
// is described as "is between (lo: 1, hi: 5)". The function takes its arguments by value and moves
// them into const members bearing the user's names, which is how the body can read lo and hi but
// not change them. A string literal decays on the way, so the matcher holds a pointer and not a
// copy of the characters.
#define MATCHER_P2(name, p0, p1, description)                                                                   \
    template <class p0##_type, class p1##_type>                                                                 \
    class name##MatcherP2 : public ::testing::internal::UserMatcher<name##MatcherP2<p0##_type, p1##_type>> {    \
    public:                                                                                                     \
        name##MatcherP2(p0##_type gmock_p0, p1##_type gmock_p1)                                                 \
            : p0(::std::move(gmock_p0)), p1(::std::move(gmock_p1)) {}                                           \
        ZUVUNITTESTING_GMOCK_MATCH_DECLARATION_                                                                 \
        ::std::string Description([[maybe_unused]] bool negation) const {                                       \
            return ::testing::internal::UserDescription(::std::string(description), #name, {#p0, #p1}, p0, p1); \
        }                                                                                                       \
        p0##_type const p0;                                                                                     \
        p1##_type const p1;                                                                                     \
    };                                                                                                          \
    template <class p0##_type, class p1##_type>                                                                 \
    name##MatcherP2<p0##_type, p1##_type> name(p0##_type gmock_p0, p1##_type gmock_p1) {                        \
        return name##MatcherP2<p0##_type, p1##_type>(::std::move(gmock_p0), ::std::move(gmock_p1));             \
    }                                                                                                           \
    template <class p0##_type, class p1##_type>                                                                 \
    ZUVUNITTESTING_GMOCK_MATCH_(name##MatcherP2<p0##_type, p1##_type>)

// The description is pasted into a member function, so it may use the parameters as well as
// `negation`. Being a macro argument, it must not contain a comma outside parentheses or quotes.
// The stringised names and the values have to stay in the same order, since UserDescription pairs
// them by position: HasRGB with r, g and b called with 1, 2, 3 reads "has rgb (r: 1, g: 2, b: 3)".
#define MATCHER_P3(name, p0, p1, p2, description)                                                                   \
    template <class p0##_type, class p1##_type, class p2##_type>                                                    \
    class name##MatcherP3                                                                                           \
        : public ::testing::internal::UserMatcher<name##MatcherP3<p0##_type, p1##_type, p2##_type>> {               \
    public:                                                                                                         \
        name##MatcherP3(p0##_type gmock_p0, p1##_type gmock_p1, p2##_type gmock_p2)                                 \
            : p0(::std::move(gmock_p0)), p1(::std::move(gmock_p1)), p2(::std::move(gmock_p2)) {}                    \
        ZUVUNITTESTING_GMOCK_MATCH_DECLARATION_                                                                     \
        ::std::string Description([[maybe_unused]] bool negation) const {                                           \
            return ::testing::internal::UserDescription(::std::string(description), #name, {#p0, #p1, #p2}, p0, p1, \
                                                        p2);                                                        \
        }                                                                                                           \
        p0##_type const p0;                                                                                         \
        p1##_type const p1;                                                                                         \
        p2##_type const p2;                                                                                         \
    };                                                                                                              \
    template <class p0##_type, class p1##_type, class p2##_type>                                                    \
    name##MatcherP3<p0##_type, p1##_type, p2##_type> name(p0##_type gmock_p0, p1##_type gmock_p1,                   \
                                                          p2##_type gmock_p2) {                                     \
        return name##MatcherP3<p0##_type, p1##_type, p2##_type>(::std::move(gmock_p0), ::std::move(gmock_p1),       \
                                                                ::std::move(gmock_p2));                             \
    }                                                                                                               \
    template <class p0##_type, class p1##_type, class p2##_type>                                                    \
    ZUVUNITTESTING_GMOCK_MATCH_(name##MatcherP3<p0##_type, p1##_type, p2##_type>)

// The number in the class name keeps the forms apart, so one matcher name can be defined for
// several parameter counts, its functions being overloads. Like the others, it expands to
// templates and an unfinished member definition, so it belongs at namespace scope, directly
// followed by the body. The members are declared in the order of the initialiser list; keep the
// two alike when adding a parameter.
#define MATCHER_P4(name, p0, p1, p2, p3, description)                                                                \
    template <class p0##_type, class p1##_type, class p2##_type, class p3##_type>                                    \
    class name##MatcherP4                                                                                            \
        : public ::testing::internal::UserMatcher<name##MatcherP4<p0##_type, p1##_type, p2##_type, p3##_type>> {     \
    public:                                                                                                          \
        name##MatcherP4(p0##_type gmock_p0, p1##_type gmock_p1, p2##_type gmock_p2, p3##_type gmock_p3)              \
            : p0(::std::move(gmock_p0)),                                                                             \
              p1(::std::move(gmock_p1)),                                                                             \
              p2(::std::move(gmock_p2)),                                                                             \
              p3(::std::move(gmock_p3)) {}                                                                           \
        ZUVUNITTESTING_GMOCK_MATCH_DECLARATION_                                                                      \
        ::std::string Description([[maybe_unused]] bool negation) const {                                            \
            return ::testing::internal::UserDescription(::std::string(description), #name, {#p0, #p1, #p2, #p3}, p0, \
                                                        p1, p2, p3);                                                 \
        }                                                                                                            \
        p0##_type const p0;                                                                                          \
        p1##_type const p1;                                                                                          \
        p2##_type const p2;                                                                                          \
        p3##_type const p3;                                                                                          \
    };                                                                                                               \
    template <class p0##_type, class p1##_type, class p2##_type, class p3##_type>                                    \
    name##MatcherP4<p0##_type, p1##_type, p2##_type, p3##_type> name(p0##_type gmock_p0, p1##_type gmock_p1,         \
                                                                     p2##_type gmock_p2, p3##_type gmock_p3) {       \
        return name##MatcherP4<p0##_type, p1##_type, p2##_type, p3##_type>(                                          \
            ::std::move(gmock_p0), ::std::move(gmock_p1), ::std::move(gmock_p2), ::std::move(gmock_p3));             \
    }                                                                                                                \
    template <class p0##_type, class p1##_type, class p2##_type, class p3##_type>                                    \
    ZUVUNITTESTING_GMOCK_MATCH_(name##MatcherP4<p0##_type, p1##_type, p2##_type, p3##_type>)

#endif
