// The test modules that the service loads at start and unloads at exit.
#include "TestModules.h"

#include <dlfcn.h>

namespace kvhost {

TestModules::~TestModules() {
    for (auto it = handles_.rbegin(); it != handles_.rend(); ++it) {
        dlclose(*it);
    }
}

bool TestModules::Load(const std::string& path, std::string& error) {
    // A bare file name would make the loader search the library path instead of the current folder.
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    // Room first, so that a module once loaded is always kept for its unloading.
    handles_.reserve(handles_.size() + 1);
    // RTLD_LOCAL: two modules may define the same internal names without meeting each other.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        error = "cannot load module \"" + path + "\": " + (reason != nullptr ? reason : "unknown reason");
        return false;
    }
    handles_.push_back(handle);
    return true;
}

}  // namespace kvhost
