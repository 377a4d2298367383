// The core library's string types: UTF-16 text and UTF-8 byte text.
#ifndef ZUVCORE_UTF16STRING_H
#define ZUVCORE_UTF16STRING_H

#include <string>

#include "zuvcore/SmallBlockAllocator.h"

namespace zuvcore {

// One UTF-16 code unit.
using UTF16Char = char16_t;

// Text of UTF-16 code units; compare() orders code unit by code unit by numeric value.
using UTF16String =
    std::basic_string<UTF16Char, std::char_traits<UTF16Char>, utility::SmallBlockAllocator::STLAllocator<UTF16Char>>;

// Byte text, holding UTF-8 where the core library converts text.
using UTF8String = std::basic_string<char, std::char_traits<char>, utility::SmallBlockAllocator::STLAllocator<char>>;

}  // namespace zuvcore

#endif
