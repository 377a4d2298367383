// The text of a value in a failure message, for values of any type, and its customisation point:
// ValueAppend.h's writers with std::string, std::string_view and std::optional at hand.
#ifndef ZUVUNITTESTING_VALUETEXT_H
#define ZUVUNITTESTING_VALUETEXT_H

#include <cstddef>
#include <iosfwd>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include <zuvcore/UTF16String.h>

#include <zuvunittesting/Export.h>
#include <zuvunittesting/ValueAppend.h>

namespace zuvunittesting {
namespace value {

// Narrow text in double quotes (see AppendQuoted above), and UTF-16 text as u"...".
ZUVUNITTESTING_API void AppendQuoted(std::string& out, std::string_view text);
ZUVUNITTESTING_API void AppendQuoted(std::string& out, std::u16string_view text);
// UTF-16 text converted to UTF-8, unquoted.
ZUVUNITTESTING_API void AppendUtf16(std::string& out, std::u16string_view text);

}  // namespace value

// The text that failure messages give value, as UTF-8. Customise it for a type of yours with a
// function std::string ZuvValueText(const YourType&) in your type's namespace.
template <class T>
std::string ValueText(const T& value) {
    std::string text;
    value::Append(text, value);
    return text;
}

}  // namespace zuvunittesting

#endif
