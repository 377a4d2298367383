// A test executable called with GoogleTest's command line: lists or runs the tests as GoogleTest would.
#ifndef ZUVCONSOLE_EXECUTABLE_GOOGLETESTRUN_H
#define ZUVCONSOLE_EXECUTABLE_GOOGLETESTRUN_H

#include <string>
#include <vector>

namespace zuvconsole {

// Loads the modules (those given as arguments, then these), installs the registered tests and does
// what the --gtest_ arguments and the GTEST_* environment ask, with GoogleTest's output on standard
// output. The other arguments are the console's options that have a meaning beside GoogleTest's:
// --fail-fast, --isolate, --timeout, --report, --line-writes, --allow-empty and modules. Returns the exit status: 0
// when every test that ran passed (or after a listing), 1 when one failed, 2 for a usage error or a
// module that cannot be loaded, 130 after Ctrl-C.
int RunGoogleTest(int argc, char** argv, const std::vector<std::string>& modules);

}  // namespace zuvconsole

#endif
