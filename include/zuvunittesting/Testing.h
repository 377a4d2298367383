// TestMacros.h's macros with the library's classes behind them, for a test file that also uses the
// registry, the tree, ValueText() or the trace stream's LineEnd and Utf8. Its parts (private; include
// this header, not them): checks, registration, fixtures, rows and types, UTF-8 trace text. Pulls in
// no Boost and no streams of the standard library; TestContext.h adds the context's members.
#ifndef ZUVUNITTESTING_TESTING_H
#define ZUVUNITTESTING_TESTING_H

#include <zuvunittesting/Check.h>
#include <zuvunittesting/Fixture.h>
#include <zuvunittesting/LineEnd.h>
#include <zuvunittesting/Parameterized.h>
#include <zuvunittesting/Registration.h>
#include <zuvunittesting/Utf8Text.h>

#endif
