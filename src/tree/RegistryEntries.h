// The registry's part that stays inside the library.
#ifndef ZUVUNITTESTING_SRC_TREE_REGISTRYENTRIES_H
#define ZUVUNITTESTING_SRC_TREE_REGISTRYENTRIES_H

#include <zuvunittesting/TestRegistry.h>

namespace zuvunittesting {
namespace TestRegistry {

// Forgets the tests that the factories created, so that the next installation creates them again.
// The driver calls it when it destroys the tree that owned them.
void ForgetInstalledTests() noexcept;

// Creates the registry if it does not exist yet, so that it outlives the objects constructed after.
void PrepareRegistry();

// The name of the entry whose factory InstallRegisteredTests is calling, or null outside such a
// call: one factory registered under many names learns which test to build.
const UTF16String* InstallingName() noexcept;

}  // namespace TestRegistry
}  // namespace zuvunittesting

#endif
