// Tests of the bytes of a command's argument: a path keeps the bytes of its line, and a NUL is refused.
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "zuvcore/ArgumentPath.h"
#include "zuvcore/Console.h"

namespace {

using zuvcore::UTF16OutputStream;
using zuvcore::UTF16String;
using zuvcore::console::Command;
using zuvcore::console::CommandRegistry;
using zuvcore::console::ExecuteCommandLineUTF8;
using zuvcore::console::ExecuteResult;
using zuvtest::U;

// Runs command lines with raw bytes in them through the console and checks which bytes
// ArgumentBytes and ArgumentPath give a command back for its UTF-16 argument. The fixture
// registers three commands; a test executes a line, the command it names stores the bytes it got
// in a string at file level, and the test compares that string once the call has returned. Because
// the strings outlive a test, SetUp puts a marker into gBytes, so that a command that never ran
// cannot pass on an earlier result. The bytes belong to the line being executed, so a command has
// to ask for them inside Execute.
std::string gBytes;
// Written by NestingCommand after its inner line has run; SetUp does not reset it.
std::string gOuterAfter;

// Keeps the bytes of its argument's end: all of it, or what follows its first word, as a command
// that takes a format and then a file does.
class BytesCommand : public Command {
public:
    BytesCommand(const UTF16String& name, const UTF16String& helpText, bool afterFirstWord)
        : Command(name, helpText), afterFirstWord_(afterFirstWord) {}
    void Execute(const UTF16String& arguments, UTF16OutputStream&) override {
        const std::size_t space = arguments.find(u' ');
        // Either choice is an end of the argument: for "json j\xFF.json" the space is at 4 and the
        // text starts at 5. With no space the text is empty, not the whole argument.
        const UTF16String text =
            afterFirstWord_ ? (space == UTF16String::npos ? UTF16String() : arguments.substr(space + 1)) : arguments;
        // A malformed byte is already U+FFFD in this text, so its original value has to come from
        // the line in execution, not from the text.
        const zuvcore::UTF8String bytes = zuvcore::console::ArgumentBytes(text);
        // The explicit size keeps a NUL and what follows it: "lib.so\0junk" is stored as 11 bytes,
        // not 6.
        gBytes.assign(bytes.data(), bytes.size());
    }

private:
    bool afterFirstWord_;
};

// Executes its argument as a line of UTF-16 text, then asks for its own argument's bytes again.
class NestingCommand : public Command {
public:
    using Command::Command;
    // The order matters: the inner line runs first, so the second step shows whether the outer
    // line's bytes are in force again after it.
    void Execute(const UTF16String& arguments, UTF16OutputStream& out) override {
        zuvcore::console::ExecuteCommandLine(arguments, out);
        const zuvcore::UTF8String bytes = zuvcore::console::ArgumentBytes(arguments);
        gOuterAfter.assign(bytes.data(), bytes.size());
    }
};

Command* MakeWhole(const UTF16String& name, const UTF16String& helpText) {
    return new BytesCommand(name, helpText, false);
}

Command* MakeAfterWord(const UTF16String& name, const UTF16String& helpText) {
    return new BytesCommand(name, helpText, true);
}

Command* MakeNesting(const UTF16String& name, const UTF16String& helpText) {
    return new NestingCommand(name, helpText);
}

class ArgumentBytesTest : public testing::Test {
protected:
    // A name that is still registered would be refused and fail the assertion, so TearDown has to
    // free all three names for the next test.
    void SetUp() override {
        ASSERT_TRUE(CommandRegistry::RegisterCommand(U("path-whole"), U("help"), MakeWhole));
        ASSERT_TRUE(CommandRegistry::RegisterCommand(U("path-after"), U("help"), MakeAfterWord));
        ASSERT_TRUE(CommandRegistry::RegisterCommand(U("path-nest"), U("help"), MakeNesting));
        gBytes = "unset";
    }
    void TearDown() override {
        // The returned owner is dropped here, which deletes the command.
        CommandRegistry::UnregisterCommand(U("path-whole"));
        CommandRegistry::UnregisterCommand(U("path-after"));
        CommandRegistry::UnregisterCommand(U("path-nest"));
    }
};

struct BytesCase {
    const char* what;
    // A std::string rather than a char pointer, since one case has a NUL inside the line.
    std::string line;
    std::string bytes;
};

// GoogleTest prints the parameter through this, so a failure shows the short description.
std::ostream& operator<<(std::ostream& os, const BytesCase& bytesCase) {
    return os << bytesCase.what;
}

// Takes the parameter from WithParamInterface because the fixture already derives from
// testing::Test; TestWithParam would bring in a second one.
class ArgumentBytesCases : public ArgumentBytesTest, public testing::WithParamInterface<BytesCase> {};

TEST_P(ArgumentBytesCases, GiveTheBytesOfTheLine) {
    zuvcore::oUTF16StringStream out;
    // Passing the size lets the bytes after a NUL reach the console.
    ASSERT_EQ(ExecuteCommandLineUTF8(GetParam().line.data(), GetParam().line.size(), out), ExecuteResult::kExecuted);
    EXPECT_EQ(gBytes, GetParam().bytes);
}

using namespace std::string_literals;

// The expected bytes start after the command name and one space, so "path-whole  a b " keeps its
// second space and its last one. The NUL case needs the s suffix on both literals, without which
// they would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Lines, ArgumentBytesCases,
    testing::Values(BytesCase{"plain", "path-whole lib.so", "lib.so"},
                    BytesCase{"UTF-8", "path-whole Gr\xC3\xB6\xC3\x9F\xF0\x9F\x98\x80.so",
                              "Gr\xC3\xB6\xC3\x9F\xF0\x9F\x98\x80.so"},
                    BytesCase{"an invalid byte", "path-whole m\xFF.so", "m\xFF.so"},
                    BytesCase{"a NUL and what follows it", "path-whole lib.so\0junk"s, "lib.so\0junk"s},
                    BytesCase{"spaces kept", "path-whole  a b ", " a b "}, BytesCase{"no argument", "path-whole", ""},
                    BytesCase{"after the first word", "path-after json j\xFF.json", "j\xFF.json"},
                    // E2 82 is one truncated sequence, one U+FFFD, in both words: the second one's bytes.
                    BytesCase{"a truncated sequence in both words", "path-after \xE2\x82 \xE2\x82", "\xE2\x82"},
                    // E2 82 and FF are two U+FFFD; the text asked for is the last one only.
                    BytesCase{"the last of two malformed parts", "path-after \xE2\x82 \xFF", "\xFF"},
                    BytesCase{"an overlong sequence", "path-after x \xC0\xAF\xE0\x80\x80", "\xC0\xAF\xE0\x80\x80"},
                    BytesCase{"an empty end", "path-after json", ""}));

TEST_F(ArgumentBytesTest, TextOutsideTheArgumentIsItsUtf8Form) {
    zuvcore::oUTF16StringStream out;
    // A line of UTF-16 text carries no bytes: U+FFFD stays U+FFFD.
    ASSERT_EQ(zuvcore::console::ExecuteCommandLine(U("path-whole m\xEF\xBF\xBD.so"), out), ExecuteResult::kExecuted);
    // EF BF BD is the UTF-8 form of U+FFFD, so the text is simply encoded.
    EXPECT_EQ(gBytes, "m\xEF\xBF\xBD.so");
    // Outside any command.
    const zuvcore::UTF8String outside = zuvcore::console::ArgumentBytes(U("a\xEF\xBF\xBD"));
    EXPECT_EQ(std::string(outside.data(), outside.size()), "a\xEF\xBF\xBD");
}

TEST_F(ArgumentBytesTest, ALineExecutedByACommandHidesTheOuterBytes) {
    zuvcore::oUTF16StringStream out;
    const std::string line = "path-nest path-whole m\xFF.so";
    ASSERT_EQ(ExecuteCommandLineUTF8(line.data(), line.size(), out), ExecuteResult::kExecuted);
    // The inner line went in as UTF-16 text, where FF had already become U+FFFD. The outer line's
    // FF must not show through here.
    EXPECT_EQ(gBytes, "m\xEF\xBF\xBD.so");
    // Once the inner line is done, the outer argument has its own bytes again, FF included.
    EXPECT_EQ(gOuterAfter, "path-whole m\xFF.so");
}

TEST_F(ArgumentBytesTest, APathWithANulIsRefused) {
    struct PathCommand : Command {
        using Command::Command;
        void Execute(const UTF16String& arguments, UTF16OutputStream&) override {
            // The second argument is the name that begins the error message checked below.
            gBytes = zuvcore::console::ArgumentPath(arguments, "path-load");
        }
    };
    ASSERT_TRUE(CommandRegistry::RegisterCommand(U("path-load"), U("help"),
                                                 [](const UTF16String& name, const UTF16String& helpText) -> Command* {
                                                     return new PathCommand(name, helpText);
                                                 }));
    zuvcore::oUTF16StringStream out;
    const std::string good = "path-load m\xFF.so";
    ExecuteCommandLineUTF8(good.data(), good.size(), out);
    EXPECT_EQ(gBytes, "m\xFF.so");
    const std::string bad = "path-load lib.so\0junk"s;
    // Caught by hand because the message is checked too, not just the type. The exception leaves
    // the command and passes through ExecuteCommandLineUTF8.
    try {
        ExecuteCommandLineUTF8(bad.data(), bad.size(), out);
        ADD_FAILURE() << "a path with a NUL was taken";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "path-load: the path holds a NUL byte, which no file name can hold");
    }
    // TearDown does not know this name, so the test removes it itself.
    CommandRegistry::UnregisterCommand(U("path-load"));
}

}  // namespace
