// Every header of the Catch2 front end: test cases, checks, Approx, matchers, generators and
// template test cases.
#ifndef ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_CATCH_ALL_HPP
#define ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_CATCH_ALL_HPP

#include <catch2/catch_approx.hpp>
#include <catch2/catch_template_test_macros.hpp>
#include <catch2/catch_test_macros.hpp>
#include <catch2/catch_tostring.hpp>
#include <catch2/generators/catch_generators_all.hpp>
#include <catch2/matchers/catch_matchers_all.hpp>

#endif
