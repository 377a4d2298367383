// Catch2 3's header of MatcherGenericBase, for matchers whose match is a template.
#ifndef ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_MATCHERS_CATCH_MATCHERS_TEMPLATED_HPP
#define ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_MATCHERS_CATCH_MATCHERS_TEMPLATED_HPP

#include <catch2/matchers/catch_matchers.hpp>

#endif
