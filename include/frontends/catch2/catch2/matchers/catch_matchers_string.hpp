// The Catch2 front end's string matchers: Equals, ContainsSubstring (Catch2 2: Contains), StartsWith,
// EndsWith and Matches (a regular expression), with Catch::CaseSensitive.
#ifndef ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_MATCHERS_CATCH_MATCHERS_STRING_HPP
#define ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_MATCHERS_CATCH_MATCHERS_STRING_HPP

#include <regex>
#include <string>

#include <catch2/catch_tostring.hpp>
#include <catch2/matchers/catch_matchers.hpp>

namespace Catch {

// Matches strings against a fixed text or a regular expression, with or without regard to case.
// The factory functions choose the operation and store the text and the case choice in a
// StringMatcher or RegexMatcher. StringMatcher folds case by lowering both sides through Adjust,
// its own text once at construction and the argument at each match, while RegexMatcher leaves case
// to the regex flags.
struct CaseSensitive {
    enum Choice { Yes, No };
};

namespace Matchers {

// One string matcher: the operation, its text and whether case counts.
class StringMatcher : public MatcherBase<std::string> {
public:
    enum class Kind { kEquals, kContains, kStartsWith, kEndsWith };
    // text_ is declared before sensitive_ and so is initialised first; Adjust must therefore be
    // given the parameter, as the member has no value yet.
    StringMatcher(Kind kind, std::string text, CaseSensitive::Choice sensitive)
        : kind_(kind), text_(Adjust(std::move(text), sensitive)), sensitive_(sensitive) {}

    bool match(const std::string& arg) const override {
        const std::string value = Adjust(arg, sensitive_);
        switch (kind_) {
            case Kind::kEquals:
                return value == text_;
            case Kind::kContains:
                // An empty text is found at position 0, so it is contained in every string.
                return value.find(text_) != std::string::npos;
            case Kind::kStartsWith:
                // compare cuts the range off at the end of value, so a value shorter than text_ is
                // simply unequal.
                return value.compare(0, text_.size(), text_) == 0;
            case Kind::kEndsWith:
                // The size test must come first: for "ab" against "abc" the subtraction 2 - 3
                // would wrap to a huge position, and compare would throw std::out_of_range.
                return value.size() >= text_.size() &&
                       value.compare(value.size() - text_.size(), text_.size(), text_) == 0;
        }
        return false;
    }
    std::string describe() const override {
        // Indexed by Kind, so the order here must follow the enumerators.
        static const char* const kNames[] = {"equals", "contains", "starts with", "ends with"};
        // With case ignored this prints the lowered text: Equals("ABC", CaseSensitive::No) is
        // described with "abc".
        return std::string(kNames[static_cast<int>(kind_)]) + ": " + ::Catch::Detail::stringify(text_) +
               (sensitive_ == CaseSensitive::No ? " (case insensitive)" : "");
    }

private:
    // Lowers only ASCII A to Z, independent of the locale; other bytes, such as those of UTF-8
    // sequences, stay as they are. 'B' becomes 'B' - 'A' + 'a' = 'b'.
    static std::string Adjust(std::string text, CaseSensitive::Choice sensitive) {
        if (sensitive == CaseSensitive::No) {
            for (char& c : text) {
                c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
            }
        }
        return text;
    }

    Kind kind_;
    std::string text_;
    CaseSensitive::Choice sensitive_;
};

class RegexMatcher : public MatcherBase<std::string> {
public:
    RegexMatcher(std::string pattern, CaseSensitive::Choice sensitive)
        : pattern_(std::move(pattern)), sensitive_(sensitive) {}
    bool match(const std::string& arg) const override {
        // regex_match needs the whole string to fit: "b+" matches "bbb" but not "abbb". The regex
        // is built on each call, so a malformed pattern throws std::regex_error here and not in
        // the constructor.
        return std::regex_match(
            arg, std::regex(pattern_, sensitive_ == CaseSensitive::No ? std::regex::ECMAScript | std::regex::icase
                                                                      : std::regex::ECMAScript));
    }
    std::string describe() const override {
        return "matches " + ::Catch::Detail::stringify(pattern_) +
               (sensitive_ == CaseSensitive::No ? " case insensitively" : " case sensitively");
    }

private:
    std::string pattern_;
    CaseSensitive::Choice sensitive_;
};

inline StringMatcher Equals(const std::string& text, CaseSensitive::Choice sensitive = CaseSensitive::Yes) {
    return StringMatcher(StringMatcher::Kind::kEquals, text, sensitive);
}
inline StringMatcher ContainsSubstring(const std::string& text, CaseSensitive::Choice sensitive = CaseSensitive::Yes) {
    return StringMatcher(StringMatcher::Kind::kContains, text, sensitive);
}
// Forwards to ContainsSubstring, so both names give the same matcher and the same description.
inline StringMatcher Contains(const std::string& text, CaseSensitive::Choice sensitive = CaseSensitive::Yes) {
    return ContainsSubstring(text, sensitive);
}
inline StringMatcher StartsWith(const std::string& text, CaseSensitive::Choice sensitive = CaseSensitive::Yes) {
    return StringMatcher(StringMatcher::Kind::kStartsWith, text, sensitive);
}
inline StringMatcher EndsWith(const std::string& text, CaseSensitive::Choice sensitive = CaseSensitive::Yes) {
    return StringMatcher(StringMatcher::Kind::kEndsWith, text, sensitive);
}
inline RegexMatcher Matches(const std::string& pattern, CaseSensitive::Choice sensitive = CaseSensitive::Yes) {
    return RegexMatcher(pattern, sensitive);
}

}  // namespace Matchers

// Catch2 2 offers the matchers in Catch:: too.
using Matchers::Contains;
using Matchers::ContainsSubstring;
using Matchers::EndsWith;
using Matchers::Equals;
using Matchers::Matches;
using Matchers::StartsWith;

}  // namespace Catch

#endif
