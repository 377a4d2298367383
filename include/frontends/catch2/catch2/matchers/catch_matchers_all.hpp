// Every matcher of the Catch2 front end.
#ifndef ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_MATCHERS_CATCH_MATCHERS_ALL_HPP
#define ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_MATCHERS_CATCH_MATCHERS_ALL_HPP

#include <catch2/matchers/catch_matchers.hpp>
#include <catch2/matchers/catch_matchers_exception.hpp>
#include <catch2/matchers/catch_matchers_floating_point.hpp>
#include <catch2/matchers/catch_matchers_predicate.hpp>
#include <catch2/matchers/catch_matchers_string.hpp>
#include <catch2/matchers/catch_matchers_templated.hpp>
#include <catch2/matchers/catch_matchers_vector.hpp>

#endif
