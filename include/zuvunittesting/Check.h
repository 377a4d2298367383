// Check macros for test bodies (CheckMacros.h), with the helpers' texts of values (CheckSupport.h)
// and the TestFailure that a fatal check throws.
// IWYU pragma: private, include <zuvunittesting/Testing.h>
#ifndef ZUVUNITTESTING_CHECK_H
#define ZUVUNITTESTING_CHECK_H

#include <zuvunittesting/CheckMacros.h>
#include <zuvunittesting/CheckSupport.h>
#include <zuvunittesting/TestFailure.h>

#endif
