// The console's module commands, each a change of the loaded modules between two installations.
#include "modules/ModuleCommands.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <zuvcore/ArgumentPath.h>
#include <zuvcore/Console.h>
#include <zuvcore/TextConversion.h>
#include <zuvunittesting/LineEnd.h>
#include <zuvunittesting/TestDriver.h>
#include <zuvunittesting/TestRegistry.h>

namespace zuvconsole {

namespace {

using zuvcore::UTF16OutputStream;
using zuvcore::UTF16String;

ModuleLoader* gLoader = nullptr;

UTF16String Text(const std::string& utf8) {
    return zuvcore::utility::UTF8to16(utf8.data(), utf8.size(), nullptr);
}

void WriteLine(UTF16OutputStream& out, const std::string& utf8) {
    out << Text(utf8) << zuvunittesting::LineEnd;
}

// Runs change between taking every test out of the tree and installing the registered tests again;
// the installation happens also when change throws, so the remaining modules' tests are back.
template <class Change>
void Rebuild(Change&& change) {
    zuvunittesting::TestDriver::Instance()->ClearTree();
    try {
        change();
    } catch (...) {
        zuvunittesting::TestRegistry::InstallRegisteredTests();
        throw;
    }
    zuvunittesting::TestRegistry::InstallRegisteredTests();
}

std::size_t FindModule(const char* command, const std::string& name) {
    const long index = gLoader->Find(name);
    if (index < 0) {
        throw std::runtime_error(std::string(command) + ": no loaded module \"" + name +
                                 "\" (module.list shows the loaded ones)");
    }
    return static_cast<std::size_t>(index);
}

void List(const UTF16String& arguments, UTF16OutputStream& out) {
    if (!arguments.empty()) {
        throw std::runtime_error("module.list takes no arguments (usage: module.list)");
    }
    const std::string heading = "Loaded modules:";
    WriteLine(out, heading);
    WriteLine(out, std::string(heading.size(), '-'));
    for (const std::string& path : gLoader->Paths()) {
        WriteLine(out, path);
    }
    out << zuvunittesting::LineEnd;
}

void Load(const UTF16String& arguments, UTF16OutputStream& out) {
    const std::string path = zuvcore::console::ArgumentPath(arguments, "module.load");
    if (path.empty()) {
        throw std::runtime_error("module.load needs the module's file (usage: module.load <path>)");
    }
    std::string error;
    Rebuild([&] {
        if (!gLoader->Load(path, error)) {
            throw std::runtime_error("module.load: " + error);
        }
    });
    WriteLine(out, "Loaded " + path);
}

void Unload(const UTF16String& arguments, UTF16OutputStream& out) {
    const std::size_t index = FindModule("module.unload", zuvcore::console::ArgumentPath(arguments, "module.unload"));
    const std::string path = gLoader->Paths()[index];
    std::string error;
    Rebuild([&] {
        if (!gLoader->Unload(index, error)) {
            throw std::runtime_error("module.unload: " + error);
        }
    });
    WriteLine(out, "Unloaded " + path);
}

void Reload(const UTF16String& arguments, UTF16OutputStream& out) {
    std::vector<std::size_t> indexes;
    if (arguments.empty()) {
        for (std::size_t i = 0; i < gLoader->Paths().size(); ++i) {
            indexes.push_back(i);
        }
    } else {
        indexes.push_back(FindModule("module.reload", zuvcore::console::ArgumentPath(arguments, "module.reload")));
    }
    const std::vector<std::string> paths = gLoader->Paths();
    std::vector<std::string> errors;
    Rebuild([&] {
        // From the last, so that a module that drops out leaves the earlier indexes as they were.
        for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) {
            std::string error;
            if (!gLoader->Reload(*it, error)) {
                errors.insert(errors.begin(), error);
            }
        }
    });
    for (const std::size_t index : indexes) {
        const std::string& path = paths[index];
        if (gLoader->Find(path) >= 0) {
            WriteLine(out, "Reloaded " + path);
        }
    }
    if (!errors.empty()) {
        std::string message = "module.reload: " + errors.front();
        for (std::size_t i = 1; i < errors.size(); ++i) {
            message += "; " + errors[i];
        }
        throw std::runtime_error(message);
    }
}

using Handler = void (*)(const UTF16String&, UTF16OutputStream&);

class HandlerCommand : public zuvcore::console::Command {
public:
    HandlerCommand(const UTF16String& name, const UTF16String& helpText, Handler handler)
        : Command(name, helpText), handler_(handler) {}
    void Execute(const UTF16String& arguments, UTF16OutputStream& out) override { handler_(arguments, out); }

private:
    Handler handler_;
};

struct CommandText {
    const char* name;
    const char* help;
    Handler handler;
};

const CommandText kCommands[] = {
    {"module.list", "module.list - lists the loaded test modules.", &List},
    {"module.load", "module.load <path> - loads a test module and installs its tests.", &Load},
    {"module.unload", "module.unload <module> - takes a module's tests out and unloads it (its path or file name).",
     &Unload},
    {"module.reload",
     "module.reload [module] - loads a module again from its file, rebuilt or not, with its tests "
     "afresh (every module when none is given).",
     &Reload},
};

template <std::size_t I>
zuvcore::console::Command* Create(const UTF16String& name, const UTF16String& helpText) {
    return new HandlerCommand(name, helpText, kCommands[I].handler);
}

const zuvcore::console::CommandFactory kFactories[] = {&Create<0>, &Create<1>, &Create<2>, &Create<3>};

}  // namespace

bool ReloadModule(ModuleLoader& loader, std::size_t index, std::string& error) {
    bool reloaded = false;
    Rebuild([&] { reloaded = loader.Reload(index, error); });
    return reloaded;
}

bool LoadModule(ModuleLoader& loader, const std::string& path, std::string& error) {
    bool loaded = false;
    Rebuild([&] { loaded = loader.Load(path, error); });
    return loaded;
}

ModuleCommands::ModuleCommands(ModuleLoader& loader) {
    gLoader = &loader;
    for (std::size_t i = 0; i < sizeof kCommands / sizeof kCommands[0]; ++i) {
        zuvcore::console::CommandRegistry::RegisterCommand(Text(kCommands[i].name), Text(kCommands[i].help),
                                                           kFactories[i]);
    }
}

ModuleCommands::~ModuleCommands() {
    for (const CommandText& command : kCommands) {
        zuvcore::console::CommandRegistry::UnregisterCommand(Text(command.name));
    }
    gLoader = nullptr;
}

}  // namespace zuvconsole
