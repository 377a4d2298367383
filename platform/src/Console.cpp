// The console: command objects, the process-wide command registry and the execution of a command line.
#include "zuvcore/Console.h"

#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "zuvcore/TextConversion.h"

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

// The argument of the command that this thread executes, with its bytes when the line came as bytes.
struct ExecutingArgument {
    const UTF16String* text;
    const char* bytes;  // null when the line came as UTF-16 text
    std::size_t length;
};

thread_local const ExecutingArgument* tExecuting = nullptr;

// Makes argument the executing one for its lifetime; a command that executes another line hides it.
class ExecutingScope {
public:
    explicit ExecutingScope(const ExecutingArgument& argument) : outer_(tExecuting) { tExecuting = &argument; }
    ExecutingScope(const ExecutingScope&) = delete;
    ExecutingScope& operator=(const ExecutingScope&) = delete;
    ~ExecutingScope() { tExecuting = outer_; }

private:
    const ExecutingArgument* outer_;
};

ExecuteResult Execute(const UTF16String& line, UTF16OutputStream& out, const char* lineBytes, std::size_t length) {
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
    ExecutingArgument argument{&arguments, nullptr, 0};
    if (lineBytes != nullptr) {
        // A space is one byte that no malformed sequence takes in, so the first space of the text is
        // the first space byte.
        const void* found = std::memchr(lineBytes, ' ', length);
        const std::size_t at =
            found == nullptr ? length : static_cast<std::size_t>(static_cast<const char*>(found) - lineBytes) + 1;
        argument.bytes = lineBytes + at;
        argument.length = length - at;
    }
    const ExecutingScope scope(argument);
    // Without the lock: a command may register, list or unregister other commands.
    command->Execute(arguments, out);
    return ExecuteResult::kExecuted;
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
    return Execute(line, out, nullptr, 0);
}

ExecuteResult ExecuteCommandLineUTF8(const char* line, std::size_t length, UTF16OutputStream& out) {
    return Execute(utility::UTF8to16(line, length, nullptr), out, line, length);
}

UTF8String ArgumentBytes(const UTF16String& text) {
    const ExecutingArgument* const argument = tExecuting;
    if (argument == nullptr || argument->bytes == nullptr || text.size() > argument->text->size() ||
        argument->text->compare(argument->text->size() - text.size(), text.size(), text) != 0) {
        return utility::UTF16to8(text, nullptr);
    }
    utility::UnicodeErrorCode error = utility::kUnicodeNoError;
    const UTF16String whole = utility::UTF8to16(argument->bytes, argument->length, &error);
    if (error == utility::kUnicodeNoError) {
        // Well-formed bytes are exactly the UTF-8 form of their text.
        return utility::UTF16to8(text, nullptr);
    }
    // The bytes that decode to text and leave before them the bytes of the rest of the argument. Each
    // unit of text comes of one to three bytes, which bounds where they can begin.
    const std::size_t before = whole.size() - text.size();
    const std::size_t longest = text.size() * 3 < argument->length ? text.size() * 3 : argument->length;
    for (std::size_t size = text.size(); size <= longest; ++size) {
        const std::size_t start = argument->length - size;
        if (utility::UTF8to16(argument->bytes + start, size, nullptr) == text &&
            whole.compare(0, before, utility::UTF8to16(argument->bytes, start, nullptr)) == 0) {
            return UTF8String(argument->bytes + start, size);
        }
    }
    return utility::UTF16to8(text, nullptr);
}

UTF16String CommandNameOf(const UTF16String& line) {
    return line.substr(0, line.find(kSpace));
}

}  // namespace console
}  // namespace zuvcore
