// TestMacros.h's macros with the library's classes behind them, for a test file that also uses the
// registry, the tree, ValueText() or the trace stream's LineEnd and Utf8. Its parts: checks, fixtures,
// rows and types (Check.h, Fixture.h, Parameterized.h: private, include this header, not them), the
// registration (Registration.h) and trace text (LineEnd.h, Utf8Text.h, Trace.h). Pulls in no Boost
// and no streams of the standard library; TestContext.h adds the context's members.
#ifndef ZUVUNITTESTING_TESTING_H
#define ZUVUNITTESTING_TESTING_H

// LineEnd.h and Utf8Text.h only declare the stream; users of this header have always had it whole.
#include <zuvcore/UTF16Stream.h>

#include <zuvunittesting/Check.h>
#include <zuvunittesting/Fixture.h>
#include <zuvunittesting/LineEnd.h>
#include <zuvunittesting/Parameterized.h>
#include <zuvunittesting/Registration.h>
#include <zuvunittesting/Sections.h>
#include <zuvunittesting/TestTags.h>
#include <zuvunittesting/Trace.h>
#include <zuvunittesting/Utf8Text.h>

#endif
