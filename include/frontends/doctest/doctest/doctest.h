// The doctest front end: a file written for doctest builds unchanged into a test module whose cases
// run in our runner. TEST_CASE and its kin register our test cases, SUBCASE is our section, the
// assertions are our checks with doctest's failure texts. Reached through the CMake target
// zuvunittesting::doctest. Names: a case's suite is its TEST_SUITE (or test_suite decorator), else
// the stem of its source file; in both names each '.' becomes '_', since '.' separates a path.
#ifndef ZUVUNITTESTING_FRONTENDS_DOCTEST_DOCTEST_DOCTEST_H
#define ZUVUNITTESTING_FRONTENDS_DOCTEST_DOCTEST_DOCTEST_H

#include <doctest/parts/Assertions.h>
#include <doctest/parts/Config.h>
#include <doctest/parts/Context.h>
#include <doctest/parts/Expressions.h>
#include <doctest/parts/Strings.h>
#include <doctest/parts/TestCases.h>
#include <doctest/parts/Values.h>

#ifndef DOCTEST_CONFIG_NO_SHORT_MACRO_NAMES
#include <doctest/parts/ShortNames.h>
#endif

#endif
