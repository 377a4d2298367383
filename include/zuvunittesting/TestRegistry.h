// The process-wide registry of named test factories.
#ifndef ZUVUNITTESTING_TESTREGISTRY_H
#define ZUVUNITTESTING_TESTREGISTRY_H

#include <zuvcore/UTF16String.h>

#include <zuvunittesting/Export.h>
#include <zuvunittesting/TestTree.h>

namespace zuvunittesting {

// Makes a new test node (a case or a whole suite) that belongs to no suite yet.
using TestFactory = Test* (*)();

namespace TestRegistry {

// Registers factory under name. A name registered before keeps its first factory; the later one is
// dropped silently. Neither calls the factory nor needs the driver. Throws std::bad_alloc, leaving
// the registry unchanged.
ZUVUNITTESTING_API void RegisterTest(const UTF16String& name, TestFactory factory);

// Creates every registered test not yet installed and hangs it under the driver's root suite, in
// ascending order of the names; creates the driver if needed. An exception of a factory leaves the
// earlier entries installed and the later ones not.
ZUVUNITTESTING_API void InstallRegisteredTests();

// Removes the entry of name if it holds factory; otherwise does nothing. A module calls it when it is
// unloaded, so that no later installation calls a factory whose code is gone. Its tests must have
// left the tree first (TestDriver::Terminate), since their code goes with the module too.
ZUVUNITTESTING_API void UnregisterTest(const UTF16String& name, TestFactory factory) noexcept;

}  // namespace TestRegistry
}  // namespace zuvunittesting

#endif
