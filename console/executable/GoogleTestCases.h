// The tree's test cases under GoogleTest's names (Suite.Name), its filter and its listing.
#ifndef ZUVCONSOLE_EXECUTABLE_GOOGLETESTCASES_H
#define ZUVCONSOLE_EXECUTABLE_GOOGLETESTCASES_H

#include <string>
#include <vector>

namespace zuvconsole {

// One test case of the tree under GoogleTest's names, in UTF-8.
struct GoogleTestCase {
    // The path of its suite below the root ("Containers.Vector"); empty directly under the root. A
    // typed test's case Suite.Name.<type> is GoogleTest's typed case Suite/<index of the type>.Name.
    std::string suite;
    // Its own name; for a typed test's case, the test's.
    std::string name;
    // GoogleTest's full name, suite + "." + name: the display name (".Name" under the root) but for a
    // typed test's cases.
    std::string fullName;
    // A typed test's type, as the case's name gives it; empty for other cases.
    std::string typeParam;
    // The row of a row table's case that is named by its index, as failure messages show it (its
    // GoogleTest name is then Suite.Name/<index>); empty for other cases.
    std::string getParam;
    // The display name as the console's listing shows it.
    std::string displayName;
    // Whether a suite's name or its own begins with "DISABLED_".
    bool disabled = false;
};

// Every test case of the driver's tree, in tree order.
std::vector<GoogleTestCase> CollectCases();

// Whether GoogleTest's filter ("POSITIVE[-NEGATIVE]", ':'-separated patterns with '*' and '?' as
// wildcards, an empty POSITIVE meaning "*") selects the full name. Case sensitive, as GoogleTest's.
bool MatchesGoogleTestFilter(const std::string& filter, const std::string& fullName);

// GoogleTest's listing of the cases: each run of cases of one suite under a "Suite." line, each case on
// a line of its own indented by two spaces; a typed test's suite line ends in "  # TypeParam = <type>",
// the line of a row named by its index in "  # GetParam() = <row>"; LF line ends.
std::string GoogleTestListing(const std::vector<GoogleTestCase>& cases);

// The console's "test.filter" patterns that select exactly these cases: every unit that its filter
// syntax gives a meaning escaped, joined by ':'.
std::string ExactPatterns(const std::vector<const GoogleTestCase*>& cases);

}  // namespace zuvconsole

#endif
