// Misuse: a typed test with an empty list of types.
#include <zuvunittesting/Testing.h>

ZUV_TEST_TYPES(Misuse, NoTypes, T, ) {}
