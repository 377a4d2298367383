// What marks a case beyond its path: the tags its module gave it, and the "DISABLED_" rule.
#ifndef ZUVUNITTESTING_SRC_TREE_TESTMARKS_H
#define ZUVUNITTESTING_SRC_TREE_TESTMARKS_H

#include <map>

#include <zuvcore/UTF16String.h>

namespace zuvunittesting {
namespace internal {

using zuvcore::UTF16String;

// Whether any case has tags; when none has, nothing needs looking up.
bool HasTestTags() noexcept;
// The tags of the case at the full test path ("root.Suite.Name"), as "[slow][db]", or null. Valid
// until the next registration changes.
const UTF16String* TestTagsOf(const UTF16String& testPath);
// True when the full test path has a component, below the root, that begins with "DISABLED_".
bool IsDisabledPath(const UTF16String& testPath) noexcept;

// Where a case is defined: the source file as the compiler gave it (UTF-8, lying in the module that
// registered the case) and the line.
struct CaseSource {
    const char* file;
    long line;
};
using CaseSources = std::map<UTF16String, CaseSource>;
// Adds the place of every case it registers to places, by full test path.
using CaseSourceCollector = void (*)(CaseSources& places);
// Set once by the registration helpers; the tree itself knows no places.
void SetCaseSourceCollector(CaseSourceCollector collector) noexcept;
// The places of the registered cases by full test path; empty without a collector.
CaseSources CollectCaseSources();

}  // namespace internal
}  // namespace zuvunittesting

#endif
