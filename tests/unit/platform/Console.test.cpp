// Tests of the console: command registration and ownership, and the execution of command lines.
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "zuvcore/Console.h"

namespace {

using zuvcore::UTF16OutputStream;
using zuvcore::UTF16String;
using zuvcore::console::Command;
using zuvcore::console::CommandInfo;
using zuvcore::console::CommandRegistry;
using zuvcore::console::ExecuteCommandLine;
using zuvcore::console::ExecuteResult;
using zuvtest::U;
using zuvtest::Utf8;

// Registers commands made by small factories, executes lines against them and checks the
// registry's answers, the output and who owns each command. MakeEcho and the destructor of
// EchoCommand count in two variables at file level, which tell whether a factory ran and whether a
// command was deleted. The fixture clears the counters before a test and afterwards unregisters
// the commands whose names begin with "test-", so a new test command needs that prefix to be
// cleaned up. Other factories and commands throw, return null or call the registry themselves.
int factoryCalls = 0;
int destroyedCommands = 0;

// Not derived from std::exception, so the test shows that the console lets a foreign type through
// unchanged.
struct Boom {
    int code;
};

// Writes its name and arguments, remembers the arguments and counts its destruction.
class EchoCommand : public Command {
public:
    using Command::Command;
    // Counts all EchoCommand objects, also one that a test builds itself without the registry.
    ~EchoCommand() override { ++destroyedCommands; }

    void Execute(const UTF16String& arguments, UTF16OutputStream& out) override {
        lastArguments = arguments;
        ++executions;
        // The brackets make leading and trailing spaces of the arguments visible in the
        // comparison.
        out << GetName() << "(" << arguments << ")";
    }

    UTF16String lastArguments;
    int executions = 0;
};

class ThrowingCommand : public Command {
public:
    using Command::Command;
    void Execute(const UTF16String&, UTF16OutputStream&) override { throw Boom{7}; }
};

// Counting here shows that a refused duplicate never reaches its factory.
Command* MakeEcho(const UTF16String& name, const UTF16String& helpText) {
    ++factoryCalls;
    return new EchoCommand(name, helpText);
}

Command* MakeThrowing(const UTF16String& name, const UTF16String& helpText) {
    return new ThrowingCommand(name, helpText);
}

Command* FailingFactory(const UTF16String&, const UTF16String&) {
    throw std::runtime_error("factory failed");
}

Command* NullFactory(const UTF16String&, const UTF16String&) {
    return nullptr;
}

// Runs the registry itself while it runs: the registry must not hold its lock meanwhile.
class ReentrantCommand : public Command {
public:
    using Command::Command;
    // Registers a command named by its arguments, then writes the number of commands, which
    // includes the new one.
    void Execute(const UTF16String& arguments, UTF16OutputStream& out) override {
        CommandRegistry::RegisterCommand(arguments, U("made while executing"), MakeEcho);
        out << static_cast<unsigned long>(CommandRegistry::GetCommands().size());
    }
};

Command* MakeReentrant(const UTF16String& name, const UTF16String& helpText) {
    // Called for its effect on locking alone: registration must not hold the registry's lock while
    // a factory runs.
    CommandRegistry::GetCommands();
    return new ReentrantCommand(name, helpText);
}

// The names of registered commands that these tests made.
std::vector<std::string> TestCommandNames() {
    std::vector<std::string> names;
    for (const CommandInfo& info : CommandRegistry::GetCommands()) {
        const std::string name = Utf8(info.name);
        // Compares the first five characters, so commands without the prefix, such as
        // "left-at-exit", stay out of the result and out of TearDown.
        if (name.compare(0, 5, "test-") == 0) {
            names.push_back(name);
        }
    }
    return names;
}

class CommandRegistryTest : public testing::Test {
protected:
    // Needed although the counters start at 0: the TearDown of an earlier test deletes commands
    // and so raises destroyedCommands.
    void SetUp() override {
        factoryCalls = 0;
        destroyedCommands = 0;
    }
    void TearDown() override {
        // Walks a separate list of names, so unregistering does not disturb the loop.
        for (const std::string& name : TestCommandNames()) {
            CommandRegistry::UnregisterCommand(U(name));
        }
    }
};

TEST_F(CommandRegistryTest, CommandKeepsNameAndHelpText) {
    EchoCommand command(U("test-name"), U("Help \u00e9"));
    EXPECT_EQ(command.GetName(), U("test-name"));
    EXPECT_EQ(command.GetHelpText(), U("Help \u00e9"));
}

TEST_F(CommandRegistryTest, RegistersOnceAndListsInNameOrder) {
    // Registered as b, a, c, so that the sorted list below cannot be mere insertion order.
    EXPECT_TRUE(CommandRegistry::RegisterCommand(U("test-b"), U("second"), MakeEcho));
    EXPECT_TRUE(CommandRegistry::RegisterCommand(U("test-a"), U("first"), MakeEcho));
    EXPECT_TRUE(CommandRegistry::RegisterCommand(U("test-c"), U("third"), MakeEcho));
    EXPECT_EQ(factoryCalls, 3);

    // The name is checked before the factory is called: the count stays at 3, nothing is deleted,
    // and the loop below finds the first help text still in place.
    EXPECT_FALSE(CommandRegistry::RegisterCommand(U("test-a"), U("duplicate"), MakeEcho));
    EXPECT_EQ(factoryCalls, 3);
    EXPECT_EQ(destroyedCommands, 0);

    EXPECT_EQ(TestCommandNames(), (std::vector<std::string>{"test-a", "test-b", "test-c"}));
    for (const CommandInfo& info : CommandRegistry::GetCommands()) {
        if (info.name == U("test-a")) {
            EXPECT_EQ(Utf8(info.helpText), "first");
        }
    }
}

TEST_F(CommandRegistryTest, UnregisterHandsOverTheCommand) {
    ASSERT_TRUE(CommandRegistry::RegisterCommand(U("test-owned"), U("help"), MakeEcho));
    // The caller owns the command from here on; it is out of the list but not deleted until
    // reset().
    std::unique_ptr<Command> command = CommandRegistry::UnregisterCommand(U("test-owned"));
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetName(), U("test-owned"));
    EXPECT_EQ(command->GetHelpText(), U("help"));
    EXPECT_EQ(destroyedCommands, 0);
    EXPECT_TRUE(TestCommandNames().empty());
    command.reset();
    EXPECT_EQ(destroyedCommands, 1);

    // A name that is gone and one that never existed both give null, and neither changes the
    // count.
    EXPECT_EQ(CommandRegistry::UnregisterCommand(U("test-owned")), nullptr);
    EXPECT_EQ(CommandRegistry::UnregisterCommand(U("test-never-registered")), nullptr);
    EXPECT_EQ(destroyedCommands, 1);

    // An ignored result still deletes the command.
    ASSERT_TRUE(CommandRegistry::RegisterCommand(U("test-owned"), U("again"), MakeEcho));
    CommandRegistry::UnregisterCommand(U("test-owned"));
    EXPECT_EQ(destroyedCommands, 2);
}

TEST_F(CommandRegistryTest, FailingFactoryLeavesTheRegistryUnchanged) {
    // The factory's own exception reaches the caller, while a null command or a null factory is
    // answered with false.
    EXPECT_THROW(CommandRegistry::RegisterCommand(U("test-failing"), U("help"), FailingFactory), std::runtime_error);
    EXPECT_FALSE(CommandRegistry::RegisterCommand(U("test-null"), U("help"), NullFactory));
    EXPECT_FALSE(CommandRegistry::RegisterCommand(U("test-none"), U("help"), nullptr));
    EXPECT_TRUE(TestCommandNames().empty());
    // The failed attempt left no reservation behind, so the same name can be taken now.
    EXPECT_TRUE(CommandRegistry::RegisterCommand(U("test-failing"), U("help"), MakeEcho));
}

struct LineCase {
    const char* line;
    const char* name;
    const char* arguments;
};

std::ostream& operator<<(std::ostream& os, const LineCase& line) {
    return os << '"' << line.line << '"';
}

class CommandLineTest : public CommandRegistryTest, public testing::WithParamInterface<LineCase> {};

TEST_P(CommandLineTest, SplitsNameAndArgumentsAtTheFirstSpace) {
    // The name comes from the case, so a name with a tab or a non-ASCII character is really
    // registered.
    ASSERT_TRUE(CommandRegistry::RegisterCommand(U(GetParam().name), U("help"), MakeEcho));
    zuvcore::oUTF16StringStream out;
    EXPECT_EQ(ExecuteCommandLine(U(GetParam().line), out), ExecuteResult::kExecuted);
    EXPECT_EQ(Utf8(out.view()), std::string(GetParam().name) + "(" + GetParam().arguments + ")");
    // CommandNameOf must split the line at the same place as the execution does.
    EXPECT_EQ(Utf8(zuvcore::console::CommandNameOf(U(GetParam().line))), GetParam().name);
}

// The first space ends the name and is dropped; all later ones belong to the arguments. "test-a
// b" is cut at index 6 and leaves " b". A tab does not separate, so "test-a\tb c" names the
// command "test-a\tb".
INSTANTIATE_TEST_SUITE_P(Lines, CommandLineTest,
                         testing::Values(LineCase{"test-a b c", "test-a", "b c"}, LineCase{"test-a  b", "test-a", " b"},
                                         LineCase{"test-a", "test-a", ""}, LineCase{"test-a ", "test-a", ""},
                                         LineCase{"test-a b  ", "test-a", "b  "},
                                         LineCase{"test-a\tb c", "test-a\tb", "c"},
                                         LineCase{"test-\u00e9 \u20ac", "test-\u00e9", "\u20ac"}));

TEST_F(CommandRegistryTest, EmptyAndUnknownLinesRunNothing) {
    ASSERT_TRUE(CommandRegistry::RegisterCommand(U("test-a"), U("help"), MakeEcho));
    zuvcore::oUTF16StringStream out;
    EXPECT_EQ(ExecuteCommandLine(U(""), out), ExecuteResult::kEmptyLine);
    // A line of spaces counts as empty, yet a leading space before other text does not: " test-a"
    // has an empty name and is therefore unknown.
    EXPECT_EQ(ExecuteCommandLine(U("   "), out), ExecuteResult::kEmptyLine);
    EXPECT_EQ(ExecuteCommandLine(U("test-b x"), out), ExecuteResult::kUnknownCommand);
    // Names are compared with their case.
    EXPECT_EQ(ExecuteCommandLine(U("test-A"), out), ExecuteResult::kUnknownCommand);
    EXPECT_EQ(ExecuteCommandLine(U(" test-a"), out), ExecuteResult::kUnknownCommand);
    EXPECT_TRUE(out.view().empty());
    EXPECT_EQ(TestCommandNames(), std::vector<std::string>{"test-a"});
    EXPECT_EQ(Utf8(zuvcore::console::CommandNameOf(U(" test-a"))), "");
}

TEST_F(CommandRegistryTest, ExceptionsOfTheCommandPassThrough) {
    ASSERT_TRUE(CommandRegistry::RegisterCommand(U("test-throw"), U("help"), MakeThrowing));
    zuvcore::oUTF16StringStream out;
    try {
        ExecuteCommandLine(U("test-throw now"), out);
        FAIL() << "no exception";
    } catch (const Boom& boom) {
        EXPECT_EQ(boom.code, 7);
    }
    // The registry's lock was released on the way out.
    EXPECT_EQ(TestCommandNames(), std::vector<std::string>{"test-throw"});
}

TEST_F(CommandRegistryTest, CommandsAndFactoriesMayUseTheRegistry) {
    ASSERT_TRUE(CommandRegistry::RegisterCommand(U("test-reentrant"), U("help"), MakeReentrant));
    // Taken after the registration and used as a base, since commands from outside this test may
    // be registered too.
    const std::size_t before = CommandRegistry::GetCommands().size();
    zuvcore::oUTF16StringStream out;
    EXPECT_EQ(ExecuteCommandLine(U("test-reentrant test-made"), out), ExecuteResult::kExecuted);
    // The command adds "test-made" before it counts, hence one more than before.
    EXPECT_EQ(Utf8(out.view()), std::to_string(before + 1));
    EXPECT_EQ(TestCommandNames(), (std::vector<std::string>{"test-made", "test-reentrant"}));
}

// Left registered on purpose: the registry deletes it at exit, which the leak checker watches.
TEST(CommandRegistryAtExit, KeepsCommandsUntilTheProcessEnds) {
    // Neither the fixture nor the "test-" prefix is used, so no TearDown removes this command.
    EXPECT_TRUE(CommandRegistry::RegisterCommand(U("left-at-exit"), U("help"), MakeEcho));
}

}  // namespace
