// The failure types that test code throws, and the composition of a failed check's message.
#include "zuvunittesting/TestFailure.h"

#include <zuvcore/TextConversion.h>
#include <zuvcore/UTF16Stream.h>

namespace zuvunittesting {

TestFailure::TestFailure(const UTF16String& message) : message_(message) {}

TestFailure::TestFailure(const TestFailure& other) = default;

TestFailure& TestFailure::operator=(const TestFailure& other) = default;

TestFailure::~TestFailure() = default;

const UTF16Char* TestFailure::GetMessage() const {
    return message_.c_str();
}

TestError::TestError() noexcept = default;

const UTF16Char* TestError::GetMessage() const {
    // Built on first use rather than at load time; the initialisation of a local static is
    // thread-safe, and the text lives until the library is unloaded.
    static const UTF16String text = zuvcore::utility::AsciiToUTF16("class TestError!", 16);
    return text.c_str();
}

void ThrowTestFailure(const char* description, const char* file, long line, const char* function) {
    zuvcore::UTF16StringStream stream;
    stream << description << "; file: " << file << "; line: " << line << "; function: " << function;
    stream.flush();
    throw TestFailure(stream.str());
}

}  // namespace zuvunittesting
