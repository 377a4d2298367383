// The helpers' module of the golden transcripts built on the light test header: the same source,
// its Testing.h replaced by TestMacros.h and the few headers that its hand-written case and its trace
// lines need, so that its transcripts show the light header's output to be the same, byte for byte.
#include <zuvcore/TextConversion.h>
#include <zuvunittesting/LineEnd.h>
#include <zuvunittesting/TestFailure.h>
#include <zuvunittesting/TestMacros.h>
#include <zuvunittesting/TestTree.h>

// Testing.h, included by the source below, stays out.
#define ZUVUNITTESTING_TESTING_H

#include "HelpersModule.cpp"
