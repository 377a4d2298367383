// doctest's header as reached with #include "doctest.h": the same as <doctest/doctest.h>.
#ifndef ZUVUNITTESTING_FRONTENDS_DOCTEST_DOCTEST_H
#define ZUVUNITTESTING_FRONTENDS_DOCTEST_DOCTEST_H

#include <doctest/doctest.h>

#endif
