// The test executable's main: every test run by the console inside it, or GoogleTest's command line.
#include <string>
#include <vector>

#include "executable/GoogleTestFlags.h"
#include "executable/GoogleTestRun.h"
#include "invocation/Options.h"
#include "protocol/TestProtocol.h"
#include "session/ConsoleSession.h"

// console/main.cpp, built into this program under this name.
int ZuvConsoleMain(int argc, char** argv);

// The modules that zuvunittesting_add_test_executable built into the program's list, ended by a null; a
// program made without it (zuvunittesting::main in another build system) loads none of its own.
extern "C" __attribute__((weak)) const char* const zuvunittesting_executable_modules[] = {nullptr};

int main(int argc, char** argv) {
    std::vector<std::string> modules;
    for (const char* const* module = zuvunittesting_executable_modules; *module != nullptr; ++module) {
        modules.push_back(*module);
    }
    if (zuvconsole::IsGoogleTestCall(argc, argv)) {
        return zuvconsole::RunGoogleTest(argc, argv, modules);
    }
    // The console's options as they are, the program's own modules after those given; without a
    // command the program runs every test.
    std::vector<std::string> arguments(argv, argv + argc);
    arguments.insert(arguments.end(), modules.begin(), modules.end());
    std::vector<const char*> probeArguments;
    for (const std::string& argument : arguments) {
        probeArguments.push_back(argument.c_str());
    }
    zuvconsole::Options probe;
    if (const int parsed =
            zuvconsole::ParseOptions(static_cast<int>(probeArguments.size()), probeArguments.data(), probe);
        parsed >= 0) {
        // The console's main is not reached: Bazel's runner learns of the usage error here.
        if (parsed == zuvconsole::kExitError) {
            zuvconsole::ReportInfrastructureFailure("usage error: the command line is not valid (see the log)");
        }
        return parsed;
    }
    if (!probe.haveCommands) {
        arguments.insert(arguments.begin() + 1, {"-c", "test.run"});
    }
    std::vector<char*> pointers;
    for (std::string& argument : arguments) {
        pointers.push_back(argument.data());
    }
    pointers.push_back(nullptr);
    return ZuvConsoleMain(static_cast<int>(arguments.size()), pointers.data());
}
