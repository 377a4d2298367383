// The test modules that the service loads at start and unloads at exit.
#ifndef KVHOST_TESTMODULES_H
#define KVHOST_TESTMODULES_H

#include <string>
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

private:
    std::vector<void*> handles_;
};

}  // namespace kvhost

#endif
