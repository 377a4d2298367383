// The tree's cases under GoogleTest's names: a walk of the driver's tree, GoogleTest's filter and listing.
#include "executable/GoogleTestCases.h"

#include <zuvcore/TextConversion.h>

#include <zuvunittesting/CaseParameters.h>
#include <zuvunittesting/TestDriver.h>
#include <zuvunittesting/TestTree.h>
#include <zuvunittesting/TestVisitor.h>

namespace zuvconsole {

namespace {

// Walks the driver's tree once and gives each case two names in UTF-8: the display name, from
// which ExactPatterns makes console filter patterns, and the full name, which is what a GoogleTest
// filter is matched against. During the walk the collector keeps the suites it is inside on a
// stack and builds both names from that stack. Typed cases and rows named by their index are then
// regrouped into GoogleTest's form, so their two names differ. Filtering, listing and pattern
// making work on the collected data alone and do not go back to the tree.
std::string Utf8Of(const zuvcore::UTF16String& text) {
    zuvcore::UTF8String out;
    zuvcore::utility::AppendUTF16to8(text.data(), text.size(), out);
    return std::string(out.data(), out.size());
}

bool IsDisabledName(const std::string& name) {
    return name.compare(0, 9, "DISABLED_") == 0;
}

// suites_ holds the names from below the root down to the suite being walked, so EnterSuite and
// LeaveSuite must stay exact mirrors: a push without its pop would put a wrong prefix on the cases
// that follow.
class CaseCollector : public zuvunittesting::TestVisitor {
public:
    explicit CaseCollector(std::vector<GoogleTestCase>& cases) : cases_(cases) {}

    bool EnterSuite(zuvunittesting::TestSuite& suite) override {
        // The root suite is the walk's start; it has no part in the names.
        if (depth_++ > 0) {
            suites_.push_back(Utf8Of(zuvunittesting::internal::NameOf(suite)));
        }
        return true;
    }
    bool VisitTestCase(zuvunittesting::TestCaseBase& testCase) override {
        GoogleTestCase found;
        found.name = Utf8Of(zuvunittesting::internal::NameOf(testCase));
        found.disabled = IsDisabledName(found.name);
        // Joins the stack with dots and lets a disabled suite at any level disable the case. This
        // runs before the names are regrouped, so the original names decide.
        for (const std::string& suite : suites_) {
            if (!found.suite.empty()) {
                found.suite += '.';
            }
            found.suite += suite;
            found.disabled = found.disabled || IsDisabledName(suite);
        }
        // Must be set before the regrouping below, which rewrites suite and name; the display name
        // keeps the tree's own path.
        found.displayName = found.suite.empty() ? found.name : found.suite + "." + found.name;
        std::size_t typeIndex = 0;
        // Regrouping needs two suite levels, one that stays the suite and one that becomes the
        // test's name, hence the check for a dot in both branches.
        const std::size_t lastDot = found.suite.rfind('.');
        if (lastDot != std::string::npos && zuvunittesting::IsTypedCase(found.displayName.c_str(), &typeIndex)) {
            // GoogleTest's form of a typed case, which its filter can select whatever the type's name holds.
            found.typeParam = found.name;
            // For Containers.Vector.Push.int with type index 0, typeParam is "int", name becomes
            // "Push" and suite "Containers.Vector/0". The name is taken first, because the next
            // line cuts that part off the suite.
            found.name = found.suite.substr(lastDot + 1);
            found.suite = found.suite.substr(0, lastDot) + "/" + std::to_string(typeIndex);
        } else if (lastDot != std::string::npos) {
            std::size_t rowIndex = 0;
            bool named = false;
            std::string value;
            // A row named by its index is GoogleTest's value-parameterised case Suite.Name/<index>;
            // a row with a name of its own keeps it, which says more than a number.
            if (zuvunittesting::RowCaseValue(found.displayName.c_str(), &rowIndex, &named, &value) && !named) {
                // Line ends become the two visible characters \n or \r, so that a value stays on
                // its case's one line in the listing.
                for (const char c : value) {
                    found.getParam += c == '\n'   ? std::string("\\n")
                                      : c == '\r' ? std::string("\\r")
                                                  : std::string(1, c);
                }
                // Display name Containers.Vector.Push.3 becomes suite "Containers.Vector" and name
                // "Push/3".
                found.name = found.suite.substr(lastDot + 1) + "/" + found.name;
                found.suite = found.suite.substr(0, lastDot);
            }
        }
        found.fullName = found.suite + "." + found.name;
        cases_.push_back(std::move(found));
        return true;
    }
    bool LeaveSuite(zuvunittesting::TestSuite&) override {
        // Leaving the root brings the depth to 0 and pops nothing, as entering it pushed nothing.
        if (--depth_ > 0) {
            suites_.pop_back();
        }
        return true;
    }

private:
    std::vector<GoogleTestCase>& cases_;
    std::vector<std::string> suites_;
    int depth_ = 0;
};

// '*' matches any run of characters, '?' any one; iterative, with one step back to the last '*'.
bool MatchesGlob(const char* pattern, std::size_t patternSize, const std::string& text) {
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t star = std::string::npos;
    std::size_t resume = 0;
    while (t < text.size()) {
        if (p < patternSize && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (p < patternSize && pattern[p] == '*') {
            // The star first stands for no characters; resume marks where in the text its run ends
            // so far.
            star = p++;
            resume = t;
        } else if (star != std::string::npos) {
            // On a mismatch the last star takes one character more and the rest of the pattern is
            // tried again. For "*ab" on "aab", 'b' fails at the second 'a', resume goes from 0 to
            // 1, and "ab" then matches to the end.
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    // The text is used up, so only stars, which can stand for nothing, may be left in the pattern.
    while (p < patternSize && pattern[p] == '*') {
        ++p;
    }
    return p == patternSize;
}

bool MatchesAny(const std::string& patterns, const std::string& name) {
    std::size_t start = 0;
    // With <= an empty list still yields one empty pattern, which matches only an empty name. A
    // full name holds at least a dot, so an empty negative part excludes nothing.
    while (start <= patterns.size()) {
        std::size_t end = patterns.find(':', start);
        if (end == std::string::npos) {
            end = patterns.size();
        }
        if (MatchesGlob(patterns.data() + start, end - start, name)) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

}  // namespace

std::vector<GoogleTestCase> CollectCases() {
    std::vector<GoogleTestCase> cases;
    CaseCollector collector(cases);
    zuvunittesting::TestDriver::Instance()->GetRootSuite().Accept(collector);
    return cases;
}

bool MatchesGoogleTestFilter(const std::string& filter, const std::string& fullName) {
    // The first dash splits the filter, and later dashes belong to the negative patterns.
    // "A.*-A.Slow" takes A.Fast and drops A.Slow; "-A.*" has an empty positive part and takes
    // everything outside A.
    const std::size_t dash = filter.find('-');
    std::string positive = filter.substr(0, dash);
    if (positive.empty()) {
        positive = "*";
    }
    if (!MatchesAny(positive, fullName)) {
        return false;
    }
    return dash == std::string::npos || !MatchesAny(filter.substr(dash + 1), fullName);
}

std::string GoogleTestListing(const std::vector<GoogleTestCase>& cases) {
    std::string listing;
    // Points into cases, which stays unchanged here. Only neighbours are compared, so a suite that
    // comes back after another one gets its line again.
    const std::string* suite = nullptr;
    for (const GoogleTestCase& testCase : cases) {
        if (suite == nullptr || *suite != testCase.suite) {
            suite = &testCase.suite;
            listing +=
                testCase.suite + (testCase.typeParam.empty() ? ".\n" : ".  # TypeParam = " + testCase.typeParam + "\n");
        }
        listing +=
            "  " + testCase.name + (testCase.getParam.empty() ? "\n" : "  # GetParam() = " + testCase.getParam + "\n");
    }
    return listing;
}

// Uses the display name, not the full name, which may have been regrouped. "A.b-c" gives "A.b\-c",
// and an empty list gives an empty string.
std::string ExactPatterns(const std::vector<const GoogleTestCase*>& cases) {
    std::string patterns;
    for (const GoogleTestCase* testCase : cases) {
        if (!patterns.empty()) {
            patterns += ':';
        }
        // A suite named root would otherwise read as the root itself.
        if (testCase->displayName.compare(0, 5, "root.") == 0) {
            patterns += '\\';
        }
        for (const char c : testCase->displayName) {
            if (c == '\\' || c == '*' || c == '?' || c == ':' || c == '-') {
                patterns += '\\';
            }
            patterns += c;
        }
    }
    return patterns;
}

}  // namespace zuvconsole
