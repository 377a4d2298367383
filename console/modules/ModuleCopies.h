// The console's private copies of module files, in a temporary folder of its own, so that a module
// file rewritten in place never changes the pages that the loaded module runs from.
#ifndef ZUVCONSOLE_MODULES_MODULECOPIES_H
#define ZUVCONSOLE_MODULES_MODULECOPIES_H

#include <sys/types.h>

#include <string>

#include "modules/ModuleElf.h"

namespace zuvconsole {

// The copy of one module file, made by ModuleCopies::Copy.
struct ModuleCopy {
    std::string file;  // the copy's path, a fresh name for every copy
    UniqueSymbols unique;
};

enum class CopyOutcome {
    kCopied,
    kIncomplete,  // the file is not a complete module yet, or changed while it was copied
    kFailed,
};

// Makes the copies and removes them. The folder is made at the first copy; the destructor removes
// what is left of it, in the process that made it only (a child forked to run a test leaves it).
class ModuleCopies {
public:
    ModuleCopies() = default;
    ModuleCopies(const ModuleCopies&) = delete;
    ModuleCopies& operator=(const ModuleCopies&) = delete;
    ~ModuleCopies();

    // Copies the module file at path (as the user gave it; messages name it so) and checks the copy.
    // Sets error to the reason when the outcome is not kCopied; no copy is left then.
    CopyOutcome Copy(const std::string& path, ModuleCopy& copy, std::string& error);
    // Removes a copy made by Copy.
    void Remove(const ModuleCopy& copy) noexcept;

private:
    bool MakeFolder(std::string& error);

    std::string folder_;
    pid_t owner_ = 0;
    unsigned long count_ = 0;
};

}  // namespace zuvconsole

#endif
