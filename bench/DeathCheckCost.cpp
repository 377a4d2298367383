// The cost of a death check: a test module whose one test runs 100 of them (each a fork, a statement
// that writes a line and aborts, a wait), and one whose test runs 100 plain checks, to time against it.
//     zuvconsole -c "test.run DeathCost.HundredDeathChecks" libzuv_death_cost.so
#include <cstdio>
#include <cstdlib>

#include <zuvunittesting/DeathTests.h>
#include <zuvunittesting/TestMacros.h>

namespace {

[[noreturn]] void Abort() {
    std::fputs("fatal: the index is broken\n", stderr);
    std::abort();
}

// Out of line, so that the checks are not folded away.
__attribute__((noinline)) int Three() {
    return 3;
}

}  // namespace

ZUV_TEST(DeathCost, HundredDeathChecks) {
    for (int round = 0; round < 100; ++round) {
        ZUV_CHECK_DEATH(Abort(), "index is broken");
    }
}

ZUV_TEST(DeathCost, HundredPlainChecks) {
    for (int round = 0; round < 100; ++round) {
        ZUV_CHECK_EQUAL(Three(), 3);
    }
}
