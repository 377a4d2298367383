// Starts and stops the library 100 times around a module that is loaded and unloaded each time, and
// fails unless every cycle prints the same and leaves no more memory in use than the first.
//
// The module really is unloaded each time: its registrations are taken back when its static objects
// are destroyed, so the registry never keeps a factory whose code is gone, and the module registers
// its tests afresh when it is loaded again.
#include <dlfcn.h>

#include <cstdio>
#include <string>

#include <zuvcore/Console.h>
#include <zuvcore/UTF16Stream.h>
#include <zuvunittesting/Library.h>
#include <zuvunittesting/TestRegistry.h>

#include "FailingAllocator.h"
#include "TestSupport.h"

namespace {

constexpr int kCycles = 100;

const char* const kExpected =
    "Installed tests:\r\n"
    "----------------\r\n"
    "Closing.Passes\r\n"
    "Closing.Inner.RaisesError\r\n"
    "Closing.Inner.NeverRuns\r\n"
    "Cycle.Adds\r\n"
    "Cycle.FailsCheck\r\n"
    "\r\n"
    "Running tests:\r\n"
    "--------------\r\n"
    "Running: Closing.Passes\r\n"
    "Test: root.Closing.Passes\r\n"
    "Elapsed Time: <duration> clock ticks.   (<ms> ms)\r\n"
    "\r\n"
    "Running: Closing.Inner.RaisesError\r\n"
    "Test: root.Closing.Inner.RaisesError\r\n"
    "Elapsed Time: <duration> clock ticks.   (<ms> ms)\r\n"
    "class TestError!\r\n"
    "\r\n"
    "Test sequence terminated!\r\n"
    "\r\n"
    "Total Test Time: <duration> clock ticks.   (<ms> ms)\r\n"
    "\r\n"
    "Test Summary:\r\n"
    "    2 test(s) were run.\r\n"
    "    1 test(s) failed.\r\n"
    "    Failed tests:\r\n"
    "        root.Closing.Inner.RaisesError\r\n"
    "Running tests (Cycle):\r\n"
    "----------------------\r\n"
    "Running: Cycle.Adds\r\n"
    "Test: root.Cycle.Adds\r\n"
    "Elapsed Time: <duration> clock ticks.   (<ms> ms)\r\n"
    "\r\n"
    "Running: Cycle.FailsCheck\r\n"
    "Test: root.Cycle.FailsCheck\r\n"
    "Elapsed Time: <duration> clock ticks.   (<ms> ms)\r\n"
    "the second case of a cycle fails; file: tests/reliability/CycleModule.cpp; line: 38; function: "
    "Cycle.FailsCheck\r\n"
    "\r\n"
    "\r\n"
    "Total Test Time: <duration> clock ticks.   (<ms> ms)\r\n"
    "\r\n"
    "Test Summary:\r\n"
    "    2 test(s) were run.\r\n"
    "    1 test(s) failed.\r\n"
    "    Failed tests:\r\n"
    "        root.Cycle.FailsCheck\r\n";

// One cycle: load, start, install, list and run, stop, unload. Returns the output with its timings
// masked, or an empty text after reporting what went wrong.
std::string Cycle(const char* modulePath) {
    void* module = dlopen(modulePath, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        std::fprintf(stderr, "cannot load %s: %s\n", modulePath, dlerror());
        return std::string();
    }
    zuvunittesting::Initialize();
    zuvunittesting::TestRegistry::InstallRegisteredTests();
    std::string text;
    {
        zuvcore::oUTF16StringStream out;
        for (const char* line : {"test.list", "test.run", "test.run Cycle"}) {
            const zuvcore::UTF16String command = zuvtest::U(line);
            if (zuvcore::console::ExecuteCommandLine(command, out) != zuvcore::console::ExecuteResult::kExecuted) {
                std::fprintf(stderr, "\"%s\" did not execute\n", line);
            }
        }
        text = zuvtest::MaskTimings(zuvtest::Utf8(out.view()));
    }
    zuvunittesting::Terminate();
    if (dlclose(module) != 0) {
        std::fprintf(stderr, "cannot unload %s: %s\n", modulePath, dlerror());
        return std::string();
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s MODULE\n", argv[0]);
        return 2;
    }
    const std::string first = Cycle(argv[1]);
    if (first != kExpected) {
        std::fprintf(stderr, "cycle 1 printed:\n%s\nexpected:\n%s\n", first.c_str(), kExpected);
        return 1;
    }
    // Whatever the first cycle made once and keeps (the registry, constant texts) is in use from here on.
    const long liveAfterFirst = zuvtest::allocation::LiveBlocks();
    for (int cycle = 2; cycle <= kCycles; ++cycle) {
        {
            const std::string text = Cycle(argv[1]);
            if (text != first) {
                std::fprintf(stderr, "cycle %d printed:\n%s\nunlike cycle 1:\n%s\n", cycle, text.c_str(),
                             first.c_str());
                return 1;
            }
        }
        const long live = zuvtest::allocation::LiveBlocks();
        if (live != liveAfterFirst) {
            std::fprintf(stderr, "cycle %d left %ld blocks in use, cycle 1 left %ld\n", cycle, live, liveAfterFirst);
            return 1;
        }
    }
    std::printf("%d cycles, each with the same output; %ld blocks in use after the first and after the last\n", kCycles,
                liveAfterFirst);
    return 0;
}
