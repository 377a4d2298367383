// Tests of the value texts in failure messages: every kind of value, and the customisation point.
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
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

void ScalarsTextAndPointersFunction() {}

TEST(ValueText, ScalarsTextAndPointers) {
    const char* none = nullptr;
    const char bytes[] = "a\"b\\c\n\x01\xff";
    const char eight[8] = "ab";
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
        // UTF-8 of every length as it is; what is not UTF-8 (a bad or missing continuation byte, an
        // overlong form, a surrogate, a value beyond U+10FFFF) escaped byte by byte.
        {ValueText(std::string("\xE2\x82\xAC \xF0\x9F\x98\x80")), "\"\xE2\x82\xAC \xF0\x9F\x98\x80\""},
        {ValueText(std::string("\xC3(\xE2\x82(\xF0\x9F\x98(")), "\"\\xC3(\\xE2\\x82(\\xF0\\x9F\\x98(\""},
        // A character cut short by the end of the text, the rest of it just past the end.
        {ValueText(std::string_view("\xE2\x82\xAC", 2)), "\"\\xE2\\x82\""},
        {ValueText(std::string("\xC0\xAF")), "\"\\xC0\\xAF\""},
        {ValueText(std::string("\xE0\x80\x80")), "\"\\xE0\\x80\\x80\""},
        {ValueText(std::string("\xF0\x80\x80\x80")), "\"\\xF0\\x80\\x80\\x80\""},
        {ValueText(std::string("\xED\xA0\x80")), "\"\\xED\\xA0\\x80\""},
        {ValueText(std::string("\xF4\x90\x80\x80")), "\"\\xF4\\x90\\x80\\x80\""},
        {ValueText(bytes), "\"a\\\"b\\\\c\\n\\x01\\xFF\""},
        // A character array ends at its first NUL.
        {ValueText(eight), "\"ab\""},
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
    // Addresses, whatever they point at: an object, void, a function.
    void (*const noFunction)() = nullptr;
    const void* const noObject = nullptr;
    for (const std::string& address : {ValueText(&target), ValueText(static_cast<const void*>(&target)),
                                       ValueText(&ScalarsTextAndPointersFunction)}) {
        EXPECT_EQ(address.substr(0, 2), "0x") << address;
    }
    EXPECT_EQ(ValueText(noFunction), "nullptr");
    EXPECT_EQ(ValueText(noObject), "nullptr");
}

TEST(ValueText, CompoundValues) {
    std::vector<int> hundred;
    for (int i = 0; i < 100; ++i) {
        hundred.push_back(i);
    }
    EXPECT_EQ(ValueText(std::vector<int>{1, 2, 3}), "{1, 2, 3}");
    EXPECT_EQ(ValueText(std::vector<int>{}), "{}");
    EXPECT_EQ(ValueText(hundred), "{0, 1, 2, 3, 4, 5, 6, 7, ...84 more..., 92, 93, 94, 95, 96, 97, 98, 99}");
    // Eight at each end and one in the middle are written whole; one more is elided with its neighbour.
    EXPECT_EQ(ValueText(std::vector<int>(hundred.begin(), hundred.begin() + 17)),
              "{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}");
    EXPECT_EQ(ValueText(std::vector<int>(hundred.begin(), hundred.begin() + 18)),
              "{0, 1, 2, 3, 4, 5, 6, 7, ...2 more..., 10, 11, 12, 13, 14, 15, 16, 17}");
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
    // Long objects like long containers: eight bytes at each end, the middle elided.
    struct Seventeen {
        unsigned char bytes[17];
    };
    struct Twenty {
        unsigned char bytes[20];
    };
    EXPECT_EQ(ValueText(Seventeen{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}}),
              "<17 bytes: 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11>");
    EXPECT_EQ(ValueText(Twenty{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}}),
              "<20 bytes: 01 02 03 04 05 06 07 08 ... 0D 0E 0F 10 11 12 13 14>");
    EXPECT_EQ(ValueText(std::vector<shop::Money>{{5}}), "{0.5 EUR}");
}

}  // namespace
