// Tests of the core library's error: what ThrowError raises and what a copy of it keeps.
#include <array>
#include <exception>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "zuvcore/Config.h"

namespace {

using zuvcore::config::Error;
using zuvcore::config::ReplacementValue;
using zuvtest::U;

// Raises errors through ThrowError and checks what they carry, how a message is split into key and
// text, and that copies stand on their own. CaughtError throws with level 3, code 0xC0DE, detail
// -17, a true flag and "fourth" in the last slot, and returns a copy of what it caught; the tests
// expect these same constants, so change both together. Should ThrowError return, the helper
// records a failure and gives back an error with other values. Replacement values are also tested
// alone, where being empty is a state apart from having an empty text.
Error CaughtError(const char* message, const ReplacementValue& first = ReplacementValue()) {
    try {
        zuvcore::config::ThrowError(3, message, 0xC0DEu, -17, true, first, ReplacementValue(), ReplacementValue(),
                                    ReplacementValue(U("fourth")));
    } catch (const Error& error) {
        return error;
    }
    ADD_FAILURE() << "ThrowError returned";
    return Error(0, "", 0, 0, false, {});
}

TEST(ThrowError, RaisesAnErrorWithAllItsValues) {
    const Error error = CaughtError("ZUV_TEST_ERROR=Test error", ReplacementValue(U("first \u00e9")));
    EXPECT_EQ(error.GetLevel(), 3);
    EXPECT_EQ(error.GetMessage(), "ZUV_TEST_ERROR=Test error");
    EXPECT_EQ(error.GetKey(), "ZUV_TEST_ERROR");
    EXPECT_EQ(error.GetDefaultText(), "Test error");
    // what() gives the default text without the key.
    EXPECT_STREQ(error.what(), "Test error");
    EXPECT_EQ(error.GetCode(), 0xC0DEu);
    EXPECT_EQ(error.GetDetail(), -17);
    EXPECT_TRUE(error.GetFlag());
    const std::array<ReplacementValue, 4>& values = error.GetReplacementValues();
    // The slots keep their positions: the first and last were given a text, and the two default
    // values between them stay empty.
    EXPECT_FALSE(values[0].IsEmpty());
    EXPECT_EQ(values[0].GetText(), U("first \u00e9"));
    EXPECT_TRUE(values[1].IsEmpty());
    EXPECT_TRUE(values[2].IsEmpty());
    EXPECT_EQ(values[3].GetText(), U("fourth"));
}

TEST(ThrowError, IsCaughtAsStandardException) {
    try {
        zuvcore::config::ThrowError(0, "KEY=text", 0, 0, false, ReplacementValue(), ReplacementValue(),
                                    ReplacementValue(), ReplacementValue());
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "text");
        // Leaves before the FAIL below, which is reached when nothing was thrown.
        return;
    }
    FAIL() << "nothing caught";
}

struct MessageCase {
    const char* message;
    const char* key;
    const char* text;
};

std::ostream& operator<<(std::ostream& os, const MessageCase& split) {
    return os << '"' << split.message << '"';
}

class MessageSplitTest : public testing::TestWithParam<MessageCase> {};

TEST_P(MessageSplitTest, KeyBeforeFirstSeparatorTextAfter) {
    const Error error = CaughtError(GetParam().message);
    EXPECT_EQ(error.GetKey(), GetParam().key);
    EXPECT_EQ(error.GetDefaultText(), GetParam().text);
    EXPECT_STREQ(error.what(), GetParam().text);
    EXPECT_EQ(error.GetMessage(), GetParam().message);
}

// Only the first '=' separates, so "KEY=a=b" gives "KEY" and "a=b". Without a '=' the whole
// message is the text and the key is empty, the same key as for "=text".
INSTANTIATE_TEST_SUITE_P(Messages, MessageSplitTest,
                         testing::Values(MessageCase{"KEY=text", "KEY", "text"}, MessageCase{"KEY=a=b", "KEY", "a=b"},
                                         MessageCase{"no separator", "", "no separator"},
                                         MessageCase{"=text", "", "text"}, MessageCase{"KEY=", "KEY", ""},
                                         MessageCase{"", "", ""}));

TEST(Error, CopiesKeepEverythingAfterTheOriginalIsGone) {
    // The text is long so that it does not fit a string's internal buffer; a copy that merely
    // pointed into the original would be left dangling.
    auto original = std::make_unique<Error>(
        CaughtError("KEY=a default text long enough to live on the heap", ReplacementValue(U("value"))));
    const Error copy(*original);
    // Starts with different values throughout, so a member that assignment missed would show up
    // below.
    Error assigned(1, "OTHER=other", 1, 1, false, {});
    assigned = *original;
    // The original has to be gone before the checks, or they would not prove that the copies own
    // their data.
    original.reset();
    for (const Error* error : {static_cast<const Error*>(&copy), static_cast<const Error*>(&assigned)}) {
        EXPECT_STREQ(error->what(), "a default text long enough to live on the heap");
        EXPECT_EQ(error->GetKey(), "KEY");
        EXPECT_EQ(error->GetLevel(), 3);
        EXPECT_EQ(error->GetCode(), 0xC0DEu);
        EXPECT_EQ(error->GetDetail(), -17);
        EXPECT_TRUE(error->GetFlag());
        EXPECT_EQ(error->GetReplacementValues()[0].GetText(), U("value"));
        EXPECT_EQ(error->GetReplacementValues()[3].GetText(), U("fourth"));
    }
}

TEST(ReplacementValue, EmptyByDefaultAndCopiesItsText) {
    const ReplacementValue none;
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_TRUE(none.GetText().empty());
    // An empty text is still a value.
    EXPECT_FALSE(ReplacementValue(U("")).IsEmpty());
    ReplacementValue copy(ReplacementValue(U("x")));
    EXPECT_EQ(copy.GetText(), U("x"));
    // Assigning an empty value also takes back the state of having a text.
    copy = none;
    EXPECT_TRUE(copy.IsEmpty());
}

}  // namespace
