// What a test file includes: checks, registration, fixtures, rows and types, UTF-8 trace text. Pulls
// in no Boost and no streams of the standard library; TestContext.h adds the context's members.
#ifndef ZUVUNITTESTING_TESTING_H
#define ZUVUNITTESTING_TESTING_H

#include <zuvunittesting/Check.h>
#include <zuvunittesting/Fixture.h>
#include <zuvunittesting/LineEnd.h>
#include <zuvunittesting/Parameterized.h>
#include <zuvunittesting/Registration.h>
#include <zuvunittesting/Sections.h>
#include <zuvunittesting/Utf8Text.h>

#endif
