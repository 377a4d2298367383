// What the console reads of a module's ELF file: whether it is complete, and the symbols that decide
// whether the system can unload it.
#ifndef ZUVCONSOLE_MODULES_MODULEELF_H
#define ZUVCONSOLE_MODULES_MODULEELF_H

#include <cstdint>
#include <string>
#include <vector>

namespace zuvconsole {

// The GNU unique symbols that a module defines; the C library never unloads such a module.
struct UniqueSymbols {
    bool any = false;
    // The first one in writable memory (its mangled name), empty when all are constants. A writable
    // one may hold an object with a destructor that a newer copy of the module would go on using.
    std::string writable;
};

enum class ElfState {
    kComplete,    // every header, segment and section lies inside the file
    kIncomplete,  // the file ends before them: still being written, or cut short
    kOther,       // not a 64-bit ELF file of this machine's byte order; the loader says why
};

// Checks the ELF file open at descriptor, size bytes long and not changing, and reads its unique
// symbols when it is complete. The file is read, never mapped.
ElfState CheckElf(int descriptor, std::uint64_t size, UniqueSymbols& unique);

// The value of the symbol name in the file's full symbol table (its offset from the load address
// for a shared library); false when the file has no such symbol or no symbol table (stripped).
bool FindSymbolValue(const std::string& file, const char* name, std::uint64_t& value);

// The libraries the file needs (DT_NEEDED) and its search path (DT_RUNPATH, else DT_RPATH), as
// written; empty when the file has no dynamic section.
struct Dependencies {
    std::vector<std::string> needed;
    std::string searchPath;
};
Dependencies ReadDependencies(const std::string& file);

}  // namespace zuvconsole

#endif
