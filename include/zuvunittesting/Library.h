// Start and stop of the library inside its host: the console commands and the driver.
#ifndef ZUVUNITTESTING_LIBRARY_H
#define ZUVUNITTESTING_LIBRARY_H

#include <zuvunittesting/Export.h>

namespace zuvunittesting {

// Registers the console commands "test.run" and then "test.list".
ZUVUNITTESTING_API void Initialize();

// Unregisters "test.run" and then "test.list", then destroys the driver and its tree of tests.
ZUVUNITTESTING_API void Terminate();

}  // namespace zuvunittesting

#endif
