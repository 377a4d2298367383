// The failure types that test code throws, and the composition of a failed check's message.
#include <zuvunittesting/TestFailure.h>

#include <utility>

#include <zuvcore/TextConversion.h>
#include <zuvcore/UTF16Stream.h>

namespace zuvunittesting {

TestFailure::TestFailure(const UTF16String& message) : message_(message) {}

TestFailure::TestFailure(UTF16String&& message) noexcept : message_(std::move(message)) {}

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

namespace {

// The stream lives only here, so that nothing of the composition is left to destroy while the
// failure unwinds: a frame with a destructor to run costs the unwinder a landing pad and a resume.
UTF16String ComposeFailureMessage(const char* description, const char* file, long line, const char* function) {
    zuvcore::UTF16StringStream stream;
    stream << description << "; file: " << file << "; line: " << line << "; function: " << function;
    stream.flush();
    return stream.str();
}

}  // namespace

TestFailure MakeTestFailure(const char* description, const char* file, long line, const char* function) {
    return TestFailure(ComposeFailureMessage(description, file, line, function));
}

void ThrowTestFailure(const char* description, const char* file, long line, const char* function) {
    throw MakeTestFailure(description, file, line, function);
}

}  // namespace zuvunittesting
