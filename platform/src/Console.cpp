// The console: command objects, the process-wide command registry and the execution of a command line.
#include "zuvcore/Console.h"

#include <map>
#include <mutex>
#include <utility>

namespace zuvcore {
namespace console {

namespace {

constexpr UTF16Char kSpace = u' ';

struct Registry {
    std::mutex mutex;
    std::map<UTF16String, std::unique_ptr<Command>> commands;
};

// Built on first use, so that commands registered while other libraries load find it ready; commands
// still registered at exit are deleted with it.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

Command::Command(const UTF16String& name, const UTF16String& helpText) : name_(name), helpText_(helpText) {}

Command::~Command() = default;

bool CommandRegistry::RegisterCommand(const UTF16String& name, const UTF16String& helpText, CommandFactory factory) {
    if (factory == nullptr) {
        return false;
    }
    Registry& registry = TheRegistry();
    {
        std::lock_guard<std::mutex> lock(registry.mutex);
        if (registry.commands.count(name) != 0) {
            return false;
        }
    }
    // The factory runs without the lock, so that it may use the registry itself.
    std::unique_ptr<Command> command(factory(name, helpText));
    if (!command) {
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(registry.mutex);
        // try_emplace leaves command alone when another thread has taken the name meanwhile; it is
        // then deleted below, after the lock is released, since its destructor may use the registry.
        if (registry.commands.try_emplace(name, std::move(command)).second) {
            return true;
        }
    }
    return false;
}

std::unique_ptr<Command> CommandRegistry::UnregisterCommand(const UTF16String& name) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    const auto found = registry.commands.find(name);
    if (found == registry.commands.end()) {
        return nullptr;
    }
    std::unique_ptr<Command> command = std::move(found->second);
    registry.commands.erase(found);
    return command;
}

std::vector<CommandInfo> CommandRegistry::GetCommands() {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    std::vector<CommandInfo> infos;
    infos.reserve(registry.commands.size());
    for (const auto& entry : registry.commands) {
        infos.push_back(CommandInfo{entry.first, entry.second->GetHelpText()});
    }
    return infos;
}

ExecuteResult ExecuteCommandLine(const UTF16String& line, UTF16OutputStream& out) {
    if (line.find_first_not_of(kSpace) == UTF16String::npos) {
        return ExecuteResult::kEmptyLine;
    }
    const UTF16String::size_type space = line.find(kSpace);
    const UTF16String name = line.substr(0, space);
    Command* command = nullptr;
    {
        Registry& registry = TheRegistry();
        std::lock_guard<std::mutex> lock(registry.mutex);
        const auto found = registry.commands.find(name);
        if (found == registry.commands.end()) {
            return ExecuteResult::kUnknownCommand;
        }
        command = found->second.get();
    }
    const UTF16String arguments = space == UTF16String::npos ? UTF16String() : line.substr(space + 1);
    // Without the lock: a command may register, list or unregister other commands.
    command->Execute(arguments, out);
    return ExecuteResult::kExecuted;
}

UTF16String CommandNameOf(const UTF16String& line) {
    return line.substr(0, line.find(kSpace));
}

}  // namespace console
}  // namespace zuvcore
