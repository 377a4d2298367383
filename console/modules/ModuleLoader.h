// Loading and unloading of test modules (shared libraries).
#ifndef ZUVCONSOLE_MODULELOADER_H
#define ZUVCONSOLE_MODULELOADER_H

#include <cstddef>
#include <string>
#include <vector>

namespace zuvconsole {

// Keeps the modules it loaded, in load order, and unloads them, last first, when destroyed. The
// tests of a module must be out of the tree before it is unloaded (TestDriver::ClearTree).
class ModuleLoader {
public:
    ModuleLoader() = default;
    ModuleLoader(const ModuleLoader&) = delete;
    ModuleLoader& operator=(const ModuleLoader&) = delete;
    ~ModuleLoader();

    // Loads the module at path, which runs its static initialisers. Returns false and sets error to a
    // message naming the file and the loader's reason when it cannot be loaded.
    bool Load(const std::string& path, std::string& error);

    // The paths of the loaded modules, as they were given, in load order.
    std::vector<std::string> Paths() const;
    // The index of the module given by its path as loaded or by its file name; -1 when none.
    long Find(const std::string& nameOrPath) const;
    // Unloads module index (its static destructors run and take its registrations back). Returns false
    // and sets error when the system keeps it in memory, so that loading it again would not give its
    // code afresh; it counts as unloaded all the same.
    bool Unload(std::size_t index, std::string& error);
    // Unloads module index and loads the file at its path again, which may have been rebuilt; the
    // module keeps its place in the load order. Returns false and sets error when the file cannot be
    // loaded; the module is then no longer loaded.
    bool Reload(std::size_t index, std::string& error);

private:
    struct Module {
        std::string path;
        void* handle;
    };
    // Opens the file; null and error set when it cannot be opened.
    static void* Open(const std::string& path, std::string& error);
    // Closes the handle; false and error set when the module stays in memory.
    static bool Close(const Module& module, std::string& error);

    std::vector<Module> modules_;
};

}  // namespace zuvconsole

#endif
