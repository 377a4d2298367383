// A wrapper header of the test suite's own, as projects write them: Catch2 and a few macros on top.
#ifndef MY_CATCH_HPP
#define MY_CATCH_HPP

#include <catch2/catch.hpp>

#define MY_CHECK_EQUAL(a, b) CHECK((a) == (b))
#define MY_CASE(name) TEST_CASE(name, "[wrapped]")

#endif
