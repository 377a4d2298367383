// Loading and unloading of test modules (shared libraries).
#include "ModuleLoader.h"

#include <dlfcn.h>

namespace zuvconsole {

ModuleLoader::~ModuleLoader() {
    for (auto it = handles_.rbegin(); it != handles_.rend(); ++it) {
        dlclose(*it);
    }
}

bool ModuleLoader::Load(const std::string& path, std::string& error) {
    // A bare file name would make the loader search the library path instead of the current folder.
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        error = "cannot load module \"" + path + "\": " + (reason != nullptr ? reason : "unknown reason");
        return false;
    }
    handles_.push_back(handle);
    return true;
}

}  // namespace zuvconsole
