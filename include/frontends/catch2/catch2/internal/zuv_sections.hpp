// The Catch2 front end's sections: SECTION and the BDD forms, on the library's sections (each leaf
// once from the top of the body, a fatal failure ending only the run it happened in).
// IWYU pragma: private, include <catch2/catch_test_macros.hpp>
#ifndef ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_INTERNAL_ZUV_SECTIONS_HPP
#define ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_INTERNAL_ZUV_SECTIONS_HPP

#include <sstream>
#include <string>

#include <zuvunittesting/Sections.h>

namespace Catch {
namespace zuv {
// A section's name; the description Catch2 takes as a second argument is not part of it.
inline std::string SectionName(const std::string& name, const char* = "") {
    return name;
}

// A name streamed together: DYNAMIC_SECTION("size " << n).
class DynamicText {
public:
    template <class T>
    DynamicText& operator<<(const T& part) {
        stream_ << part;
        text_ = stream_.str();
        return *this;
    }
    const char* data() const noexcept { return text_.data(); }
    std::size_t size() const noexcept { return text_.size(); }

private:
    std::ostringstream stream_;
    std::string text_;
};
}  // namespace zuv
}  // namespace Catch

#define CATCH_SECTION(...) ZUV_SECTION(::Catch::zuv::SectionName(__VA_ARGS__))
#define CATCH_DYNAMIC_SECTION(...) ZUV_SECTION(::Catch::zuv::DynamicText() << __VA_ARGS__)
#define CATCH_GIVEN(desc) ZUV_SECTION(std::string("Given: ") + (desc))
#define CATCH_AND_GIVEN(desc) ZUV_SECTION(std::string("And given: ") + (desc))
#define CATCH_WHEN(desc) ZUV_SECTION(std::string("When: ") + (desc))
#define CATCH_AND_WHEN(desc) ZUV_SECTION(std::string("And when: ") + (desc))
#define CATCH_THEN(desc) ZUV_SECTION(std::string("Then: ") + (desc))
#define CATCH_AND_THEN(desc) ZUV_SECTION(std::string("And: ") + (desc))

#endif
