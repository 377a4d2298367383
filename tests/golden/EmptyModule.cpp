// A module of the golden transcripts that defines no tests, as a module half written may be.
#include <zuvunittesting/Testing.h>

namespace {
int Unused() {
    return 0;
}
}  // namespace

int ZuvGoldenEmptyModule() {
    return Unused();
}
