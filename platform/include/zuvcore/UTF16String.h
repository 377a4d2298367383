// The core library's string types, complete: UTF-16 text and UTF-8 byte text.
#ifndef ZUVCORE_UTF16STRING_H
#define ZUVCORE_UTF16STRING_H

#include <string>

// UTF16Char, UTF16String and UTF8String: declared there, defined here by <string>.
#include "zuvcore/UTF16StringFwd.h"

#endif
