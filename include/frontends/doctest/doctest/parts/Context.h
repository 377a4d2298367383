// doctest's Context, for a main of the test file's own: accepted and harmless in a module, where the
// console runs the tests.
// IWYU pragma: private, include <doctest/doctest.h>
#ifndef ZUVUNITTESTING_FRONTENDS_DOCTEST_DOCTEST_PARTS_CONTEXT_H
#define ZUVUNITTESTING_FRONTENDS_DOCTEST_DOCTEST_PARTS_CONTEXT_H

namespace doctest {

// A module's main never runs; if something calls it, run() runs nothing and answers 0 and
// shouldExit() true, so that such a main returns at once.
class Context {
public:
    Context() = default;
    Context(int, const char* const*) {}
    void applyCommandLine(int, const char* const*) {}
    void addFilter(const char*, const char*) {}
    void clearFilters() {}
    void setOption(const char*, bool) {}
    void setOption(const char*, int) {}
    void setOption(const char*, const char*) {}
    bool shouldExit() const { return true; }
    void setAsDefaultForAssertsOutOfTestCases() {}
    template <class Handler>
    void setAssertHandler(Handler) {}
    int run() { return 0; }
};

// True while a test case runs; false in a module's own main.
inline bool is_running_in_test() {
    return true;
}

}  // namespace doctest

#endif
