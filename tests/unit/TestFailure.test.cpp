// Tests of the failure types and of the message that ThrowTestFailure composes.
#include <zuvunittesting/TestFailure.h>

#include <climits>
#include <exception>
#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace zuvunittesting {
namespace {

using zuvtest::Utf8;

// The message of the TestFailure that ThrowTestFailure throws; empty, with a test failure, otherwise.
UTF16String MessageOf(const char* description, const char* file, long line, const char* function) {
    try {
        ThrowTestFailure(description, file, line, function);
    } catch (const TestFailure& failure) {
        // Copied while the exception is alive, because GetMessage gives a pointer to text that the
        // failure owns.
        return UTF16String(failure.GetMessage());
    }
    // Reached only if the call returned normally. The empty result matches no expected text, since
    // each of those holds the fixed labels.
    ADD_FAILURE() << "ThrowTestFailure did not throw a TestFailure";
    return UTF16String();
}

TEST(ThrowTestFailureTest, ComposesTheMessageFromItsArguments) {
    struct Case {
        const char* description;
        const char* file;
        long line;
        const char* function;
        UTF16String expected;
    };
    // Arguments go in as given: empty ones leave the labels standing, and text that looks like a
    // label is not escaped. Each byte becomes one code unit of the same value, so the two bytes C3
    // A9 give two units instead of one decoded character, and FF gives 00FF without sign
    // extension.
    const Case cases[] = {
        {"count == 3", "tests/Counting", 42, "CountTest",
         u"count == 3; file: tests/Counting; line: 42; function: CountTest"},
        {"x", "f", 0, "g", u"x; file: f; line: 0; function: g"},
        {"x", "f", -17, "g", u"x; file: f; line: -17; function: g"},
        {"x", "f", LONG_MAX, "g", u"x; file: f; line: 9223372036854775807; function: g"},
        {"x", "f", LONG_MIN, "g", u"x; file: f; line: -9223372036854775808; function: g"},
        {"", "", 1, "", u"; file: ; line: 1; function: "},
        {"a; file: b", "c", 2, "d", u"a; file: b; file: c; line: 2; function: d"},
        {"\xE9t\xE9", "caf\xC3\xA9", 3, "\x7F\x80\xFF",
         u"\u00E9t\u00E9; file: caf\u00C3\u00A9; line: 3; function: \u007F\u0080\u00FF"},
    };
    static_assert(sizeof(long) == 8, "the expected texts of LONG_MIN and LONG_MAX assume a 64-bit long");
    for (const Case& c : cases) {
        const UTF16String message = MessageOf(c.description, c.file, c.line, c.function);
        EXPECT_EQ(message, c.expected) << Utf8(message);
        // The failure handed back for check helpers to throw carries the same message.
        const TestFailure made = MakeTestFailure(c.description, c.file, c.line, c.function);
        EXPECT_EQ(UTF16String(made.GetMessage()), c.expected) << Utf8(made.GetMessage());
    }
}

TEST(ThrowTestFailureTest, ThrowsSomethingNoStandardExceptionHandlerCatches) {
    // Needed besides the inner handler, since a call that threw nothing would pass that one too.
    bool caughtAsFailure = false;
    try {
        try {
            ThrowTestFailure("d", "f", 1, "g");
        } catch (const std::exception&) {
            // Code under test may catch std::exception; a failure derived from it would be
            // swallowed there and the check would go unnoticed.
            ADD_FAILURE() << "a TestFailure was caught as a std::exception";
        }
    } catch (const TestFailure&) {
        caughtAsFailure = true;
    }
    EXPECT_TRUE(caughtAsFailure);
}

TEST(TestFailureTest, ACopyOwnsItsMessage) {
    // Held by pointer so that it can be destroyed before its copies are read.
    auto original = std::make_unique<TestFailure>(UTF16String(u"the message"));
    const TestFailure copy(*original);
    // Starts with another text, so the assignment has something to replace.
    TestFailure assigned(UTF16String(u"other"));
    assigned = *original;
    // Compares pointers, not texts: each object must have storage of its own.
    EXPECT_NE(copy.GetMessage(), original->GetMessage());
    EXPECT_NE(assigned.GetMessage(), original->GetMessage());

    original.reset();
    EXPECT_EQ(UTF16String(copy.GetMessage()), u"the message");
    EXPECT_EQ(UTF16String(assigned.GetMessage()), u"the message");
}

TEST(TestFailureTest, AMovedInMessageIsKeptWhole) {
    // The length matters: a short text could sit inside the string object, and the move would then
    // not hand over heap storage.
    UTF16String text(u"a message long enough to live outside the string object");
    const TestFailure failure(std::move(text));
    EXPECT_EQ(UTF16String(failure.GetMessage()), u"a message long enough to live outside the string object");
}

TEST(TestErrorTest, EveryErrorGivesTheSameTextAtTheSamePlace) {
    const TestError first;
    const auto second = std::make_unique<TestError>();
    // Both objects are alive, so equal addresses mean that the text is shared and not stored in
    // each error.
    EXPECT_EQ(first.GetMessage(), second->GetMessage());
    EXPECT_EQ(UTF16String(first.GetMessage()), u"class TestError!");
    // The length runs up to the terminating null: 6 units for "class " and 10 for "TestError!".
    EXPECT_EQ(std::char_traits<UTF16Char>::length(first.GetMessage()), 16u);
}

TEST(TestErrorTest, IsThrownByValueAndNotCaughtAsAStandardException) {
    bool caughtAsError = false;
    try {
        try {
            throw TestError();
        } catch (const std::exception&) {
            ADD_FAILURE() << "a TestError was caught as a std::exception";
        }
    } catch (const TestError& error) {
        // The flag becomes true only if the text is right as well as the type.
        caughtAsError = UTF16String(error.GetMessage()) == u"class TestError!";
    }
    EXPECT_TRUE(caughtAsError);
}

}  // namespace
}  // namespace zuvunittesting
