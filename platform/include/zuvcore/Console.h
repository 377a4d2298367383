// The console: command objects, the process-wide command registry and the execution of a command line.
#ifndef ZUVCORE_CONSOLE_H
#define ZUVCORE_CONSOLE_H

#include <cstddef>
#include <memory>
#include <vector>

#include "zuvcore/Export.h"
#include "zuvcore/UTF16Stream.h"
#include "zuvcore/UTF16String.h"

namespace zuvcore {
namespace console {

// Base of console commands: a name, a help text and the operation that runs the command.
class ZUVCORE_API Command {
public:
    Command(const UTF16String& name, const UTF16String& helpText);
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;
    virtual ~Command();

    // Runs the command with the argument text of the console line, writing to out.
    virtual void Execute(const UTF16String& arguments, UTF16OutputStream& out) = 0;

    const UTF16String& GetName() const { return name_; }
    const UTF16String& GetHelpText() const { return helpText_; }

private:
    UTF16String name_;
    UTF16String helpText_;
};

// Makes a new command from a name and a help text; the caller owns the result.
using CommandFactory = Command* (*)(const UTF16String& name, const UTF16String& helpText);

// Name and help text of a registered command.
struct CommandInfo {
    UTF16String name;
    UTF16String helpText;
};

// The process-wide registry of console commands. It owns the command objects. All operations are
// safe to call from several threads; a command must not be unregistered while it is executing.
class ZUVCORE_API CommandRegistry {
public:
    CommandRegistry() = delete;

    // Calls the factory with the name and help text and keeps the command under the name. Returns
    // false, and leaves the registry as it was without calling the factory, when the name is already
    // registered. Exceptions of the factory, and std::bad_alloc, leave the registry unchanged.
    static bool RegisterCommand(const UTF16String& name, const UTF16String& helpText, CommandFactory factory);

    // Removes the command of that name and hands it to the caller; null when no command has the name.
    static std::unique_ptr<Command> UnregisterCommand(const UTF16String& name);

    // The registered commands, ordered by name.
    static std::vector<CommandInfo> GetCommands();
};

// What ExecuteCommandLine did with a line.
enum class ExecuteResult {
    kExecuted,        // the command ran (and returned normally)
    kEmptyLine,       // the line was empty or held only spaces; nothing ran
    kUnknownCommand,  // no command has the line's name; nothing ran
};

// Executes one console line: the command name is the text up to the first space, the argument text
// is everything after that space, unchanged (empty when the line has no space). Exceptions that the
// command throws leave this function unchanged.
ZUVCORE_API ExecuteResult ExecuteCommandLine(const UTF16String& line, UTF16OutputStream& out);

// Executes one console line given as UTF-8 bytes: decoded by UTF8to16 (each malformed sequence
// becomes U+FFFD), then executed as ExecuteCommandLine executes it. While its command runs on this
// thread, ArgumentBytes gives back the bytes of the argument as the line held them.
ZUVCORE_API ExecuteResult ExecuteCommandLineUTF8(const char* line, std::size_t length, UTF16OutputStream& out);

// The bytes of text, the end of the argument text of the command that this thread executes: as the
// line held them when it came as bytes to ExecuteCommandLineUTF8 (so that a byte that is not UTF-8,
// as a file name may hold, comes back as it was); otherwise, and when text is not the end of that
// argument, the UTF-8 form of text.
ZUVCORE_API UTF8String ArgumentBytes(const UTF16String& text);

// The command name part of a console line, as ExecuteCommandLine reads it.
ZUVCORE_API UTF16String CommandNameOf(const UTF16String& line);

}  // namespace console
}  // namespace zuvcore

#endif
