// A module whose inline variables g++ would make GNU unique symbols, which keep a module in memory.
#include <optional>
#include <string>
#include <unordered_map>

#include <zuvunittesting/zuvunittesting.h>

namespace {
const std::nullopt_t& None() {
    return std::nullopt;
}
}  // namespace

ZUV_TEST(Unique, Counts) {
    std::unordered_map<std::string, int> counts;
    ++counts["a"];
    ZUV_CHECK_EQUAL(counts["a"], 1);
    ZUV_CHECK(!std::optional<int>(None()).has_value());
}
