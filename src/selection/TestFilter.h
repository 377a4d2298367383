// Selection of test cases by filter patterns: ':'-separated wildcard patterns, and after a '-' the
// patterns that exclude.
#ifndef ZUVUNITTESTING_SRC_SELECTION_TESTFILTER_H
#define ZUVUNITTESTING_SRC_SELECTION_TESTFILTER_H

#include <vector>

#include <zuvcore/UTF16String.h>

namespace zuvunittesting {
namespace internal {

// A parsed filter: "POSITIVE[:POSITIVE...][-NEGATIVE[:NEGATIVE...]]". '*' matches any run of code
// units (dots included) and '?' any one; a pattern without a wildcard matches one path exactly. A
// path matches when it matches a positive pattern and no negative one; no positive pattern (an empty
// filter, or one that starts with '-') means "*". Patterns are matched against display paths (the
// full test path without "root."), with A to Z folded to a to z on both sides, as selection by path
// folds them; a pattern that begins with "root." is a full test path and matches without that prefix.
// A single ':' separates patterns, while "::" stands for itself (Typed.std::string); empty patterns
// are ignored. A backslash makes the unit after it stand for itself ("\*", "\?", "\:", "\-", "\\"),
// so that any name can be matched exactly.
// A pattern "[tag]" is a tag term: it takes the cases that carry a tag matching it (wildcards
// allowed, A to Z folded), "~[tag]" those that carry none; after the '-' each term excludes what it
// would take. Tag terms combine with the path patterns and with each other by "and".
class TestFilter {
public:
    // A tag pattern (between the brackets) and whether a matching tag must be present or absent.
    struct TagTerm {
        zuvcore::UTF16String pattern;
        bool present;
    };

    explicit TestFilter(const zuvcore::UTF16String& patterns);

    // True when the display path is selected.
    bool Matches(const zuvcore::UTF16String& displayPath) const;
    // The same for a full test path, "root." followed by the display path; a path without that
    // prefix is taken as a display path.
    bool MatchesTestPath(const zuvcore::UTF16String& testPath) const;
    // The same for a case with these tags ("[slow][db]", null for none), for a filter with tag terms.
    bool MatchesTestPath(const zuvcore::UTF16String& testPath, const zuvcore::UTF16String* tags) const;
    // Whether any term is a tag term, which needs the case's tags.
    bool HasTagTerms() const { return !tagTerms_.empty(); }

private:
    bool Matches(const zuvcore::UTF16Char* path, std::size_t length) const;

    std::vector<zuvcore::UTF16String> positive_;
    std::vector<zuvcore::UTF16String> negative_;
    std::vector<TagTerm> tagTerms_;
};

// True when text matches the wildcard pattern ('*' any run, '?' any one unit, '\\' before a unit that
// stands for itself), A to Z folded.
bool WildcardMatch(const zuvcore::UTF16Char* pattern, std::size_t patternLength, const zuvcore::UTF16Char* text,
                   std::size_t textLength);

}  // namespace internal
}  // namespace zuvunittesting

#endif
