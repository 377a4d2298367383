// Tests of the value texts in failure messages: every kind of value, and the customisation point.
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <zuvunittesting/ValueText.h>

#include "TestSupport.h"

namespace shop {
struct Money {
    long cents;
};
// The customisation point, found by argument-dependent lookup.
std::string ZuvValueText(const Money& money) {
    return std::to_string(money.cents / 100) + "." + std::to_string(money.cents % 100) + " EUR";
}
struct Streamed {
    int id;
};
std::ostream& operator<<(std::ostream& out, const Streamed& value) {
    return out << "Streamed#" << value.id;
}
enum class Colour { kRed = 2 };
}  // namespace shop

namespace {

using zuvunittesting::ValueText;

TEST(ValueText, FloatingPointReadsBackAsTheSameValue) {
    EXPECT_EQ(ValueText(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(ValueText(0.3), "0.3");
    EXPECT_EQ(ValueText(0.1f), "0.1");
    EXPECT_EQ(ValueText(1e300 * 1e300), "inf");
    EXPECT_EQ(ValueText(-2.5), "-2.5");
}

TEST(ValueText, ScalarsTextAndPointers) {
    const char* none = nullptr;
    const char bytes[] = "a\"b\\c\n\x01\xff";
    int target = 0;
    int* nowhere = nullptr;
    struct Case {
        std::string actual;
        std::string expected;
    };
    const Case cases[] = {
        {ValueText(true), "true"},
        {ValueText(nullptr), "nullptr"},
        {ValueText('\''), "'\\''"},
        {ValueText('\n'), "'\\n'"},
        {ValueText('\x7f'), "'\\x7F'"},
        {ValueText(U'\U0001F600'), "U'\\U0001F600'"},
        {ValueText(L'x'), "L'x'"},
        {ValueText(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        {ValueText(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
        {ValueText(std::string("Gr\xC3\xB6\xC3\x9F"
                               "e")),
         "\"Gr\xC3\xB6\xC3\x9F"
         "e\""},
        {ValueText(bytes), "\"a\\\"b\\\\c\\n\\x01\\xFF\""},
        {ValueText(static_cast<const char*>(bytes)), "\"a\\\"b\\\\c\\n\\x01\\xFF\""},
        {ValueText(none), "nullptr"},
        {ValueText(zuvtest::U("A\xC3\xA9\"")), "u\"A\\u00E9\\\"\""},
        {ValueText(u"ab"), "u\"ab\""},
        {ValueText(nowhere), "nullptr"},
        {ValueText(shop::Colour::kRed), "2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.actual, c.expected);
    }
    EXPECT_EQ(ValueText(&target).substr(0, 2), "0x");
}

TEST(ValueText, CompoundValues) {
    std::vector<int> hundred;
    for (int i = 0; i < 100; ++i) {
        hundred.push_back(i);
    }
    EXPECT_EQ(ValueText(std::vector<int>{1, 2, 3}), "{1, 2, 3}");
    EXPECT_EQ(ValueText(std::vector<int>{}), "{}");
    EXPECT_EQ(ValueText(hundred), "{0, 1, 2, 3, 4, 5, 6, 7, ...84 more..., 92, 93, 94, 95, 96, 97, 98, 99}");
    EXPECT_EQ(ValueText(std::map<int, std::string>{{1, "a"}, {2, "b"}}), "{(1, \"a\"), (2, \"b\")}");
    EXPECT_EQ(ValueText(std::make_tuple(1, 'c', 2.5)), "(1, 'c', 2.5)");
    EXPECT_EQ(ValueText(std::optional<int>(3)), "optional(3)");
    EXPECT_EQ(ValueText(std::optional<int>()), "nullopt");
    EXPECT_EQ(ValueText(std::vector<std::vector<bool>>{{true}, {}}), "{{true}, {}}");
}

TEST(ValueText, UserTypesByCustomisationStreamOrBytes) {
    struct Plain {
        unsigned char a;
        unsigned char b;
    };
    EXPECT_EQ(ValueText(shop::Money{1250}), "12.50 EUR");
    EXPECT_EQ(ValueText(shop::Streamed{7}), "Streamed#7");
    EXPECT_EQ(ValueText(Plain{1, 0xAB}), "<2 bytes: 01 AB>");
    EXPECT_EQ(ValueText(std::vector<shop::Money>{{5}}), "{0.5 EUR}");
}

}  // namespace
