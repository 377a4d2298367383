// The registry of tags by test path, the rule that disables a case by its name, and cases' source places.
#include "tree/TestMarks.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <string>

#include <zuvcore/TextConversion.h>
#include <zuvunittesting/TestTags.h>

namespace zuvunittesting {
namespace internal {

namespace {

// Full test path to tags; a path registered twice (two modules) keeps both, the latest counting.
using TagMap = std::multimap<UTF16String, UTF16String>;

TagMap& Tags() {
    static TagMap tags;
    return tags;
}

UTF16String FullPath(const char* displayPath) {
    UTF16String path(u"root.");
    path += zuvcore::utility::UTF8to16(displayPath, std::strlen(displayPath), nullptr);
    return path;
}

UTF16String TagText(const char* tags) {
    return zuvcore::utility::AsciiToUTF16(tags, std::strlen(tags));
}

constexpr UTF16String::value_type kDisabled[] = u"DISABLED_";
constexpr std::size_t kDisabledLength = 9;
constexpr std::size_t kRootLength = 5;

}  // namespace

bool HasTestTags() noexcept {
    return !Tags().empty();
}

const UTF16String* TestTagsOf(const UTF16String& testPath) {
    const TagMap& tags = Tags();
    const auto range = tags.equal_range(testPath);
    return range.first == range.second ? nullptr : &std::prev(range.second)->second;
}

bool IsDisabledPath(const UTF16String& testPath) noexcept {
    // Asked once for every selected case of a run: one pass over the units, four at a time while none
    // of them is a 'D', and a closer look only at a 'D' that starts a component (bench/run.sh:
    // instructions per test).
    constexpr std::uint64_t kLanes = 0x0001000100010001u;
    constexpr std::uint64_t kD = kLanes * u'D';
    constexpr std::uint64_t kHigh = kLanes * 0x8000u;
    const UTF16String::value_type* const units = testPath.data();
    const std::size_t size = testPath.size();
    std::size_t at = kRootLength;
    while (at + kDisabledLength <= size) {
        std::uint64_t four;
        std::memcpy(&four, units + at, sizeof four);
        four ^= kD;
        if (((four - kLanes) & ~four & kHigh) == 0) {
            at += 4;  // no unit of the four is a 'D'
            continue;
        }
        if (units[at] == u'D' && (at == kRootLength || units[at - 1] == u'.') &&
            std::char_traits<UTF16String::value_type>::compare(units + at, kDisabled, kDisabledLength) == 0) {
            return true;
        }
        ++at;
    }
    return false;
}

namespace {

CaseSourceCollector sourceCollector = nullptr;

}  // namespace

void SetCaseSourceCollector(CaseSourceCollector collector) noexcept {
    sourceCollector = collector;
}

CaseSources CollectCaseSources() {
    CaseSources places;
    if (sourceCollector != nullptr) {
        sourceCollector(places);
    }
    return places;
}

}  // namespace internal

namespace registration {

void AddTestTags(const char* displayPath, const char* tags) {
    internal::Tags().emplace(internal::FullPath(displayPath), internal::TagText(tags));
}

void RemoveTestTags(const char* displayPath, const char* tags) noexcept {
    try {
        internal::TagMap& map = internal::Tags();
        const auto range = map.equal_range(internal::FullPath(displayPath));
        const internal::UTF16String text = internal::TagText(tags);
        for (auto entry = range.first; entry != range.second; ++entry) {
            if (entry->second == text) {
                map.erase(entry);
                return;
            }
        }
    } catch (...) {
        // A module that unloads has nothing better to do than to go on; the entry stays.
    }
}

}  // namespace registration
}  // namespace zuvunittesting
