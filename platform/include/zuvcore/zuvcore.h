// The whole interface of the core library.
#ifndef ZUVCORE_ZUVCORE_H
#define ZUVCORE_ZUVCORE_H

#include "zuvcore/ArgumentPath.h"
#include "zuvcore/Config.h"
#include "zuvcore/Console.h"
#include "zuvcore/Debug.h"
#include "zuvcore/Export.h"
#include "zuvcore/SmallBlockAllocator.h"
#include "zuvcore/TextConversion.h"
#include "zuvcore/UTF16Stream.h"
#include "zuvcore/UTF16String.h"

#endif
