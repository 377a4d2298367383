// What the check macros expand to (CheckCore.h), with the parts that need std::string: the texts of
// values (ValueText.h), the readable names of types and ZUV_CAPTURE's text.
// IWYU pragma: private, include <zuvunittesting/Testing.h>
#ifndef ZUVUNITTESTING_CHECKSUPPORT_H
#define ZUVUNITTESTING_CHECKSUPPORT_H

#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include <zuvunittesting/CheckCore.h>
#include <zuvunittesting/Export.h>
#include <zuvunittesting/ValueText.h>

namespace zuvunittesting {
namespace check {

// The readable name of a type: demangled, with std::string and its kin abbreviated.
ZUVUNITTESTING_API std::string TypeName(const std::type_info& type);

// "name := value", as ZUV_CAPTURE shows it.
template <class T>
std::string Capture(const char* name, const T& value) {
    std::string text(name);
    text += " := ";
    value::Append(text, value);
    return text;
}

}  // namespace check
}  // namespace zuvunittesting

#endif
