// Loading and unloading of test modules (shared libraries).
#include "modules/ModuleLoader.h"

#include <dlfcn.h>

namespace zuvconsole {

namespace {

// A bare file name would make the loader search the library path instead of the current folder.
std::string FileOf(const std::string& path) {
    return path.find('/') == std::string::npos ? "./" + path : path;
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

ModuleLoader::~ModuleLoader() {
    for (auto it = modules_.rbegin(); it != modules_.rend(); ++it) {
        dlclose(it->handle);
    }
}

void* ModuleLoader::Open(const std::string& path, std::string& error) {
    void* handle = dlopen(FileOf(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        error = "cannot load module \"" + path + "\": " + (reason != nullptr ? reason : "unknown reason");
    }
    return handle;
}

bool ModuleLoader::Close(const Module& module, std::string& error) {
    dlclose(module.handle);
    // A module that the system keeps (marked to stay loaded, or held by another handle) would come
    // back with its old code.
    void* still = dlopen(FileOf(module.path).c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (still != nullptr) {
        dlclose(still);
        error = "module \"" + module.path + "\" stays in memory after unloading, so its code cannot be loaded afresh";
        return false;
    }
    return true;
}

bool ModuleLoader::Load(const std::string& path, std::string& error) {
    void* handle = Open(path, error);
    if (handle == nullptr) {
        return false;
    }
    modules_.push_back(Module{path, handle});
    return true;
}

std::vector<std::string> ModuleLoader::Paths() const {
    std::vector<std::string> paths;
    for (const Module& module : modules_) {
        paths.push_back(module.path);
    }
    return paths;
}

long ModuleLoader::Find(const std::string& nameOrPath) const {
    for (std::size_t i = 0; i < modules_.size(); ++i) {
        if (modules_[i].path == nameOrPath || NameOf(modules_[i].path) == nameOrPath) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

bool ModuleLoader::Unload(std::size_t index, std::string& error) {
    const Module module = modules_.at(index);
    modules_.erase(modules_.begin() + static_cast<long>(index));
    return Close(module, error);
}

bool ModuleLoader::Reload(std::size_t index, std::string& error) {
    Module& module = modules_.at(index);
    if (!Close(module, error)) {
        modules_.erase(modules_.begin() + static_cast<long>(index));
        return false;
    }
    module.handle = Open(module.path, error);
    if (module.handle == nullptr) {
        modules_.erase(modules_.begin() + static_cast<long>(index));
        return false;
    }
    return true;
}

}  // namespace zuvconsole
