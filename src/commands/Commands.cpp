// The console commands "test.list" and "test.run": each points the driver at the console's stream.
#include "commands/Commands.h"

#include <cstdio>
#include <string>

#include <zuvcore/TextConversion.h>
#include <zuvunittesting/TestDriver.h>

namespace zuvunittesting {
namespace commands {
namespace test {

using zuvcore::utility::AsciiToUTF16;

const zuvcore::UTF16String kListName = AsciiToUTF16("test.list", 9);
const zuvcore::UTF16String kListHelp =
    AsciiToUTF16("test.list <test path> - lists all registered tests starting at the specified path.", 82);
const zuvcore::UTF16String kRunName = AsciiToUTF16("test.run", 8);
const zuvcore::UTF16String kRunHelp =
    AsciiToUTF16("test.run <test path> - runs the test and all sub tests at the specified path.", 77);

List::List(const zuvcore::UTF16String& name, const zuvcore::UTF16String& helpText) : Command(name, helpText) {}

List::~List() = default;

void List::Execute(const zuvcore::UTF16String& arguments, zuvcore::UTF16OutputStream& out) {
    TestDriver* driver = TestDriver::Instance();
    // Set on every call: the console may hand each command another stream.
    driver->Context().SetTraceOut(out);
    driver->List(arguments);
}

Run::Run(const zuvcore::UTF16String& name, const zuvcore::UTF16String& helpText) : Command(name, helpText) {}

Run::~Run() = default;

void Run::Execute(const zuvcore::UTF16String& arguments, zuvcore::UTF16OutputStream& out) {
    TestDriver* driver = TestDriver::Instance();
    driver->Context().SetTraceOut(out);
    driver->Run(arguments);
}

void RegisterOrReport(const zuvcore::UTF16String& name, const zuvcore::UTF16String& helpText,
                      zuvcore::console::CommandFactory factory) {
    if (zuvcore::console::CommandRegistry::RegisterCommand(name, helpText, factory)) {
        return;
    }
    // The host sees standard error whatever console it runs; Initialize has no result to carry it.
    const zuvcore::UTF8String bytes = zuvcore::utility::UTF16to8(name, nullptr);
    std::string text = "zuvunittesting: the console command \"";
    text.append(bytes.data(), bytes.size());
    text += "\" is taken already; the library's own is not registered\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

zuvcore::console::Command* CreateList(const zuvcore::UTF16String& name, const zuvcore::UTF16String& helpText) {
    return new List(name, helpText);
}

zuvcore::console::Command* CreateRun(const zuvcore::UTF16String& name, const zuvcore::UTF16String& helpText) {
    return new Run(name, helpText);
}

}  // namespace test
}  // namespace commands
}  // namespace zuvunittesting
