// Export macros of the unit-test library's shared object.
#ifndef ZUVUNITTESTING_EXPORT_H
#define ZUVUNITTESTING_EXPORT_H

#ifndef ZUVUNITTESTING_API
#define ZUVUNITTESTING_API __attribute__((visibility("default")))
#endif

// Marks a member of an exported class that stays inside the library.
#ifndef ZUVUNITTESTING_HIDDEN
#define ZUVUNITTESTING_HIDDEN __attribute__((visibility("hidden")))
#endif

#endif
