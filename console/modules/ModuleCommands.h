// The console's module commands: module.list, module.load, module.unload, module.reload.
#ifndef ZUVCONSOLE_MODULES_MODULECOMMANDS_H
#define ZUVCONSOLE_MODULES_MODULECOMMANDS_H

#include <cstddef>
#include <string>
#include <vector>

#include "modules/ModuleLoader.h"

namespace zuvconsole {

// Registers the module commands on the loader (not owned; it outlives the registration) for as long
// as the object lives. Every change of the modules takes the tests out of the tree before a module's
// code goes and installs the registered tests afresh afterwards, so that no node or factory of an
// unloaded module is ever used and the other modules' tests stay as they were. Errors (a file that
// cannot be loaded, an unknown module) raise std::runtime_error with a message for the user, and the
// console goes on with the modules that are loaded. Warnings (a module without tests, a file loaded
// again, a test path that two modules define) go to standard error and change no status.
class ModuleCommands {
public:
    explicit ModuleCommands(ModuleLoader& loader);
    ModuleCommands(const ModuleCommands&) = delete;
    ModuleCommands& operator=(const ModuleCommands&) = delete;
    ~ModuleCommands();
};

// Reloads module index of the loader as module.reload does: the tests out of the tree, the module
// loaded again from its file, the registered tests installed afresh. On another outcome than
// kLoaded error says why; see ModuleLoader::Reload for what is loaded then.
LoadOutcome ReloadModule(ModuleLoader& loader, std::size_t index, std::string& error);
// Loads the module at path as module.load does, with the registered tests installed afresh and the
// warnings about its tests on standard error. On another outcome than kLoaded error says why (for
// kDuplicate, a warning on standard error has said so).
LoadOutcome LoadModule(ModuleLoader& loader, const std::string& path, std::string& error);
// Loads the modules given at start, in order, with a warning on standard error for a file given
// twice (loaded once), a module that defines no tests and a test path that two modules define.
// Returns false and sets error when one cannot be loaded. The registered tests are installed.
bool LoadModules(ModuleLoader& loader, const std::vector<std::string>& paths, std::string& error);

}  // namespace zuvconsole

#endif
