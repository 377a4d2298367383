// What the latest listing found, for a host that helps its user when a path lists nothing.
#ifndef ZUVUNITTESTING_LISTING_H
#define ZUVUNITTESTING_LISTING_H

#include <cstddef>

#include <zuvunittesting/Export.h>

namespace zuvunittesting {

// The number of test cases that the latest listing (TestDriver::List or Find: "test.list",
// "test.find") wrote; 0 before the first listing and after one that failed. Read it on the thread
// that lists, between listings.
ZUVUNITTESTING_API std::size_t LastListingCount() noexcept;

}  // namespace zuvunittesting

#endif
