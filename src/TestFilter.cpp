// Filter patterns: parsing the ':' and '-' syntax and matching wildcards against test paths.
#include "TestFilter.h"

namespace zuvunittesting {
namespace internal {

using zuvcore::UTF16Char;
using zuvcore::UTF16String;

namespace {

// Splits a filter text into positive and negative wildcard patterns once, at construction, then
// tests paths against both lists. A path is selected when at least one positive pattern and no
// negative one matches it whole.
constexpr UTF16Char kRootPrefix[] = u"root.";
constexpr std::size_t kRootPrefixLength = 5;

// Folds only A to Z, so other letters must match exactly.
inline UTF16Char Fold(UTF16Char unit) {
    return (unit >= u'A' && unit <= u'Z') ? static_cast<UTF16Char>(unit + (u'a' - u'A')) : unit;
}

// Appends the non-empty ':'-separated patterns of text[begin, end) to patterns.
void SplitPatterns(const UTF16String& text, std::size_t begin, std::size_t end, std::vector<UTF16String>& patterns) {
    // The search can run past end, so colon is clamped to it. For "A:B-C:D" with end 3, the pieces
    // are "A" and "B": the second search finds 5, is cut to 3, and begin becomes 4, ending the
    // loop.
    while (begin <= end) {
        std::size_t colon = text.find(u':', begin);
        if (colon == UTF16String::npos || colon > end) {
            colon = end;
        }
        if (colon > begin) {
            patterns.push_back(text.substr(begin, colon - begin));
        }
        begin = colon + 1;
    }
}

bool MatchesAny(const std::vector<UTF16String>& patterns, const UTF16Char* path, std::size_t length) {
    for (const UTF16String& pattern : patterns) {
        if (WildcardMatch(pattern.data(), pattern.size(), path, length)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool WildcardMatch(const UTF16Char* pattern, std::size_t patternLength, const UTF16Char* text, std::size_t textLength) {
    // Greedy matching with one backtrack point: on a mismatch, the last '*' takes one more unit.
    // Each '*' met replaces the one before, which keeps the work linear in each pass.
    std::size_t p = 0;
    std::size_t t = 0;
    // patternLength stands for no '*' met yet, as no real index reaches it.
    std::size_t starPattern = patternLength;
    std::size_t starText = 0;
    while (t < textLength) {
        if (p < patternLength && pattern[p] == u'*') {
            starPattern = p++;
            starText = t;
        } else if (p < patternLength && (pattern[p] == u'?' || Fold(pattern[p]) == Fold(text[t]))) {
            ++p;
            ++t;
        } else if (starPattern != patternLength) {
            // For "a*bc" against "abbc", 'c' fails on the second 'b'; the star then takes the
            // first 'b' and matching resumes at index 2.
            p = starPattern + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    // Trailing stars may match nothing, so "ab*" accepts "ab"; anything else left over fails.
    while (p < patternLength && pattern[p] == u'*') {
        ++p;
    }
    return p == patternLength;
}

TestFilter::TestFilter(const UTF16String& patterns) {
    // Only the first '-' divides the lists: "A-B-C" excludes "B-C". With nothing before it, as in
    // "-Slow", the positive list falls back to "*".
    const std::size_t dash = patterns.find(u'-');
    const std::size_t positiveEnd = dash == UTF16String::npos ? patterns.size() : dash;
    SplitPatterns(patterns, 0, positiveEnd, positive_);
    if (dash != UTF16String::npos) {
        SplitPatterns(patterns, dash + 1, patterns.size(), negative_);
    }
    if (positive_.empty()) {
        positive_.push_back(UTF16String(1, u'*'));
    }
}

bool TestFilter::Matches(const UTF16Char* path, std::size_t length) const {
    return MatchesAny(positive_, path, length) && !MatchesAny(negative_, path, length);
}

bool TestFilter::Matches(const UTF16String& displayPath) const {
    return Matches(displayPath.data(), displayPath.size());
}

bool TestFilter::MatchesTestPath(const UTF16String& testPath) const {
    // The prefix is compared case-sensitively, unlike the patterns; a path shorter than it
    // compares unequal and is matched whole.
    if (testPath.compare(0, kRootPrefixLength, kRootPrefix) == 0) {
        return Matches(testPath.data() + kRootPrefixLength, testPath.size() - kRootPrefixLength);
    }
    return Matches(testPath);
}

}  // namespace internal
}  // namespace zuvunittesting
