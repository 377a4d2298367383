// The console commands "test.list" and "test.run", their factories and texts.
#ifndef ZUVUNITTESTING_SRC_COMMANDS_COMMANDS_H
#define ZUVUNITTESTING_SRC_COMMANDS_COMMANDS_H

#include <zuvcore/Console.h>
#include <zuvcore/UTF16String.h>

namespace zuvunittesting {
namespace commands {
namespace test {

// The commands' names and help texts, built when the library is loaded.
extern const zuvcore::UTF16String kListName;
extern const zuvcore::UTF16String kListHelp;
extern const zuvcore::UTF16String kRunName;
extern const zuvcore::UTF16String kRunHelp;

// "test.list <path>": lists the tests under the path on the console's stream.
class List : public zuvcore::console::Command {
public:
    List(const zuvcore::UTF16String& name, const zuvcore::UTF16String& helpText);
    ~List() override;
    void Execute(const zuvcore::UTF16String& arguments, zuvcore::UTF16OutputStream& out) override;
};

// "test.run <path>": runs the tests under the path on the console's stream.
class Run : public zuvcore::console::Command {
public:
    Run(const zuvcore::UTF16String& name, const zuvcore::UTF16String& helpText);
    ~Run() override;
    void Execute(const zuvcore::UTF16String& arguments, zuvcore::UTF16OutputStream& out) override;
};

// Factories for the command registry: a new command with the given name and help text, owned by the
// caller.
zuvcore::console::Command* CreateList(const zuvcore::UTF16String& name, const zuvcore::UTF16String& helpText);
zuvcore::console::Command* CreateRun(const zuvcore::UTF16String& name, const zuvcore::UTF16String& helpText);

// Registers a command of the library; when the name is taken already, says so on standard error
// ("zuvunittesting: the console command "<name>" is taken already; the library's own is not
// registered") and leaves the other command in place.
void RegisterOrReport(const zuvcore::UTF16String& name, const zuvcore::UTF16String& helpText,
                      zuvcore::console::CommandFactory factory);

}  // namespace test
}  // namespace commands
}  // namespace zuvunittesting

#endif
