// Catch::StringMaker and Catch::Detail::stringify: how the Catch2 front end writes values in its
// failure texts. A StringMaker specialisation of the user's wins; else the library's value texts
// (text quoted, containers by their elements, a stream insertion the user declared).
#ifndef ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_CATCH_TOSTRING_HPP
#define ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_CATCH_TOSTRING_HPP

#include <cstddef>
#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>

#include <zuvunittesting/ValueText.h>

namespace Catch {

// The text of a value in a failure; specialise it for a type of yours:
//     template <> struct Catch::StringMaker<Money> { static std::string convert(const Money& m); };
template <class T, class = void>
struct StringMaker {
    static std::string convert(const T& value) {
        std::string text;
        ::zuvunittesting::value::Append(text, value);
        return text;
    }
};

namespace Detail {
template <class T>
std::string stringify(const T& value) {
    return StringMaker<std::remove_cv_t<std::remove_reference_t<T>>>::convert(value);
}
}  // namespace Detail

}  // namespace Catch

#endif
