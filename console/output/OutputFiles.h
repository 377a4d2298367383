// Whole reads and writes of a descriptor, with async-signal-safe calls only, for the gathered output.
#ifndef ZUVCONSOLE_OUTPUTFILES_H
#define ZUVCONSOLE_OUTPUTFILES_H

#include <sys/types.h>

#include <cstddef>

namespace zuvconsole {

// Writes all count bytes at the file offset, retrying after EINTR and partial writes; false on an
// error or a descriptor that takes nothing.
bool WriteAll(int descriptor, const char* bytes, std::size_t count) noexcept;
// The same at offset at, leaving the file offset as it is.
bool PwriteAll(int descriptor, const char* bytes, std::size_t count, off_t at) noexcept;
// Reads all count bytes from offset at; false on an error or the end of the file first.
bool PreadAll(int descriptor, char* bytes, std::size_t count, off_t at) noexcept;

}  // namespace zuvconsole

#endif
