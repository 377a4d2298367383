// The properties that the running test has recorded, until its result takes them.
#ifndef ZUVUNITTESTING_SRC_RUN_PROPERTYSTORE_H
#define ZUVUNITTESTING_SRC_RUN_PROPERTYSTORE_H

#include <string>
#include <utility>
#include <vector>

namespace zuvunittesting {
namespace internal {

using Properties = std::vector<std::pair<std::string, std::string>>;

// Adds or replaces a property of the running test; the caller has checked that a test runs on this
// thread (the runner's), which is the only thread that touches them.
void AddTestProperty(std::string key, std::string value);
// Drops what an earlier test left (a test whose result was never built). Cheap when there is none.
void ClearTestProperties() noexcept;
// Takes the running test's properties, in the order first recorded, and leaves none.
Properties TakeTestProperties() noexcept;

}  // namespace internal
}  // namespace zuvunittesting

#endif
