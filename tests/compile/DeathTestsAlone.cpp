// A test file with every death check and only the death checks' header included: it must compile.
#include <signal.h>

#include <zuvunittesting/DeathTests.h>

namespace {

[[noreturn]] void Die() {
    __builtin_trap();
}

}  // namespace

void EveryDeathCheck() {
    ZUV_CHECK_DEATH(Die(), "");
    ZUV_CHECK_EXIT(Die(), zuvunittesting::KilledBy(SIGILL), "") << "message " << 1;
    ZUV_REQUIRE_DEATH(Die(), "x");
    ZUV_REQUIRE_EXIT(Die(), zuvunittesting::ExitedWith(3), "y");
    if (true)
        ZUV_CHECK_DEATH(Die(), "");
    else
        ZUV_CHECK_DEATH(Die(), "");
}
