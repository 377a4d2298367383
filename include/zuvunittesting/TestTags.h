// Tags on test cases (ZUV_TEST_TAGGED, ZUV_TAGS), which test.filter selects with "[tag]" and "~[tag]".
// IWYU pragma: private, include <zuvunittesting/TestMacros.h>
#ifndef ZUVUNITTESTING_TESTTAGS_H
#define ZUVUNITTESTING_TESTTAGS_H

#include <zuvunittesting/CaseRegistration.h>
#include <zuvunittesting/Export.h>

namespace zuvunittesting {
namespace registration {

// True when c may stand in a tag's name: A to Z, a to z, 0 to 9 and "_.!#@/+", none of which the
// filter syntax gives a meaning to.
constexpr bool IsTagUnit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == '!' || c == '#' || c == '@' || c == '/' || c == '+';
}

// True when text is one or more tags, each "[name]" with a name of one or more tag units.
constexpr bool ValidTags(const char* text) {
    if (*text == '\0') {
        return false;
    }
    while (*text != '\0') {
        if (*text++ != '[' || !IsTagUnit(*text)) {
            return false;
        }
        while (IsTagUnit(*text)) {
            ++text;
        }
        if (*text++ != ']') {
            return false;
        }
    }
    return true;
}

// Gives the case at displayPath (UTF-8, "Suite.Name" below the root) the tags (UTF-8, "[slow][db]"),
// for test.find, test.filter and the reports; the latest registration for a path counts. Both texts
// must outlive the registration. RemoveTestTags takes one registration back.
ZUVUNITTESTING_API void AddTestTags(const char* displayPath, const char* tags);
ZUVUNITTESTING_API void RemoveTestTags(const char* displayPath, const char* tags) noexcept;

// The tags of one case as a static object of its module: taken back when the module is unloaded.
class TagRegistration {
public:
    TagRegistration(const char* displayPath, const char* tags) : path_(displayPath), tags_(tags) {
        AddTestTags(displayPath, tags);
    }
    TagRegistration(const TagRegistration&) = delete;
    TagRegistration& operator=(const TagRegistration&) = delete;
    ~TagRegistration() { RemoveTestTags(path_, tags_); }

private:
    const char* path_;
    const char* tags_;
};

}  // namespace registration
}  // namespace zuvunittesting

// Tags the case at a display path given as a string literal, whatever form defined it (fixtures, rows,
// nested suites): ZUV_TAGS("Db.Query", "[slow][db]"). A malformed tag text is a build error.
#define ZUV_TAGS(displayPath, tags)                                                                      \
    static_assert(::zuvunittesting::registration::ValidTags(tags),                                       \
                  "tags are written \"[name][name]...\", each name of A-Z a-z 0-9 _ . ! # @ / +");       \
    [[maybe_unused]] static const ::zuvunittesting::registration::TagRegistration ZUVUNITTESTING_CONCAT( \
        zuvTags_, __COUNTER__)((displayPath), (tags))

// A test function with tags, otherwise ZUV_TEST: ZUV_TEST_TAGGED(Db, Query, "[slow][db]") { ... }
#define ZUV_TEST_TAGGED(SuiteName, TestName, tags) \
    ZUV_TAGS(#SuiteName "." #TestName, tags);      \
    ZUV_TEST(SuiteName, TestName)

#endif
