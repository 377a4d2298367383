// Sections of a test body (ZUV_SECTION): the body runs once for each leaf section. Light: <cstddef> only.
// IWYU pragma: private, include <zuvunittesting/TestMacros.h>
#ifndef ZUVUNITTESTING_SECTIONS_H
#define ZUVUNITTESTING_SECTIONS_H

#include <cstddef>

#include <zuvunittesting/CheckMacros.h>
#include <zuvunittesting/Export.h>

namespace zuvunittesting {
namespace section {

// Whether the running body enters the section of this name (UTF-8, size code units) at the level it
// stands at; when true, Leave must follow. Outside a test body's run every section is entered.
ZUVUNITTESTING_API bool Enter(const char* name, std::size_t size);
// Leaves the section entered last; also while an exception unwinds the body.
ZUVUNITTESTING_API void Leave() noexcept;

// One ZUV_SECTION statement: enters at construction, leaves at destruction.
class Entry {
public:
    // A C string (a null pointer counts as the empty name) or any text with data() and size().
    explicit Entry(const char* name) : entered_(Enter(name, name == nullptr ? 0 : __builtin_strlen(name))) {}
    template <class Text, class = decltype(static_cast<const char*>(static_cast<const Text*>(nullptr)->data()))>
    explicit Entry(const Text& name) : entered_(Enter(name.data(), name.size())) {}
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    ~Entry() {
        if (entered_) {
            Leave();
        }
    }

    explicit operator bool() const noexcept { return entered_; }

private:
    bool entered_;
};

}  // namespace section
}  // namespace zuvunittesting

// A section of the test body: ZUV_SECTION("empty input") { ... }. Sections nest. The body runs from
// the top once for each leaf section (one with no section inside it that runs), each run with a fresh
// fixture, and each run enters the sections on the way to its leaf only; code outside the sections
// runs in every run. Sections are told apart by their names at each level: a name met again at the
// same level (a section in a loop) is the same section, which runs once, where it is first met, so a
// section per loop pass needs a name of its own (any text with data() and size() will do). A failed
// check names the sections of its run ("; section: parse / empty input"); a fatal failure, a skip
// aside, ends only the current run, and the later leaves still run; ZUV_SKIP ends the whole test.
// The statement is an if: its block takes no else.
#define ZUV_SECTION(name) \
    if (const ::zuvunittesting::section::Entry ZUVUNITTESTING_CONCAT(zuvSection_, __COUNTER__){name})

#endif
