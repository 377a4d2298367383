// The typed tests and row tables by their suites' paths, and the queries for tools (CaseParameters.h).
#include "tree/CaseNotes.h"

#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>

#include <zuvunittesting/CaseParameters.h>

namespace zuvunittesting {
namespace internal {

namespace {

// One note per test or table, so that loading a module costs one entry per ZUV_TEST_TYPES or
// ZUV_TEST_ROWS and not one per case.
std::multimap<std::string, const std::vector<std::string>*>& TypedNotes() {
    // Never destroyed: modules take their notes back when they are unloaded, after the library's own
    // statics may be gone.
    static auto* notes = new std::multimap<std::string, const std::vector<std::string>*>();
    return *notes;
}

struct HeldTable {
    RowTableNote note;
    // The places of the names, made at the first query that does not find a row by its index.
    std::unique_ptr<std::unordered_map<std::string, std::size_t>> places;
};

std::multimap<std::string, HeldTable>& RowNotes() {
    static auto* notes = new std::multimap<std::string, HeldTable>();
    return *notes;
}

// The row of the table that the case name names, or false.
bool FindRow(HeldTable& table, const std::string& name, std::size_t& index) {
    const std::vector<std::string>& names = *table.note.names;
    // A row without a name of its own is named by its index.
    if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos && name.size() < 20) {
        const std::size_t at = std::stoull(name);
        if (at < names.size() && names[at] == name) {
            index = at;
            return true;
        }
    }
    if (table.places == nullptr) {
        auto places = std::make_unique<std::unordered_map<std::string, std::size_t>>();
        for (std::size_t i = names.size(); i-- > 0;) {
            (*places)[names[i]] = i;
        }
        table.places = std::move(places);
    }
    const auto found = table.places->find(name);
    if (found == table.places->end()) {
        return false;
    }
    index = found->second;
    return true;
}

}  // namespace

void NoteTypedCases(const std::string& suitePath, const std::vector<std::string>* names) {
    TypedNotes().emplace(suitePath, names);
}

void ForgetTypedCases(const std::string& suitePath, const std::vector<std::string>* names) noexcept {
    const auto range = TypedNotes().equal_range(suitePath);
    for (auto at = range.first; at != range.second; ++at) {
        if (at->second == names) {
            TypedNotes().erase(at);
            return;
        }
    }
}

void NoteRowTable(const std::string& suitePath, const RowTableNote& note) {
    RowNotes().emplace(suitePath, HeldTable{note, nullptr});
}

void ForgetRowTable(const std::string& suitePath, const void* rows) noexcept {
    const auto range = RowNotes().equal_range(suitePath);
    for (auto at = range.first; at != range.second; ++at) {
        if (at->second.note.rows == rows) {
            RowNotes().erase(at);
            return;
        }
    }
}

}  // namespace internal

bool IsTypedCase(const char* displayPath, std::size_t* typeIndex) noexcept {
    try {
        const std::string path(displayPath);
        // The suite's path ends at one of the dots; a type's name may hold dots of its own.
        for (std::size_t dot = path.find('.'); dot != std::string::npos; dot = path.find('.', dot + 1)) {
            const auto range = internal::TypedNotes().equal_range(path.substr(0, dot));
            for (auto at = range.first; at != range.second; ++at) {
                const std::vector<std::string>& names = *at->second;
                for (std::size_t i = 0; i < names.size(); ++i) {
                    if (path.compare(dot + 1, std::string::npos, names[i]) == 0) {
                        if (typeIndex != nullptr) {
                            *typeIndex = i;
                        }
                        return true;
                    }
                }
            }
        }
    } catch (...) {
        // Without memory for the query, no case is known.
    }
    return false;
}

bool RowCaseValue(const char* displayPath, std::size_t* rowIndex, bool* named, std::string* valueText) {
    const std::string path(displayPath);
    for (std::size_t dot = path.find('.'); dot != std::string::npos; dot = path.find('.', dot + 1)) {
        const auto range = internal::RowNotes().equal_range(path.substr(0, dot));
        for (auto at = range.first; at != range.second; ++at) {
            std::size_t index = 0;
            if (internal::FindRow(at->second, path.substr(dot + 1), index)) {
                const internal::RowTableNote& note = at->second.note;
                std::string text;
                note.writeValue(text, static_cast<const unsigned char*>(note.rows) + index * note.rowSize);
                *rowIndex = index;
                *named = (*note.named)[index];
                *valueText = std::move(text);
                return true;
            }
        }
    }
    return false;
}

}  // namespace zuvunittesting
