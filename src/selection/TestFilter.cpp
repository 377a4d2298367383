// Filter patterns: parsing the ':' and '-' syntax and matching wildcards against test paths.
#include "selection/TestFilter.h"

namespace zuvunittesting {
namespace internal {

using zuvcore::UTF16Char;
using zuvcore::UTF16String;

namespace {

constexpr UTF16Char kRootPrefix[] = u"root.";
constexpr std::size_t kRootPrefixLength = 5;

inline UTF16Char Fold(UTF16Char unit) {
    return (unit >= u'A' && unit <= u'Z') ? static_cast<UTF16Char>(unit + (u'a' - u'A')) : unit;
}

// The position of the first unit c in text[begin, end) that no backslash escapes, or end.
std::size_t FindUnescaped(const UTF16String& text, std::size_t begin, std::size_t end, UTF16Char c) {
    for (std::size_t i = begin; i < end; ++i) {
        if (text[i] == u'\\') {
            ++i;
        } else if (text[i] == c) {
            return i;
        }
    }
    return end;
}

// Where the patterns of one side of the '-' go.
struct Terms {
    std::vector<UTF16String>& patterns;
    std::vector<TestFilter::TagTerm>& tagTerms;
    // false after the '-', where every term excludes.
    bool selects;
};

// True when pattern is "[...]" or "~[...]" whose closing bracket no backslash escapes.
bool IsTagTerm(const UTF16String& pattern, std::size_t open) {
    const std::size_t size = pattern.size();
    return size >= open + 3 && pattern[open] == u'[' && pattern[size - 1] == u']' && pattern[size - 2] != u'\\';
}

// Appends pattern, a tag term or a path pattern without a leading "root.", unless nothing is left of
// it.
void AddPattern(UTF16String& pattern, Terms& terms) {
    const std::size_t open = !pattern.empty() && pattern[0] == u'~' ? 1 : 0;
    if (IsTagTerm(pattern, open)) {
        terms.tagTerms.push_back(
            TestFilter::TagTerm{pattern.substr(open + 1, pattern.size() - open - 2), (open == 0) == terms.selects});
        pattern.clear();
        return;
    }
    std::vector<UTF16String>& patterns = terms.patterns;
    // "root.X" names what test.list root.X names: the path below the root.
    const std::size_t skip = pattern.compare(0, kRootPrefixLength, kRootPrefix) == 0 ? kRootPrefixLength : 0;
    if (pattern.size() > skip) {
        patterns.push_back(pattern.substr(skip));
    }
    pattern.clear();
}

// Appends the patterns of text[begin, end) to patterns. A single ':' separates two patterns; "::"
// stands for itself, as in a C++ name (two separators in a row would only hold an empty pattern).
void SplitPatterns(const UTF16String& text, std::size_t begin, std::size_t end, Terms& patterns) {
    UTF16String pattern;
    for (std::size_t i = begin; i < end; ++i) {
        if (text[i] == u'\\' && i + 1 < end) {
            // The escape stays for the match, which makes the unit after it stand for itself.
            pattern.append(text, i, 2);
            ++i;
        } else if (text[i] == u':' && i + 1 < end && text[i + 1] == u':') {
            pattern.append(2, u':');
            ++i;
        } else if (text[i] == u':') {
            AddPattern(pattern, patterns);
        } else {
            pattern.push_back(text[i]);
        }
    }
    AddPattern(pattern, patterns);
}

bool MatchesAny(const std::vector<UTF16String>& patterns, const UTF16Char* path, std::size_t length) {
    for (const UTF16String& pattern : patterns) {
        if (WildcardMatch(pattern.data(), pattern.size(), path, length)) {
            return true;
        }
    }
    return false;
}

// True when one of the tags ("[a][b]") matches the pattern.
bool HasTag(const UTF16String* tags, const UTF16String& pattern) {
    if (tags == nullptr) {
        return false;
    }
    for (std::size_t open = tags->find(u'['); open != UTF16String::npos; open = tags->find(u'[', open + 1)) {
        const std::size_t close = tags->find(u']', open);
        if (close == UTF16String::npos) {
            break;
        }
        if (WildcardMatch(pattern.data(), pattern.size(), tags->data() + open + 1, close - open - 1)) {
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
    std::size_t starPattern = patternLength;
    std::size_t starText = 0;
    while (t < textLength) {
        // A backslash makes the unit after it stand for itself; a backslash at the end stands for one.
        const bool escaped = p + 1 < patternLength && pattern[p] == u'\\';
        const UTF16Char unit = p < patternLength ? pattern[escaped ? p + 1 : p] : 0;
        if (p < patternLength && !escaped && unit == u'*') {
            starPattern = p++;
            starText = t;
        } else if (p < patternLength && ((!escaped && unit == u'?') || Fold(unit) == Fold(text[t]))) {
            p += escaped ? 2 : 1;
            ++t;
        } else if (starPattern != patternLength) {
            p = starPattern + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    while (p < patternLength && pattern[p] == u'*') {
        ++p;
    }
    return p == patternLength;
}

TestFilter::TestFilter(const UTF16String& patterns) {
    const std::size_t dash = FindUnescaped(patterns, 0, patterns.size(), u'-');
    Terms selecting{positive_, tagTerms_, true};
    SplitPatterns(patterns, 0, dash, selecting);
    if (dash != patterns.size()) {
        Terms excluding{negative_, tagTerms_, false};
        SplitPatterns(patterns, dash + 1, patterns.size(), excluding);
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
    if (testPath.compare(0, kRootPrefixLength, kRootPrefix) == 0) {
        return Matches(testPath.data() + kRootPrefixLength, testPath.size() - kRootPrefixLength);
    }
    return Matches(testPath);
}

bool TestFilter::MatchesTestPath(const UTF16String& testPath, const UTF16String* tags) const {
    for (const TagTerm& term : tagTerms_) {
        if (HasTag(tags, term.pattern) != term.present) {
            return false;
        }
    }
    return MatchesTestPath(testPath);
}

}  // namespace internal
}  // namespace zuvunittesting
