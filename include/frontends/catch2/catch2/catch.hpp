// Catch2 2's single header, on this library: a Catch2 2 test file builds as a test module.
// CATCH_CONFIG_MAIN, CATCH_CONFIG_RUNNER and a main of the file's own are accepted and do nothing
// in a module: the host runs the tests.
#ifndef ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_CATCH_HPP
#define ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_CATCH_HPP

#include <catch2/catch_all.hpp>

// Catch2 2 offers Approx outside its namespace too.
using Catch::Approx;

#define CATCH_VERSION_MAJOR 2
#define CATCH_VERSION_MINOR 13
#define CATCH_VERSION_PATCH 10

#endif
