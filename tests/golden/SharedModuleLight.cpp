// The module that shares a suite with the helpers' module, built on the light test header.
#include <zuvunittesting/TestMacros.h>

// Testing.h, included by the source below, stays out.
#define ZUVUNITTESTING_TESTING_H

#include "SharedModule.cpp"
