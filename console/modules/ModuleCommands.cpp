// The console's module commands, each a change of the loaded modules between two installations.
#include "modules/ModuleCommands.h"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include <zuvcore/ArgumentPath.h>
#include <zuvcore/Console.h>
#include <zuvcore/TextConversion.h>
#include <zuvunittesting/LineEnd.h>
#include <zuvunittesting/TestDriver.h>
#include <zuvunittesting/TestRegistry.h>

#include "modules/ModuleTests.h"
#include "output/OutputGathering.h"

namespace zuvconsole {

namespace {

using zuvcore::UTF16OutputStream;
using zuvcore::UTF16String;

ModuleLoader* gLoader = nullptr;
ModuleTests gTests;

UTF16String Text(const std::string& utf8) {
    return zuvcore::utility::UTF8to16(utf8.data(), utf8.size(), nullptr);
}

// The one place where the text typed after a module command becomes a file path or module name: the
// bytes as typed, a NUL refused.
std::string PathOf(const UTF16String& arguments, const char* command) {
    return zuvcore::console::ArgumentPath(arguments, command);
}

void WriteLine(UTF16OutputStream& out, const std::string& utf8) {
    out << Text(utf8) << zuvunittesting::LineEnd;
}

// A warning on standard error, after what the command wrote so far (both may go to one file).
void Warn(UTF16OutputStream* out, const std::string& message) {
    if (out != nullptr) {
        out->flush();
    }
    PushGatheredOutput();
    std::fprintf(stderr, "zuvconsole: warning: %s\n", message.c_str());
    std::fflush(stderr);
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

void LearnUnknown(const ModuleLoader& loader) noexcept {
    try {
        gTests.LearnUnknown(loader.Paths());
    } catch (...) {  // NOLINT(bugprone-empty-catch): only a warning would need what is not learnt.
    }
}

// Loads path between two installations; the warnings about its tests go out after it.
LoadOutcome LoadAndWarn(ModuleLoader& loader, const std::string& path, std::string& error, UTF16OutputStream* out) {
    LearnUnknown(loader);
    LoadOutcome outcome = LoadOutcome::kFailed;
    Rebuild([&] { outcome = loader.Load(path, error); });
    if (outcome == LoadOutcome::kDuplicate) {
        Warn(out, error);
    } else if (outcome == LoadOutcome::kLoaded) {
        if (out != nullptr) {
            WriteLine(*out, "Loaded " + path);
        }
        std::vector<std::string> warnings;
        try {
            warnings = gTests.Loaded(path, loader.Paths());
        } catch (...) {
            // Out of memory for the walk: the module is loaded all the same, only its warnings go.
            gTests.Forget(path);
        }
        for (const std::string& warning : warnings) {
            Warn(out, warning);
        }
    }
    return outcome;
}

// Reloads the modules at indexes (in ascending order) between two installations; the errors of
// those that could not be reloaded, in order, the paths of those that were, and the outcome of the
// first of indexes.
std::vector<std::string> ReloadAll(ModuleLoader& loader, const std::vector<std::size_t>& indexes,
                                   std::vector<std::string>& reloaded, LoadOutcome& first) {
    LearnUnknown(loader);
    const std::vector<std::string> paths = loader.Paths();
    std::vector<std::string> errors;
    Rebuild([&] {
        // From the last, so that a module that drops out leaves the earlier indexes as they were.
        for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) {
            std::string error;
            first = loader.Reload(*it, error);
            if (first == LoadOutcome::kLoaded) {
                reloaded.insert(reloaded.begin(), paths[*it]);
            } else {
                errors.insert(errors.begin(), error);
            }
        }
    });
    try {
        gTests.Reloaded(reloaded, loader.Paths());
    } catch (...) {
        // Out of memory for the walk: the modules are reloaded all the same, their paths unknown.
        for (const std::string& path : reloaded) {
            gTests.Forget(path);
        }
    }
    return errors;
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
    const std::string path = PathOf(arguments, "module.load");
    if (path.empty()) {
        throw std::runtime_error("module.load needs the module's file (usage: module.load <path>)");
    }
    std::string error;
    const LoadOutcome outcome = LoadAndWarn(*gLoader, path, error, &out);
    if (outcome == LoadOutcome::kFailed || outcome == LoadOutcome::kIncomplete) {
        throw std::runtime_error("module.load: " + error);
    }
}

void Unload(const UTF16String& arguments, UTF16OutputStream& out) {
    const std::size_t index = FindModule("module.unload", PathOf(arguments, "module.unload"));
    const std::string path = gLoader->Paths()[index];
    std::string error;
    Rebuild([&] {
        if (!gLoader->Unload(index, error)) {
            throw std::runtime_error("module.unload: " + error);
        }
    });
    gTests.Forget(path);
    WriteLine(out, "Unloaded " + path);
}

void Reload(const UTF16String& arguments, UTF16OutputStream& out) {
    std::vector<std::size_t> indexes;
    if (arguments.empty()) {
        for (std::size_t i = 0; i < gLoader->Paths().size(); ++i) {
            indexes.push_back(i);
        }
    } else {
        indexes.push_back(FindModule("module.reload", PathOf(arguments, "module.reload")));
    }
    std::vector<std::string> reloaded;
    LoadOutcome first = LoadOutcome::kFailed;
    const std::vector<std::string> errors = ReloadAll(*gLoader, indexes, reloaded, first);
    for (const std::string& path : reloaded) {
        WriteLine(out, "Reloaded " + path);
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

LoadOutcome ReloadModule(ModuleLoader& loader, std::size_t index, std::string& error) {
    std::vector<std::string> reloaded;
    LoadOutcome outcome = LoadOutcome::kFailed;
    const std::vector<std::string> errors = ReloadAll(loader, {index}, reloaded, outcome);
    if (!errors.empty()) {
        error = errors.front();
    }
    return outcome;
}

LoadOutcome LoadModule(ModuleLoader& loader, const std::string& path, std::string& error) {
    return LoadAndWarn(loader, path, error, nullptr);
}

bool LoadModules(ModuleLoader& loader, const std::vector<std::string>& paths, std::string& error) {
    // Each module's tests are learnt from the tree installed after it, which the next one clears
    // again, unless a module hangs nodes into the root itself: clearing would lose them.
    bool walking = true;
    std::vector<std::string> warnings;
    for (const std::string& path : paths) {
        if (walking) {
            zuvunittesting::TestDriver::Instance()->ClearTree();
        }
        const LoadOutcome outcome = loader.Load(path, error);
        if (outcome == LoadOutcome::kDuplicate) {
            warnings.push_back(error);
            continue;
        }
        if (outcome != LoadOutcome::kLoaded) {
            // The modules loaded so far are unloaded when the console ends: their nodes go first.
            zuvunittesting::TestDriver::Instance()->ClearTree();
            return false;
        }
        walking = walking && zuvunittesting::TestDriver::Instance()->GetRootSuite().GetChildren().empty();
        if (!walking) {
            continue;
        }
        try {
            zuvunittesting::TestRegistry::InstallRegisteredTests();
            if (paths.size() > 1) {
                const std::vector<std::string> more = gTests.Loaded(path, loader.Paths());
                warnings.insert(warnings.end(), more.begin(), more.end());
            } else if (!TreeHasCase()) {
                // One module: its paths are learnt at the first change, not walked for at every start.
                warnings.push_back("module \"" + path + "\" defines no tests");
            }
        } catch (...) {
            // The installation after the last module reports what went wrong.
            zuvunittesting::TestDriver::Instance()->ClearTree();
            walking = false;
        }
    }
    for (const std::string& warning : warnings) {
        Warn(nullptr, warning);
    }
    return true;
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
