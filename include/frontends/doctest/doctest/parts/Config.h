// doctest's version, compiler and warning macros, and the utility macros that test files use.
// IWYU pragma: private, include <doctest/doctest.h>
#ifndef ZUVUNITTESTING_FRONTENDS_DOCTEST_DOCTEST_PARTS_CONFIG_H
#define ZUVUNITTESTING_FRONTENDS_DOCTEST_DOCTEST_PARTS_CONFIG_H

// The doctest release whose interface this front end follows.
#define DOCTEST_VERSION_MAJOR 2
#define DOCTEST_VERSION_MINOR 4
#define DOCTEST_VERSION_PATCH 9
#define DOCTEST_VERSION_STR "2.4.9"
#define DOCTEST_VERSION (DOCTEST_VERSION_MAJOR * 10000 + DOCTEST_VERSION_MINOR * 100 + DOCTEST_VERSION_PATCH)

// A compiler version as one number, to compare with DOCTEST_GCC, DOCTEST_CLANG and DOCTEST_MSVC,
// which are 0 for the other compilers.
#define DOCTEST_COMPILER(MAJOR, MINOR, PATCH) ((MAJOR)*10000000 + (MINOR)*100000 + (PATCH))
#if defined(__clang__)
#define DOCTEST_CLANG DOCTEST_COMPILER(__clang_major__, __clang_minor__, __clang_patchlevel__)
#else
#define DOCTEST_CLANG 0
#endif
#if defined(__GNUC__) && !defined(__clang__)
#define DOCTEST_GCC DOCTEST_COMPILER(__GNUC__, __GNUC_MINOR__, __GNUC_PATCHLEVEL__)
#else
#define DOCTEST_GCC 0
#endif
#define DOCTEST_MSVC 0
#define DOCTEST_ICC 0

#define DOCTEST_PRAGMA_TO_STR(x) _Pragma(#x)
#if DOCTEST_CLANG
#define DOCTEST_CLANG_SUPPRESS_WARNING(w) DOCTEST_PRAGMA_TO_STR(clang diagnostic ignored w)
#define DOCTEST_CLANG_SUPPRESS_WARNING_PUSH _Pragma("clang diagnostic push")
#define DOCTEST_CLANG_SUPPRESS_WARNING_POP _Pragma("clang diagnostic pop")
#else
#define DOCTEST_CLANG_SUPPRESS_WARNING(w)
#define DOCTEST_CLANG_SUPPRESS_WARNING_PUSH
#define DOCTEST_CLANG_SUPPRESS_WARNING_POP
#endif
#define DOCTEST_CLANG_SUPPRESS_WARNING_WITH_PUSH(w) \
    DOCTEST_CLANG_SUPPRESS_WARNING_PUSH DOCTEST_CLANG_SUPPRESS_WARNING(w)
#if DOCTEST_GCC
#define DOCTEST_GCC_SUPPRESS_WARNING(w) DOCTEST_PRAGMA_TO_STR(GCC diagnostic ignored w)
#define DOCTEST_GCC_SUPPRESS_WARNING_PUSH _Pragma("GCC diagnostic push")
#define DOCTEST_GCC_SUPPRESS_WARNING_POP _Pragma("GCC diagnostic pop")
#else
#define DOCTEST_GCC_SUPPRESS_WARNING(w)
#define DOCTEST_GCC_SUPPRESS_WARNING_PUSH
#define DOCTEST_GCC_SUPPRESS_WARNING_POP
#endif
#define DOCTEST_GCC_SUPPRESS_WARNING_WITH_PUSH(w) DOCTEST_GCC_SUPPRESS_WARNING_PUSH DOCTEST_GCC_SUPPRESS_WARNING(w)
#define DOCTEST_MSVC_SUPPRESS_WARNING(w)
#define DOCTEST_MSVC_SUPPRESS_WARNING_PUSH
#define DOCTEST_MSVC_SUPPRESS_WARNING_POP
#define DOCTEST_MSVC_SUPPRESS_WARNING_WITH_PUSH(w)

#define DOCTEST_CAT_IMPL(s1, s2) s1##s2
#define DOCTEST_CAT(s1, s2) DOCTEST_CAT_IMPL(s1, s2)
// A name of its own for each use: DOCTEST_ANONYMOUS(my_helper_).
#define DOCTEST_ANONYMOUS(x) DOCTEST_CAT(x, __COUNTER__)
#define DOCTEST_TOSTR_IMPL(...) #__VA_ARGS__
#define DOCTEST_TOSTR(...) DOCTEST_TOSTR_IMPL(__VA_ARGS__)
#define DOCTEST_STRINGIFY(...) DOCTEST_TOSTR(__VA_ARGS__)
#define DOCTEST_EMPTY

#define DOCTEST_THREAD_LOCAL thread_local
#define DOCTEST_NOINLINE __attribute__((noinline))
#define DOCTEST_UNUSED __attribute__((unused))
#define DOCTEST_NORETURN [[noreturn]]
#define DOCTEST_NOEXCEPT noexcept
#define DOCTEST_CONSTEXPR constexpr
#define DOCTEST_INTERFACE
#define DOCTEST_INTERFACE_DECL
#define DOCTEST_INTERFACE_DEF
#define DOCTEST_REF_WRAP(x) x&
#define DOCTEST_PLATFORM_LINUX

// A module has no command line of its own: these configuration defines are taken as the test file
// sets them and change nothing here (the console runs the tests): DOCTEST_CONFIG_IMPLEMENT,
// DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN, DOCTEST_CONFIG_SUPER_FAST_ASSERTS, DOCTEST_CONFIG_USE_STD_HEADERS,
// DOCTEST_CONFIG_NO_POSIX_SIGNALS, DOCTEST_CONFIG_TREAT_CHAR_STAR_AS_STRING. Two have an effect:
// DOCTEST_CONFIG_NO_SHORT_MACRO_NAMES (only the DOCTEST_ spellings) and
// DOCTEST_CONFIG_VOID_CAST_EXPRESSIONS (the expressions of the exception checks cast to void).
#ifdef DOCTEST_CONFIG_VOID_CAST_EXPRESSIONS
#define ZUVDOCTEST_STATEMENT_(...) static_cast<void>(__VA_ARGS__)
#else
#define ZUVDOCTEST_STATEMENT_(...) __VA_ARGS__
#endif

#endif
