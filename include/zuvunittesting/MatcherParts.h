// The matchers of a value's parts: containers and their elements, pairs, members and optionals.
// IWYU pragma: private, include <zuvunittesting/Matchers.h>
#ifndef ZUVUNITTESTING_MATCHERPARTS_H
#define ZUVUNITTESTING_MATCHERPARTS_H

#include <cstddef>
#include <iosfwd>
#include <type_traits>
#include <utility>

#include <zuvunittesting/Export.h>
#include <zuvunittesting/MatcherCore.h>
#include <zuvunittesting/MatcherLogic.h>
#include <zuvunittesting/ValueAppend.h>

namespace zuvunittesting {
namespace matcher {

// Finds a one-to-one pairing of elements and expectations, where matches(context, element,
// expectation) says which fit; true when every element and every expectation is paired, else why
// names an expectation or an element that was left over.
ZUVUNITTESTING_API bool PairOneToOne(std::size_t elements, std::size_t expectations,
                                     bool (*matches)(const void* context, std::size_t element, std::size_t expectation),
                                     const void* context, std::string& why);

// Counts by walking from begin to end rather than asking for size(), so arrays and types with only
// begin() and end() work too. The cost is linear, and callers walk the range again afterwards, so
// its iterators must allow more than one pass.
template <class T>
std::size_t CountOf(const T& range) {
    std::size_t count = 0;
    for (auto at = value::Begin(range); at != value::End(range); ++at) {
        ++count;
    }
    return count;
}

// Appends the reason shared by the matchers that fail on the number of elements: 1 gives "it has 1
// element", while 0 and 3 give "it has 0 elements" and "it has 3 elements".
template <class T>
void AppendCount(std::string& why, const T& range) {
    const std::size_t count = CountOf(range);
    value::AppendRaw(why, "it has ");
    value::AppendUnsigned(why, count);
    value::AppendRaw(why, count == 1 ? " element" : " elements");
}

class Empty {
public:
    template <class T>
    bool Match(const T& range, std::string& why) const {
        // Comparing the two ends settles the matter without a walk; the elements are counted only
        // on failure, for the text.
        if (value::Begin(range) == value::End(range)) {
            return true;
        }
        AppendCount(why, range);
        return false;
    }
    void DescribeTo(std::string& out) const { value::AppendRaw(out, "is empty"); }
};

// Hands the count to the inner matcher as a std::size_t, so that matcher must accept this type,
// whatever the range's own size type is.
template <class M>
class SizeMatcher {
public:
    explicit SizeMatcher(M matcher) : matcher_(std::move(matcher)) {}
    template <class T>
    bool Match(const T& range, std::string& why) const {
        return MatchPart(matcher_, CountOf(range), why, "its size");
    }
    void DescribeTo(std::string& out) const {
        // The inner description completes the phrase, so it has to start with a verb: SizeIs(3)
        // gives "has a size that is equal to 3".
        value::AppendRaw(out, "has a size that ");
        matcher::DescribeTo(out, matcher_);
    }

private:
    M matcher_;
};

// An element that matches (or, given text on text, a part of the text).
template <class M, class X>
class ContainsMatcher {
public:
    explicit ContainsMatcher(X argument) : argument_(std::move(argument)), matcher_(AsMatcher(argument_)) {}
    template <class T>
    bool Match(const T& range, std::string& why) const {
        // The choice is made at compile time because the element loop need not compile for text
        // sought in text: a char cannot be matched against a string. A std::string given "ab" is
        // searched for that part, given 'a' it is walked char by char, and a vector of strings
        // given "ab" needs an element equal to it.
        if constexpr (kIsTextPair<T>) {
            return TextMatcher<X>(TextKind::kContains, argument_).Match(range, why);
        } else {
            Scratch inner;
            for (auto at = value::Begin(range); at != value::End(range); ++at) {
                if (matcher_.Match(*at, inner.Text())) {
                    return true;
                }
                // Drops the reason left by the element that just failed, since a matcher expects
                // an empty text on entry.
                Truncate(inner.Text(), 0);
            }
            // No reason is given here: why stays as it was, and the reasons of the single elements
            // are discarded.
            return false;
        }
    }
    void DescribeTo(std::string& out) const {
        if constexpr (kIsText<X>) {
            // Only text is sought in text; on a container of texts the same words still fit.
            value::AppendRaw(out, "contains ");
            value::Append(out, argument_);
        } else {
            value::AppendRaw(out, "contains an element that ");
            matcher::DescribeTo(out, matcher_);
        }
    }

private:
    template <class T>
    static constexpr bool kIsText = std::is_convertible_v<const T&, const char*> || value::IsTextOf<T, char>::value;
    // T is the type of the value under test and X that of the argument; both must be narrow text
    // for the search within a text.
    template <class T>
    static constexpr bool kIsTextPair = kIsText<T>&& kIsText<X>;

    // Must stay declared before matcher_: members are initialised in declaration order, and
    // matcher_ is made from argument_ after the constructor's parameter has been moved into it.
    X argument_;
    M matcher_;
};

// Stops at the first element that fails and passes its zero-based index on for the reason. An
// empty range matches, as no element can fail.
template <class M>
class EachMatcher {
public:
    explicit EachMatcher(M matcher) : matcher_(std::move(matcher)) {}
    template <class T>
    bool Match(const T& range, std::string& why) const {
        std::size_t index = 0;
        for (auto at = value::Begin(range); at != value::End(range); ++at, ++index) {
            if (!MatchPart(matcher_, *at, why, "element ", index)) {
                return false;
            }
        }
        return true;
    }
    void DescribeTo(std::string& out) const {
        value::AppendRaw(out, "each element ");
        matcher::DescribeTo(out, matcher_);
    }

private:
    M matcher_;
};

template <class... M>
class ElementsMatcher {
public:
    explicit ElementsMatcher(bool inOrder, M... matchers) : inOrder_(inOrder), matchers_(std::move(matchers)...) {}
    template <class T>
    bool Match(const T& range, std::string& why) const {
        // The count is checked before either way of matching: MatchFrom has no end check of its
        // own and relies on there being one element per matcher.
        if (CountOf(range) != sizeof...(M)) {
            AppendCount(why, range);
            return false;
        }
        if (inOrder_) {
            return MatchFrom<0>(value::Begin(range), why);
        }
        // PairOneToOne takes a plain function and a void pointer, so the matcher and the range
        // travel together in this local pair, which is valid only until Match returns. Taking the
        // first fit would not do: for {1, 2} against Ge(1) and 1, element 0 fits both, but must
        // leave Ge(1) to element 1.
        const std::pair<const ElementsMatcher*, const T*> both(this, &range);
        return PairOneToOne(sizeof...(M), sizeof...(M), &Fits<T>, &both, why);
    }
    void DescribeTo(std::string& out) const {
        value::AppendRaw(out, inOrder_ ? "has elements that, in order: " : "has elements that, in any order: ");
        DescribeFrom<0>(out);
    }

private:
    // Recursion over the matcher index, because each matcher may have a different type; the
    // iterator advances in step with I. After the last matcher it stands at the end and is not
    // dereferenced.
    template <std::size_t I, class Iterator>
    bool MatchFrom(Iterator at, std::string& why) const {
        if constexpr (I == sizeof...(M)) {
            return true;
        } else {
            if (!MatchPart(matchers_.template Get<I>(), *at, why, "element ", I)) {
                return false;
            }
            ++at;
            return MatchFrom<I + 1>(at, why);
        }
    }
    template <std::size_t I>
    void DescribeFrom(std::string& out) const {
        if constexpr (I < sizeof...(M)) {
            value::AppendRaw(out, I == 0 ? "" : ", ");
            matcher::DescribeTo(out, matchers_.template Get<I>());
            DescribeFrom<I + 1>(out);
        }
    }
    template <std::size_t I, class Element>
    bool FitsFrom(const Element& element, std::size_t expectation) const {
        if constexpr (I == sizeof...(M)) {
            return false;
        } else {
            if (I != expectation) {
                return FitsFrom<I + 1>(element, expectation);
            }
            // The reason is thrown away: a misfit here is only one tried combination, not yet a
            // failure of the whole match.
            Scratch inner;
            return matchers_.template Get<I>().Match(element, inner.Text());
        }
    }
    template <class T>
    static bool Fits(const void* context, std::size_t element, std::size_t expectation) {
        // The cast must name exactly the pair type that Match built, as the void pointer carries
        // no type to check.
        const auto* both = static_cast<const std::pair<const ElementsMatcher*, const T*>*>(context);
        auto at = value::Begin(*both->second);
        // Steps from the beginning on every call, so iterators that can only move forward are
        // enough, at a cost that grows with the element's index.
        for (std::size_t i = 0; i < element; ++i) {
            ++at;
        }
        return both->first->template FitsFrom<0>(*at, expectation);
    }

    // A run-time flag, so ElementsAre and UnorderedElementsAre share one class and differ only in
    // this argument.
    bool inOrder_;
    Chain<0, M...> matchers_;
};

// --- Pairs, members, optionals --------------------------------------------------------------------

template <class K, class V>
class PairMatcher {
public:
    PairMatcher(K key, V value) : key_(std::move(key)), value_(std::move(value)) {}
    template <class T>
    bool Match(const T& pair, std::string& why) const {
        // The second part is not tried when the first fails, so the reason speaks of one part
        // only.
        return MatchPart(key_, pair.first, why, "its first") && MatchPart(value_, pair.second, why, "its second");
    }
    void DescribeTo(std::string& out) const {
        value::AppendRaw(out, "is a pair whose first ");
        matcher::DescribeTo(out, key_);
        value::AppendRaw(out, " and whose second ");
        matcher::DescribeTo(out, value_);
    }

private:
    K key_;
    V value_;
};

// Reads only first, so the mapped value may be of a type that has no comparison or text.
template <class K>
class KeyMatcher {
public:
    explicit KeyMatcher(K key) : key_(std::move(key)) {}
    template <class T>
    bool Match(const T& pair, std::string& why) const {
        return MatchPart(key_, pair.first, why, "its key");
    }
    void DescribeTo(std::string& out) const {
        value::AppendRaw(out, "has a key that ");
        matcher::DescribeTo(out, key_);
    }

private:
    K key_;
};

// A data member (Field) or the result of a member function (Property), named for the texts.
template <class Member, class M>
class MemberMatcher {
public:
    MemberMatcher(const char* name, Member member, M matcher)
        : name_(name), member_(member), matcher_(std::move(matcher)) {}
    template <class T>
    bool Match(const T& object, std::string& why) const {
        Scratch inner;
        if constexpr (std::is_member_function_pointer_v<Member>) {
            // The reference also keeps alive a result returned by value, which Explain still needs
            // after the match. As object is const, the member function must be const.
            const auto& part = (object.*member_)();
            // Explain always returns false, so it runs only on a mismatch and the whole expression
            // is then false.
            return matcher_.Match(part, inner.Text()) || Explain(part, inner.Text(), why);
        } else {
            const auto& part = object.*member_;
            return matcher_.Match(part, inner.Text()) || Explain(part, inner.Text(), why);
        }
    }
    void DescribeTo(std::string& out) const {
        value::AppendRaw(out, "whose ");
        value::AppendRaw(out, name_);
        value::AppendRaw(out, " ");
        matcher::DescribeTo(out, matcher_);
    }

private:
    template <class Part>
    bool Explain(const Part& part, const std::string& inner, std::string& why) const {
        value::AppendRaw(why, "its ");
        value::AppendRaw(why, name_);
        value::AppendRaw(why, " is ");
        value::Append(why, part);
        // The colon is written only when the inner matcher gave a reason: a member x of 3 with the
        // reason "its remainder is 1" gives "its x is 3: its remainder is 1", and without one just
        // "its x is 3".
        if (SizeOf(inner) != 0) {
            value::AppendRaw(why, ": ");
            AppendString(why, inner);
        }
        return false;
    }

    // Only the pointer is kept, so the name must outlive the matcher, as a literal does.
    const char* name_;
    Member member_;
    M matcher_;
};

template <class M>
class OptionalMatcher {
public:
    explicit OptionalMatcher(M matcher) : matcher_(std::move(matcher)) {}
    template <class T>
    bool Match(const T& optional, std::string& why) const {
        // Must come before the dereference below: reading an empty std::optional through * is
        // undefined behaviour. An empty one therefore fails whatever the inner matcher is, even a
        // negated one.
        if (!optional.has_value()) {
            value::AppendRaw(why, "it has no value");
            return false;
        }
        return MatchPart(matcher_, *optional, why, "its value");
    }
    void DescribeTo(std::string& out) const {
        value::AppendRaw(out, "has a value that ");
        matcher::DescribeTo(out, matcher_);
    }

private:
    M matcher_;
};

}  // namespace matcher
}  // namespace zuvunittesting

#endif
