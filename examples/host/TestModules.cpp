// The test modules of the service: loaded at start, loaded and unloaded on request while it serves.
#include "TestModules.h"

#include <dlfcn.h>

#include <zuvunittesting/TestDriver.h>
#include <zuvunittesting/TestRegistry.h>

namespace kvhost {

namespace {

// The tree is rebuilt from the registry as a whole: a module's cases may join suites of other modules.
void ReinstallTests() {
    zuvunittesting::TestDriver::Instance()->ClearTree();
    zuvunittesting::TestRegistry::InstallRegisteredTests();
}

}  // namespace

TestModules::~TestModules() {
    for (auto it = modules_.rbegin(); it != modules_.rend(); ++it) {
        dlclose(it->second);
    }
}

bool TestModules::Load(const std::string& path, std::string& error) {
    // A bare file name would make the loader search the library path instead of the current folder.
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    // Room first, so that a module once loaded is always kept for its unloading.
    modules_.reserve(modules_.size() + 1);
    std::string name = path;
    // RTLD_LOCAL: two modules may define the same internal names without meeting each other.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        error = "cannot load module \"" + path + "\": " + (reason != nullptr ? reason : "unknown reason");
        return false;
    }
    modules_.emplace_back(std::move(name), handle);
    return true;
}

bool TestModules::LoadAndInstall(const std::string& path, std::string& error) {
    if (!Load(path, error)) {
        return false;
    }
    ReinstallTests();
    return true;
}

bool TestModules::UnloadAndInstall(const std::string& path, std::string& error) {
    for (auto it = modules_.begin(); it != modules_.end(); ++it) {
        if (it->first == path) {
            // The module's nodes leave the tree before its code leaves the process.
            zuvunittesting::TestDriver::Instance()->ClearTree();
            dlclose(it->second);
            modules_.erase(it);
            zuvunittesting::TestRegistry::InstallRegisteredTests();
            return true;
        }
    }
    error = "no module \"" + path + "\" is loaded";
    return false;
}

}  // namespace kvhost
