// The console commands that select by filter and build on the last run: test.filter, test.find,
// test.rerun, test.repeat, test.slowest, test.report.
#ifndef ZUVUNITTESTING_SRC_COMMANDS_RESULTCOMMANDS_H
#define ZUVUNITTESTING_SRC_COMMANDS_RESULTCOMMANDS_H

#include <zuvcore/Console.h>
#include <zuvcore/UTF16String.h>

namespace zuvunittesting {
namespace commands {
namespace test {

// Registers the commands with the console, after test.run and test.list; a name that is taken is
// left to its owner, and said so on standard error.
void RegisterResultCommands();
// Unregisters them, before the driver goes.
void UnregisterResultCommands();

}  // namespace test
}  // namespace commands
}  // namespace zuvunittesting

#endif
