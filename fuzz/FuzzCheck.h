// The check of the fuzz targets: a broken expectation prints itself and aborts, which the fuzzer reports.
#ifndef ZUVUNITTESTING_FUZZ_FUZZCHECK_H
#define ZUVUNITTESTING_FUZZ_FUZZCHECK_H

#include <cstdio>
#include <cstdlib>

#define ZUVUNITTESTING_FUZZ_CHECK(condition)                                                         \
    do {                                                                                             \
        if (!(condition)) {                                                                          \
            std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            std::abort();                                                                            \
        }                                                                                            \
    } while (false)

#endif
