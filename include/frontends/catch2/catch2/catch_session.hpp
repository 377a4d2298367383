// Catch2 3's Session header: a file's own main calls Session().run(...), which does nothing in a module.
#ifndef ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_CATCH_SESSION_HPP
#define ZUVUNITTESTING_FRONTENDS_CATCH2_CATCH2_CATCH_SESSION_HPP

#include <catch2/catch_test_macros.hpp>

#endif
