// Tests of filter patterns: which paths of a small tree each filter selects.
#include "selection/TestFilter.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace zuvunittesting {
namespace internal {
namespace {

using zuvtest::U;

// The display paths of a tree with nested suites, names that share prefixes, and a non-ASCII name.
const std::vector<std::string> kPaths = {
    "Math.Add",
    "Math.AddLarge",
    "MathExtra.Add",
    "Outer.Inner.Deep",
    "Outer.Inner.Deeper",
    "Outer.Shallow",
    "Text.Upper",
    "Text.a?b",
    "Text.axb",
    "Odd.x-y:z*w\\v",
    "Unicode.Gr\xc3\xb6\xc3\x9f"
    "e",
};

std::vector<std::string> Selected(const std::string& patterns, const std::vector<std::string>& paths = kPaths) {
    const TestFilter filter(zuvtest::U(patterns.c_str()));
    std::vector<std::string> selected;
    for (const std::string& path : paths) {
        if (filter.Matches(U(path.c_str()))) {
            selected.push_back(path);
        }
    }
    return selected;
}

using Paths = std::vector<std::string>;

TEST(TestFilterTest, SelectsThePathsThatThePatternsMatch) {
    struct Case {
        const char* patterns;
        Paths selected;
    };
    const Case cases[] = {
        // Without a wildcard a pattern is one exact path: no prefix, no suite.
        {"Math.Add", {"Math.Add"}},
        {"Math", {}},
        {"Outer.Inner", {}},
        // '*' crosses dots; '?' is one code unit.
        {"Math.*", {"Math.Add", "Math.AddLarge"}},
        {"Math*", {"Math.Add", "Math.AddLarge", "MathExtra.Add"}},
        {"*.Add", {"Math.Add", "MathExtra.Add"}},
        {"Outer.*", {"Outer.Inner.Deep", "Outer.Inner.Deeper", "Outer.Shallow"}},
        {"Outer.Inner.Deep?", {}},
        {"Outer.Inner.Deep??", {"Outer.Inner.Deeper"}},
        {"*e*e*",
         {"Outer.Inner.Deep", "Outer.Inner.Deeper", "Text.Upper",
          "Unicode.Gr\xc3\xb6\xc3\x9f"
          "e"}},
        {"Text.a?b", {"Text.a?b", "Text.axb"}},
        // A backslash makes a wildcard or separator stand for itself.
        {"Text.a\\?b", {"Text.a?b"}},
        {"Odd.x\\-y\\:z\\*w\\\\v", {"Odd.x-y:z*w\\v"}},
        {"Odd.*\\*w*", {"Odd.x-y:z*w\\v"}},
        {"Text.*-Text.a\\?b", {"Text.Upper", "Text.axb"}},
        // Several patterns, in any order; a path matched twice is still one path.
        {"Text.Upper:Math.Add", {"Math.Add", "Text.Upper"}},
        {"Math.*:*.Add", {"Math.Add", "Math.AddLarge", "MathExtra.Add"}},
        // Negative patterns after '-'; without positive ones everything else.
        {"Math*-*Large", {"Math.Add", "MathExtra.Add"}},
        {"*-Outer.*:Text.*:Unicode.*:Odd.*", {"Math.Add", "Math.AddLarge", "MathExtra.Add"}},
        {"-Math*:Outer.*:Text.*:Odd.*",
         {"Unicode.Gr\xc3\xb6\xc3\x9f"
          "e"}},
        {"-", Paths(kPaths)},
        {"", Paths(kPaths)},
        {":", Paths(kPaths)},
        {"*", Paths(kPaths)},
        // A to Z fold on both sides, nothing else.
        {"math.add", {"Math.Add"}},
        {"OUTER.INNER.DEEP", {"Outer.Inner.Deep"}},
        {"unicode.gr\xc3\xb6\xc3\x9f"
         "e",
         {"Unicode.Gr\xc3\xb6\xc3\x9f"
          "e"}},
        {"unicode.GR\xc3\x96\xc3\x9f"
         "E",
         {}},
        // Spaces belong to the pattern.
        {" Math.Add", {}},
        {"Math.Add ", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Selected(c.patterns), c.selected) << "patterns \"" << c.patterns << "\"";
    }
}

// Display paths of typed cases, whose names hold "::", and of a suite that is itself named root.
const std::vector<std::string> kTypedPaths = {
    "A::B", "Typed.std::string", "Typed.std::vector<int>", "Typed.int", "a", "b", "a::", "::", "root", "root.Nested",
    "-neg",
};

TEST(TestFilterTest, DoubleColonsStandForThemselvesAndRootNamesTheRoot) {
    struct Case {
        const char* patterns;
        Paths selected;
    };
    const Case cases[] = {
        // "::" is part of the name; a single ':' still separates.
        {"A::B", {"A::B"}},
        {"a:b", {"a", "b"}},
        {"a::", {"a::"}},
        {"::", {"::"}},
        {"Typed.std::string", {"Typed.std::string"}},
        {"Typed.*.std::*", {}},
        {"Typed.std::*", {"Typed.std::string", "Typed.std::vector<int>"}},
        {"typed.STD::STRING:Typed.int", {"Typed.std::string", "Typed.int"}},
        {"Typed.*-Typed.std::vector<int>", {"Typed.std::string", "Typed.int"}},
        {"*::*", {"A::B", "Typed.std::string", "Typed.std::vector<int>", "a::", "::"}},
        // A run of three: the pair stands for itself, the third separates.
        {"a:::b", {"b", "a::"}},
        // Escaped colons, as discovery writes them, mean what they always meant.
        {"Typed.std\\:\\:string", {"Typed.std::string"}},
        {"a\\:\\:", {"a::"}},
        {"a\\::b", {"b"}},
        // Exclusion after '-'; a '-' in a name needs its backslash.
        {"-Typed.*:A::B:a*:b:root*:\\-neg", {"::"}},
        {"\\-neg", {"-neg"}},
        {"-neg", Paths(kTypedPaths)},
        // A leading "root." is the root, as for test.list; "root" alone is a case of that name.
        {"root.Typed.int", {"Typed.int"}},
        {"root.Typed.*-root.Typed.std::*", {"Typed.int"}},
        {"root.root.Nested", {"root.Nested"}},
        {"root.Nested", {}},
        {"root", {"root"}},
        {"root*", {"root", "root.Nested"}},
        {"root.", Paths(kTypedPaths)},
        {"root.*", Paths(kTypedPaths)},
        {"Root.Typed.int", {}},
        {"\\root.Nested", {"root.Nested"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Selected(c.patterns, kTypedPaths), c.selected) << "patterns \"" << c.patterns << "\"";
    }
}

TEST(TestFilterTest, FullTestPathsAreMatchedWithoutTheRoot) {
    const TestFilter filter(U("Math.*-Math.AddLarge"));
    EXPECT_TRUE(filter.MatchesTestPath(U("root.Math.Add")));
    EXPECT_FALSE(filter.MatchesTestPath(U("root.Math.AddLarge")));
    EXPECT_FALSE(filter.MatchesTestPath(U("root.MathExtra.Add")));
    // The pattern's "root." and the path's are the same root.
    EXPECT_TRUE(TestFilter(U("root.*")).MatchesTestPath(U("root.root.X")));
    EXPECT_TRUE(TestFilter(U("root.*")).MatchesTestPath(U("root.Math.Add")));
    EXPECT_TRUE(TestFilter(U("root.Math.Add")).MatchesTestPath(U("root.Math.Add")));
    EXPECT_FALSE(TestFilter(U("root.X")).MatchesTestPath(U("root.root.X")));
    EXPECT_TRUE(TestFilter(U("root.root.X")).MatchesTestPath(U("root.root.X")));
}

TEST(TestFilterTest, WildcardsBacktrackAcrossRepeatedText) {
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    };
    const Case cases[] = {
        {"*aab", "aaaab", true}, {"a*b*c", "abxbxc", true}, {"a*b*c", "abxbx", false},
        {"**", "", true},        {"?", "", false},          {"", "", true},
        {"*?", "x", true},       {"*x*", "yyy", false},
    };
    for (const Case& c : cases) {
        const zuvcore::UTF16String pattern = U(c.pattern);
        const zuvcore::UTF16String text = U(c.text);
        EXPECT_EQ(WildcardMatch(pattern.data(), pattern.size(), text.data(), text.size()), c.matches)
            << c.pattern << " against " << c.text;
    }
}

}  // namespace
}  // namespace internal
}  // namespace zuvunittesting

namespace zuvunittesting {
namespace internal {
namespace {

// Tagged cases: a display path and its tags ("" for none).
const std::vector<std::pair<std::string, std::string>> kTagged = {
    {"Db.Query", "[slow][db]"},     {"Db.Insert", "[db]"}, {"Db.Plain", ""},
    {"Net.Connect", "[slow][net]"}, {"Net.Fails", ""},     {"Odd.[db]", ""},
};

Paths SelectedByTags(const std::string& patterns) {
    const TestFilter filter(U(patterns.c_str()));
    Paths selected;
    for (const auto& tagged : kTagged) {
        const zuvcore::UTF16String tags = U(tagged.second.c_str());
        const zuvcore::UTF16String path = U(("root." + tagged.first).c_str());
        if (filter.MatchesTestPath(path, tagged.second.empty() ? nullptr : &tags)) {
            selected.push_back(tagged.first);
        }
    }
    return selected;
}

TEST(TestFilterTest, TagTermsSelectByTagsAndCombineWithPathsByAnd) {
    struct Case {
        const char* patterns;
        bool hasTagTerms;
        Paths selected;
    };
    const Case cases[] = {
        {"[db]", true, {"Db.Query", "Db.Insert"}},
        {"~[db]", true, {"Db.Plain", "Net.Connect", "Net.Fails", "Odd.[db]"}},
        // Terms and path patterns all hold at once.
        {"[slow]:[db]", true, {"Db.Query"}},
        {"[slow]:~[net]", true, {"Db.Query"}},
        {"Net.*:[slow]", true, {"Net.Connect"}},
        // After the '-' a term excludes what it would select.
        {"Db.*-[slow]", true, {"Db.Insert", "Db.Plain"}},
        {"-~[db]", true, {"Db.Query", "Db.Insert"}},
        // Wildcards and A to Z folding within the brackets; a tag is matched whole.
        {"[SL*]", true, {"Db.Query", "Net.Connect"}},
        {"[d?]", true, {"Db.Query", "Db.Insert"}},
        {"[d]", true, {}},
        {"[slow][db]", true, {}},
        // An escaped bracket, an empty pair or a bracket inside a pattern is a path pattern.
        {"Odd.\\[db]", false, {"Odd.[db]"}},
        {"\\[db\\]", false, {}},
        {"[]", false, {}},
        {"Odd.[db]", false, {"Odd.[db]"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TestFilter(U(c.patterns)).HasTagTerms(), c.hasTagTerms) << "patterns \"" << c.patterns << "\"";
        EXPECT_EQ(SelectedByTags(c.patterns), c.selected) << "patterns \"" << c.patterns << "\"";
    }
}

}  // namespace
}  // namespace internal
}  // namespace zuvunittesting
