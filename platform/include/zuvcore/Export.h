// Export macro of the core library's shared object.
#ifndef ZUVCORE_EXPORT_H
#define ZUVCORE_EXPORT_H

#ifndef ZUVCORE_API
#define ZUVCORE_API __attribute__((visibility("default")))
#endif

#endif
