// The core library's string types declared, for a header that takes them by reference or pointer
// only: the same types as UTF16String.h's, without the standard <string> that defines them.
#ifndef ZUVCORE_UTF16STRINGFWD_H
#define ZUVCORE_UTF16STRINGFWD_H

// Declares std::basic_string and std::char_traits (libstdc++ and libc++ declare them there).
#include <iosfwd>

#include "zuvcore/SmallBlockAllocator.h"

namespace zuvcore {

// One UTF-16 code unit.
using UTF16Char = char16_t;

// Text of UTF-16 code units; compare() orders code unit by code unit by numeric value. Complete where
// a file includes UTF16String.h.
using UTF16String =
    std::basic_string<UTF16Char, std::char_traits<UTF16Char>, utility::SmallBlockAllocator::STLAllocator<UTF16Char>>;

// Byte text, holding UTF-8 where the core library converts text.
using UTF8String = std::basic_string<char, std::char_traits<char>, utility::SmallBlockAllocator::STLAllocator<char>>;

}  // namespace zuvcore

#endif
