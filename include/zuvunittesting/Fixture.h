// Tests with a fixture (FixtureCases.h), with the registration's classes (Registration.h).
// IWYU pragma: private, include <zuvunittesting/Testing.h>
#ifndef ZUVUNITTESTING_FIXTURE_H
#define ZUVUNITTESTING_FIXTURE_H

#include <type_traits>
#include <utility>

#include <zuvunittesting/FixtureCases.h>
#include <zuvunittesting/Registration.h>

#endif
