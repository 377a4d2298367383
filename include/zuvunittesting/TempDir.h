// A folder of the tests' own for the files they write, inside or outside a distributed test runner.
#ifndef ZUVUNITTESTING_TEMPDIR_H
#define ZUVUNITTESTING_TEMPDIR_H

#include <string>

#include <zuvunittesting/Export.h>

namespace zuvunittesting {

// A folder for the tests of this process to write in: $TEST_TMPDIR when that is set to an existing
// folder (a distributed test runner's folder for the test, which the runner cleans), else a folder made
// on the first call under $TMPDIR (or /tmp), "zuvunittesting-XXXXXX", private to the user and removed
// with what it holds when the process ends normally. The path ends in "/". The same path on every
// call. Throws std::runtime_error when no folder can be made.
ZUVUNITTESTING_API std::string TempDir();

}  // namespace zuvunittesting

#endif
