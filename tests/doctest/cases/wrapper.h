// A project's own header over doctest, as many projects have one: doctest with names of their own.
#ifndef DOCTEST_CASES_WRAPPER_H
#define DOCTEST_CASES_WRAPPER_H

#define DOCTEST_CONFIG_NO_SHORT_MACRO_NAMES
#define DOCTEST_CONFIG_SUPER_FAST_ASSERTS
#include <doctest/doctest.h>

#define SECTION(name) DOCTEST_SUBCASE(name)
#define MY_TEST(name) DOCTEST_TEST_CASE(name)
#define EXPECT(...) DOCTEST_CHECK(__VA_ARGS__)

#endif
