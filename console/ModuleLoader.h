// Loading and unloading of test modules (shared libraries).
#ifndef ZUVCONSOLE_MODULELOADER_H
#define ZUVCONSOLE_MODULELOADER_H

#include <string>
#include <vector>

namespace zuvconsole {

// Keeps the modules it loaded and unloads them, last first, when destroyed.
class ModuleLoader {
public:
    ModuleLoader() = default;
    ModuleLoader(const ModuleLoader&) = delete;
    ModuleLoader& operator=(const ModuleLoader&) = delete;
    ~ModuleLoader();

    // Loads the module at path, which runs its static initialisers. Returns false and sets error to a
    // message naming the file and the loader's reason when it cannot be loaded.
    bool Load(const std::string& path, std::string& error);

private:
    std::vector<void*> handles_;
};

}  // namespace zuvconsole

#endif
