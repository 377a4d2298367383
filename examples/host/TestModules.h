// The test modules of the service: loaded at start, loaded and unloaded on request while it serves.
#ifndef KVHOST_TESTMODULES_H
#define KVHOST_TESTMODULES_H

#include <string>
#include <utility>
#include <vector>

namespace kvhost {

// Loads shared libraries with dlopen and unloads them, last first, when destroyed. The library's tests
// carry the modules' code: zuvunittesting::Terminate must have run before this object goes.
class TestModules {
public:
    TestModules() = default;
    TestModules(const TestModules&) = delete;
    TestModules& operator=(const TestModules&) = delete;
    ~TestModules();

    // Loads the module at path, which runs its static initialisers (its tests register themselves).
    // Returns false and sets error to a message naming the file and the loader's reason on failure.
    bool Load(const std::string& path, std::string& error);

    // While the library runs, between console lines: Load, then every test leaves the tree and the
    // registered ones are installed afresh, so that suites the module shares with others get its cases
    // too. Returns false, changing nothing, when the module cannot be loaded. Throws std::bad_alloc.
    bool LoadAndInstall(const std::string& path, std::string& error);

    // While the library runs, between console lines: every test leaves the tree, the module loaded from
    // path (as given to Load) is unloaded, and the other modules' tests are installed afresh. Returns
    // false and sets error when no module was loaded from path. Throws std::bad_alloc.
    bool UnloadAndInstall(const std::string& path, std::string& error);

private:
    // Each module's path as given, and its handle.
    std::vector<std::pair<std::string, void*>> modules_;
};

}  // namespace kvhost

#endif
