// Parameterised tests (one body over a table of rows) and typed tests (one body over a list of types):
// RowCases.h, with the registration's classes (Registration.h).
// IWYU pragma: private, include <zuvunittesting/Testing.h>
#ifndef ZUVUNITTESTING_PARAMETERIZED_H
#define ZUVUNITTESTING_PARAMETERIZED_H

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include <zuvunittesting/Registration.h>
#include <zuvunittesting/RowCases.h>

namespace zuvunittesting {
namespace registration {

// The case name of a row without a name of its own: its index, padded with zeros to the width of the
// largest index, so that no index is a prefix of another.
ZUVUNITTESTING_API std::string IndexName(std::size_t index, std::size_t count);

}  // namespace registration
}  // namespace zuvunittesting

#endif
