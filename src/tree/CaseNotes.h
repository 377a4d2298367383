// The library's notes of the typed tests and row tables that made cases, one note per test or table:
// kept while their modules are loaded, read through CaseParameters.h.
#ifndef ZUVUNITTESTING_SRC_TREE_CASENOTES_H
#define ZUVUNITTESTING_SRC_TREE_CASENOTES_H

#include <cstddef>
#include <string>
#include <vector>

namespace zuvunittesting {
namespace internal {

// Notes the typed test whose cases are suitePath.<name>, one per type in the order of its types. The
// names stay with the caller and must live until ForgetTypedCases. Throws std::bad_alloc, noting none.
void NoteTypedCases(const std::string& suitePath, const std::vector<std::string>* names);
// Takes the note back.
void ForgetTypedCases(const std::string& suitePath, const std::vector<std::string>* names) noexcept;

// A row table whose rows have a text: its cases suitePath.<names[i]>, named by their rows where named[i]
// (else by their indices). Everything lies with the caller (the names, the rows, the writer in the
// module that made the table) until ForgetRowTable.
struct RowTableNote {
    const std::vector<std::string>* names;
    const std::vector<bool>* named;
    void (*writeValue)(std::string& out, const void* row);
    const void* rows;
    std::size_t rowSize;
};
// Notes the table. Throws std::bad_alloc, noting nothing.
void NoteRowTable(const std::string& suitePath, const RowTableNote& note);
// Takes back the note of the table whose rows begin at rows.
void ForgetRowTable(const std::string& suitePath, const void* rows) noexcept;

}  // namespace internal
}  // namespace zuvunittesting

#endif
