// kvhost: a toy key-value service that hosts the test library and runs test modules while it serves.
//
//   kvhost [MODULE]...
//
// Loads each MODULE, starts the library, installs the modules' tests and serves requests from standard
// input until "quit" or the input's end (KeyValueService.h has the protocol); replies and the admin
// console's output go to standard output. Exit status: 0 after serving, 2 for a usage error, a module
// that cannot be loaded or tests that cannot be installed.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

#include <zuvcore/UTF16Stream.h>
#include <zuvunittesting/Library.h>
#include <zuvunittesting/TestRegistry.h>

#include "AdminConsole.h"
#include "KeyValueService.h"
#include "TestModules.h"

namespace {

const int kExitError = 2;

void Serve(zuvcore::UTF16OutputStream& adminOut, kvhost::TestModules& modules) {
    kvhost::AdminConsole admin(adminOut);
    kvhost::KeyValueService service(admin, modules, stdout);
    std::string request;
    while (std::getline(std::cin, request) && service.Handle(request)) {
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Test bodies may print through the C library too; line-buffered, their lines keep their place
    // among the service's replies and the console's lines, also in a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("usage: kvhost [MODULE]...\n");
            return 0;
        }
        if (argv[i][0] == '-') {
            std::fprintf(stderr, "kvhost: unknown option \"%s\"\nusage: kvhost [MODULE]...\n", argv[i]);
            return kExitError;
        }
    }

    // Declared before the library starts, so that the modules are unloaded only after it has stopped.
    kvhost::TestModules modules;
    for (int i = 1; i < argc; ++i) {
        std::string error;
        if (!modules.Load(argv[i], error)) {
            std::fprintf(stderr, "kvhost: %s\n", error.c_str());
            return kExitError;
        }
    }

    zuvcore::UTF16ConsoleStream adminOut(STDOUT_FILENO);
    try {
        zuvunittesting::Initialize();
        zuvunittesting::TestRegistry::InstallRegisteredTests();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kvhost: cannot install the tests: %s\n", error.what());
        zuvunittesting::Terminate();
        return kExitError;
    }
    Serve(adminOut, modules);
    // The tree holds the modules' code; it goes first, then the modules (when modules goes out of scope).
    zuvunittesting::Terminate();
    return 0;
}
