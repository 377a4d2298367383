// zuvconsole --watch: runs the commands again whenever a module file is replaced.
#ifndef ZUVCONSOLE_MODULES_WATCH_H
#define ZUVCONSOLE_MODULES_WATCH_H

#include <functional>

#include "modules/ModuleLoader.h"

namespace zuvconsole {

// Waits for the loaded modules' files to be replaced (written anew and closed, or renamed into place,
// as linkers do), and for each change reloads that module and calls round(), after one line on
// standard error naming the changed module. Changes that come together (within a quarter second) make
// one round. A round runs only when every changed module has loaded: otherwise a line says which did
// not (a file that is not a complete module yet is tried again at its next change). Returns when Ctrl-C is pressed
// while it waits, or when round() returns false; false when the files cannot be watched (the reason on standard error).
bool WatchModules(ModuleLoader& loader, const std::function<bool()>& round);

}  // namespace zuvconsole

#endif
