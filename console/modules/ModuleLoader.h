// Loading and unloading of test modules (shared libraries), each from a private copy of its file.
#ifndef ZUVCONSOLE_MODULES_MODULELOADER_H
#define ZUVCONSOLE_MODULES_MODULELOADER_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "modules/ModuleCopies.h"

namespace zuvconsole {

enum class LoadOutcome {
    kLoaded,
    kIncomplete,  // the file is not a complete module yet; nothing changed
    kDuplicate,   // the file is that of a module loaded already; nothing changed
    kFailed,      // the file cannot be loaded (the reason in the error)
};

// Keeps the modules it loaded, in load order, and unloads them, last first, when destroyed. Each
// module is loaded from a fresh private copy of its file (ModuleCopies), so that rewriting the file
// cannot touch the loaded code and every load gives the file's code afresh; the user sees only the
// paths as given. The tests of a module must be out of the tree before it is unloaded
// (TestDriver::ClearTree).
class ModuleLoader {
public:
    ModuleLoader() = default;
    ModuleLoader(const ModuleLoader&) = delete;
    ModuleLoader& operator=(const ModuleLoader&) = delete;
    ~ModuleLoader();

    // Loads the module at path, which runs its static initialisers. On any other outcome than kLoaded
    // error holds a message naming the file as given and the reason.
    LoadOutcome Load(const std::string& path, std::string& error);

    // The paths of the loaded modules, as they were given, in load order.
    std::vector<std::string> Paths() const;
    // The index of the module given by its path as loaded or by its file name; -1 when none.
    long Find(const std::string& nameOrPath) const;
    // Unloads module index (its static destructors run and take its registrations back). A module
    // that the system keeps in memory because it defines GNU unique symbols, all of them constants,
    // has its static destructors run all the same. Returns false and sets error when the module stays
    // in memory otherwise; it then stays loaded, with its registrations.
    bool Unload(std::size_t index, std::string& error);
    // Loads the file at module index's path afresh, which may have been rebuilt; the module keeps its
    // place in the load order. When the file is not a complete module yet, or the old module stays
    // in memory (see Unload), the module stays as it was and the outcome says so (kIncomplete,
    // kFailed). When the new file cannot be loaded the module is no longer loaded (kFailed).
    LoadOutcome Reload(std::size_t index, std::string& error);

private:
    struct Module {
        std::string path;
        std::string canonical;  // the real path of the file when it was loaded
        ModuleCopy copy;
        void* handle;
        std::uintptr_t base;  // the load address, for the module's DSO handle
        // Libraries found through $ORIGIN in the module's search path, opened from the original's
        // folder before the copy (whose $ORIGIN is the private folder); closed after it.
        std::vector<void*> beside;
    };
    // Opens a copy; false and error set when it cannot be opened.
    bool Open(Module& module, std::string& error);
    // Closes the module's handle; false and error set when the module stays in memory and loaded.
    bool Close(Module& module, std::string& error);
    static void OpenBeside(Module& module);
    static void CloseBeside(Module& module);

    ModuleCopies copies_;
    std::vector<Module> modules_;
};

}  // namespace zuvconsole

#endif
