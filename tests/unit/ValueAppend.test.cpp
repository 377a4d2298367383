// Tests of the value texts as the light header recognises them, by their members: text types, ranges,
// tuple-likes and optional-likes of any namespace, and the parts a check's message takes.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <zuvcore/UTF16String.h>
#include <zuvunittesting/CheckCore.h>
#include <zuvunittesting/ValueText.h>

namespace shop {
// A view of text of its own: a traits_type, data() and size(), no c_str().
struct Label {
    using traits_type = std::char_traits<char>;
    const char* data() const { return "tab\there"; }
    std::size_t size() const { return 8; }
};
// Tuple-like by std::tuple_size and a get of its own namespace.
struct Span {
    int from;
    int to;
};
template <std::size_t I>
int get(const Span& span) {
    return I == 0 ? span.from : span.to;
}
// Optional-like: value_type, has_value() and operator*.
struct Maybe {
    using value_type = int;
    bool has_value() const { return present; }
    int operator*() const { return 5; }
    bool present;
};
}  // namespace shop

template <>
struct std::tuple_size<shop::Span> : std::integral_constant<std::size_t, 2> {};

namespace {

using zuvunittesting::ValueText;

TEST(ValueAppend, TypesAreRecognisedByTheirMembers) {
    const zuvcore::UTF8String bytes("ab");
    const std::pair<std::string, std::string> cases[] = {
        {ValueText(std::string_view("a\"b")), "\"a\\\"b\""},
        {ValueText(shop::Label{}), "\"tab\\there\""},
        {ValueText(std::u16string_view(u"A\u00E9")), "u\"A\\u00E9\""},
        {ValueText(zuvcore::UTF16String(u"x")), "u\"x\""},
        // Other strings of char are written by their stream insertion, unquoted.
        {ValueText(bytes), "ab"},
        // Characters in a container are a range, not text.
        {ValueText(std::vector<char>{'a', 'b'}), "{'a', 'b'}"},
        {ValueText(std::array<int, 2>{1, 2}), "{1, 2}"},
        {ValueText(std::make_pair(1, "x")), "(1, \"x\")"},
        {ValueText(shop::Span{3, 4}), "(3, 4)"},
        {ValueText(shop::Maybe{true}), "optional(5)"},
        {ValueText(shop::Maybe{false}), "nullopt"},
        {ValueText(static_cast<const char*>(nullptr)), "nullptr"},
    };
    for (const auto& [actual, expected] : cases) {
        EXPECT_EQ(actual, expected);
    }
}

TEST(ValueAppend, AMessageTakesTextAsItIsAndOtherValuesAsFailuresWriteThem) {
    zuvunittesting::check::Message message;
    const char* none = nullptr;
    char letters[] = "de";
    message << "a" << std::string("b") << std::string_view("c") << static_cast<char*>(letters) << 'f' << none
            << std::u16string(u"\u00E9") << shop::Label{} << 7 << 2.5 << true << std::vector<int>{1};
    EXPECT_EQ(message.Text(), "abcdef\xC3\xA9tab\there72.5true{1}");
    zuvunittesting::check::Message value;
    value.AppendValue(std::string("q"));
    EXPECT_EQ(value.Text(), "\"q\"");
}

}  // namespace
