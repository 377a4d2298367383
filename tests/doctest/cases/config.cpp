// doctest's configuration and utility macros, a wrapper header of the project's own, and a main.
#define DOCTEST_CONFIG_IMPLEMENT
#include "wrapper.h"

#include <cstring>

// Exercises doctest's helper macros, its long DOCTEST_ spellings and its compiler numbers, next to
// cases written with the macros of wrapper.h. The main at the end builds a Context, applies the
// command line, runs the cases and returns their result. Warning suppressions are pushed around
// Unused and popped in reverse order.
DOCTEST_GCC_SUPPRESS_WARNING_PUSH
DOCTEST_GCC_SUPPRESS_WARNING("-Wunused-function")
DOCTEST_CLANG_SUPPRESS_WARNING_WITH_PUSH("-Wunused-function")
DOCTEST_MSVC_SUPPRESS_WARNING_WITH_PUSH(4505)
static int Unused() {
    return 1;
}
DOCTEST_MSVC_SUPPRESS_WARNING_POP
DOCTEST_CLANG_SUPPRESS_WARNING_POP
DOCTEST_GCC_SUPPRESS_WARNING_POP

static DOCTEST_THREAD_LOCAL int perThread = 5;

// Each expansion yields a new name, so the two definitions do not collide.
[[maybe_unused]] static int DOCTEST_ANONYMOUS(helper_) = 1;
[[maybe_unused]] static int DOCTEST_ANONYMOUS(helper_) = 2;

MY_TEST("sections from the wrapper") {
    // A local starts at 0 on each entry of the body, so runs == 2 holds only if both sections run
    // in one entry.
    int runs = 0;
    SECTION("one") {
        ++runs;
        EXPECT(runs == 1);
    }
    SECTION("two") {
        ++runs;
        EXPECT(runs == 2);
    }
}

DOCTEST_TEST_CASE("long spellings only") {
    DOCTEST_CHECK(perThread == 5);
    DOCTEST_CHECK_EQ(DOCTEST_VERSION_MAJOR, 2);
    // The argument is turned into text and not evaluated, so a and b need not exist.
    DOCTEST_CHECK(std::strcmp(DOCTEST_TOSTR(a + b), "a + b") == 0);
    DOCTEST_CHECK(std::strlen(DOCTEST_VERSION_STR) >= 5);
    DOCTEST_REQUIRE_FALSE(1 == 2);
    DOCTEST_CAPTURE(perThread);
    DOCTEST_INFO("context");
    DOCTEST_WARN(false);
    DOCTEST_SUBCASE("inner") {
        // Fails: perThread is still 5.
        DOCTEST_CHECK(perThread == 6);
    }
}

DOCTEST_TEST_CASE("compiler checks") {
#if DOCTEST_GCC || DOCTEST_CLANG
    DOCTEST_CHECK((DOCTEST_GCC >= DOCTEST_COMPILER(4, 0, 0) || DOCTEST_CLANG >= DOCTEST_COMPILER(3, 0, 0)));
#endif
    DOCTEST_CHECK(DOCTEST_MSVC == 0);
}

// The project's own main: under doctest it runs the tests; in a module nothing calls it.
int main(int argc, char** argv) {
    doctest::Context context;
    context.applyCommandLine(argc, argv);
    // Set after the command line, so it overrides a value given there.
    context.setOption("no-breaks", true);
    const int result = context.run();
    if (context.shouldExit()) {
        return result;
    }
    // Unused() returns 1, so the result is unchanged.
    return result + Unused() - 1;
}
