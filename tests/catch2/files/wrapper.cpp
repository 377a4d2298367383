// A file that includes a wrapper header of its own and defines its own main, as under Catch2's
// CATCH_CONFIG_RUNNER.
#define CATCH_CONFIG_RUNNER
#include "my_catch.hpp"

MY_CASE("the wrapper's macros work") {
    MY_CHECK_EQUAL(2 + 2, 4);
    MY_CHECK_EQUAL(2 + 2, 5);
}

int main(int argc, char* argv[]) {
    return Catch::Session().run(argc, argv);
}
