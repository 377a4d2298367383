// The outcomes that test code throws: a failed check and an error that ends the run.
#ifndef ZUVUNITTESTING_TESTFAILURE_H
#define ZUVUNITTESTING_TESTFAILURE_H

#include <zuvcore/UTF16String.h>

#include <zuvunittesting/Export.h>

namespace zuvunittesting {

using zuvcore::UTF16Char;
using zuvcore::UTF16String;

// A check inside a test did not hold: the test fails and the run goes on. Deliberately not derived
// from std::exception, so that only a handler for TestFailure (or a catch-all) catches it.
class ZUVUNITTESTING_API TestFailure {
public:
    // Stores a copy of the message.
    explicit TestFailure(const UTF16String& message);
    // Takes over the message's storage.
    explicit TestFailure(UTF16String&& message) noexcept;
    TestFailure(const TestFailure& other);
    TestFailure& operator=(const TestFailure& other);
    ~TestFailure();

    // The message, null-terminated; valid while this object lives unchanged.
    const UTF16Char* GetMessage() const;

private:
    UTF16String message_;
};

// An error that makes further testing pointless: the test fails and the run stops. Not derived from
// std::exception.
class ZUVUNITTESTING_API TestError {
public:
    TestError() noexcept;

    // The text "class TestError!", null-terminated; the same pointer for every TestError, valid until
    // the library is unloaded.
    const UTF16Char* GetMessage() const;
};

// The TestFailure that ThrowTestFailure throws for the same arguments, for check helpers that throw
// it themselves: throwing the returned object straight from the failing check's frame spares the
// unwinder a frame. Throws std::bad_alloc when the message cannot be composed.
ZUVUNITTESTING_API TestFailure MakeTestFailure(const char* description, const char* file, long line,
                                               const char* function);

// Throws a TestFailure whose message reads
// "<description>; file: <file>; line: <line>; function: <function>", the byte texts widened one code
// unit per byte. Throws std::bad_alloc instead when the message cannot be composed.
[[noreturn]] ZUVUNITTESTING_API void ThrowTestFailure(const char* description, const char* file, long line,
                                                      const char* function);

}  // namespace zuvunittesting

#endif
