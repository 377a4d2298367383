// What made a test case beyond its path: a typed test's type or a row table's row, for tools that show
// such cases the way they show GoogleTest's typed and value-parameterised tests.
#ifndef ZUVUNITTESTING_CASEPARAMETERS_H
#define ZUVUNITTESTING_CASEPARAMETERS_H

#include <cstddef>
#include <string>

#include <zuvunittesting/Export.h>

namespace zuvunittesting {

// Whether the case of the display path (UTF-8, "Suite.Name.<type>") is one of the cases that a typed
// test (ZUV_TEST_TYPES) made, one per type, while its module is loaded; then *typeIndex (when not
// null) is its type's place in the test's list of types, from 0. Read it on the thread that loads
// modules.
ZUVUNITTESTING_API bool IsTypedCase(const char* displayPath, std::size_t* typeIndex) noexcept;

// Whether the case of the display path is one of a row table's cases (ZUV_TEST_ROWS and its kin) whose
// rows have a text, while its module is loaded; then *rowIndex is the row's place in the table, from
// 0, *named whether the case is named by the row (else by its index), and *valueText the row's text
// as failure messages show it. Every pointer must be valid. Throws std::bad_alloc, and what the row's
// own text throws. Read it on the thread that loads modules.
ZUVUNITTESTING_API bool RowCaseValue(const char* displayPath, std::size_t* rowIndex, bool* named,
                                     std::string* valueText);

}  // namespace zuvunittesting

#endif
