// The library's start and stop inside its host: registering the console commands, destroying the driver.
#include <zuvunittesting/Library.h>

#include <zuvcore/Console.h>

#include <zuvunittesting/TestDriver.h>
#include "commands/Commands.h"
#include "commands/ResultCommands.h"

namespace zuvunittesting {

namespace {

// This platform has no per-thread attach/detach notifications to switch off.
__attribute__((constructor)) void OnLibraryLoad() {}

}  // namespace

void Initialize() {
    // A name that is taken already stays its owner's; the host is told.
    commands::test::RegisterOrReport(commands::test::kRunName, commands::test::kRunHelp, &commands::test::CreateRun);
    commands::test::RegisterOrReport(commands::test::kListName, commands::test::kListHelp, &commands::test::CreateList);
    commands::test::RegisterResultCommands();
}

void Terminate() {
    using zuvcore::console::CommandRegistry;
    // The returned commands are dropped at once, which deletes them.
    CommandRegistry::UnregisterCommand(commands::test::kRunName);
    CommandRegistry::UnregisterCommand(commands::test::kListName);
    commands::test::UnregisterResultCommands();
    // The commands are gone from the console before the tree they would walk.
    TestDriver::Terminate();
}

}  // namespace zuvunittesting
