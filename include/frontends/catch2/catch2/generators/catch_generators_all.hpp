// Every generator of the Catch2 front end.
#ifndef ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_GENERATORS_CATCH_GENERATORS_ALL_HPP
#define ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_GENERATORS_CATCH_GENERATORS_ALL_HPP

#include <catch2/generators/catch_generators.hpp>
#include <catch2/generators/catch_generators_adapters.hpp>
#include <catch2/generators/catch_generators_random.hpp>
#include <catch2/generators/catch_generators_range.hpp>

#endif
