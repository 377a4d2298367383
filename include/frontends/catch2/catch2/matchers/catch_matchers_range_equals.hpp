// Catch2 3's header of the range matchers, here with the vector ones.
#ifndef ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_MATCHERS_CATCH_MATCHERS_RANGE_EQUALS_HPP
#define ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_MATCHERS_CATCH_MATCHERS_RANGE_EQUALS_HPP

#include <catch2/matchers/catch_matchers_vector.hpp>

#endif
