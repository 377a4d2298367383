// The main of the real Catch2 2 for the files that bring none of their own.
#define CATCH_CONFIG_MAIN
#include <catch2/catch.hpp>
