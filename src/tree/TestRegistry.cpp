// TestRegistry: named test factories, installed under the driver's root suite in name order.
#include "tree/RegistryEntries.h"

#include <map>
#include <utility>

#include <zuvunittesting/TestDriver.h>

namespace zuvunittesting {
namespace TestRegistry {

namespace {

// One registered test. The entry never owns its test: the root suite does once it is installed.
struct RegisteredTest {
    UTF16String name;
    TestFactory factory;
    Test* test;  // null until installed for the current driver
};

using Registry = std::map<UTF16String, RegisteredTest>;

// Created on first use, so that test modules can register from their own static initialisers.
Registry& GetRegistry() {
    static Registry registry;
    return registry;
}

const UTF16String* installingName = nullptr;

// Names the entry being installed for the length of its factory's call.
class InstallingScope {
public:
    explicit InstallingScope(const UTF16String& name) noexcept { installingName = &name; }
    InstallingScope(const InstallingScope&) = delete;
    InstallingScope& operator=(const InstallingScope&) = delete;
    ~InstallingScope() { installingName = nullptr; }
};

}  // namespace

void RegisterTest(const UTF16String& name, TestFactory factory) {
    RegisteredTest entry{name, factory, nullptr};
    UTF16String key(name);
    // emplace keeps an existing entry of the same name and discards the new one.
    GetRegistry().emplace(std::move(key), std::move(entry));
}

void InstallRegisteredTests() {
    TestDriver* driver = TestDriver::Instance();
    for (auto& keyAndEntry : GetRegistry()) {
        RegisteredTest& entry = keyAndEntry.second;
        if (entry.test != nullptr) {
            // Already in this driver's tree; adding it again would give the node two owners.
            continue;
        }
        {
            const InstallingScope scope(entry.name);
            entry.test = entry.factory();
        }
        try {
            driver->AddTest(entry.test);
        } catch (...) {
            // Nobody owns the node yet; keeping it would leak it and leave the entry claiming it.
            delete entry.test;
            entry.test = nullptr;
            throw;
        }
    }
}

void UnregisterTest(const UTF16String& name, TestFactory factory) noexcept {
    Registry& registry = GetRegistry();
    const auto entry = registry.find(name);
    // Another module may hold the name; only the registration that this factory made goes.
    if (entry != registry.end() && entry->second.factory == factory) {
        registry.erase(entry);
    }
}

void PrepareRegistry() {
    GetRegistry();
}

const UTF16String* InstallingName() noexcept {
    return installingName;
}

void ForgetInstalledTests() noexcept {
    for (auto& keyAndEntry : GetRegistry()) {
        keyAndEntry.second.test = nullptr;
    }
}

}  // namespace TestRegistry
}  // namespace zuvunittesting
