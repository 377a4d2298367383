// GoogleTest's assertion results and messages: testing::AssertionResult, AssertionSuccess,
// AssertionFailure, testing::Message, and the reporters that the EXPECT_ and ASSERT_ macros end in.
// IWYU pragma: private, include "gtest/gtest.h"
#ifndef ZUVUNITTESTING_FRONTENDS_GOOGLETEST_GTEST_INTERNAL_ASSERTIONS_H
#define ZUVUNITTESTING_FRONTENDS_GOOGLETEST_GTEST_INTERNAL_ASSERTIONS_H

#include <atomic>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>

#include <gtest/internal/printers.h>
#include <zuvunittesting/CheckCore.h>
#include <zuvunittesting/CheckMacros.h>

// Kept out of the checks' code: called, not copied into each check (bench/gtest_compile.py).
#define ZUV_GTEST_NOINLINE_ __attribute__((noinline))

namespace testing {

// Text built with <<, as GoogleTest's Message is: what a check's failure adds after its description.
// Values go in as their operator<< writes them (pointers to char as text, null ones as "(null)").
class Message {
public:
    // The stream's constructor and destructor are called, not expanded into every check.
    ZUV_GTEST_NOINLINE_ Message() {}
    ZUV_GTEST_NOINLINE_ ~Message() {}
    ZUV_GTEST_NOINLINE_ Message(const Message& other) { stream_ << other.GetString(); }
    Message& operator=(const Message&) = delete;
    ZUV_GTEST_NOINLINE_ explicit Message(const char* text) { stream_ << (text == nullptr ? "(null)" : text); }

    template <class T>
    Message& operator<<(const T& value) {
        if constexpr (std::is_convertible_v<const T&, const char*>) {
            const char* text = value;
            stream_ << (text == nullptr ? "(null)" : text);
        } else if constexpr (internal::IsStreamable<T>::value) {
            stream_ << value;
        } else {
            internal::UniversalPrint(value, &stream_);
        }
        return *this;
    }
    // Manipulators such as std::endl.
    Message& operator<<(std::ostream& (*manipulator)(std::ostream&)) {
        stream_ << manipulator;
        return *this;
    }
    // The text so far.
    ZUV_GTEST_NOINLINE_ std::string GetString() const { return stream_.str(); }

private:
    std::ostringstream stream_;
};

inline std::ostream& operator<<(std::ostream& os, const Message& message) {
    return os << message.GetString();
}

// The result of a predicate that explains itself: success or failure, with a message built by <<.
// EXPECT_TRUE(IsEven(n)) shows the message of the failure that IsEven returned.
class AssertionResult {
public:
    template <class T, class = std::enable_if_t<std::is_convertible_v<const T&, bool> &&
                                                !std::is_same_v<std::decay_t<T>, AssertionResult>>>
    explicit AssertionResult(const T& success) : success_(static_cast<bool>(success)) {}
    AssertionResult(const AssertionResult& other) : success_(other.success_), message_(other.message_) {}
    AssertionResult& operator=(AssertionResult other) {
        success_ = other.success_;
        message_.swap(other.message_);
        return *this;
    }

    explicit operator bool() const { return success_; }
    AssertionResult operator!() const {
        AssertionResult negated(!success_);
        negated << message_;
        return negated;
    }
    // The text streamed into the result ("" when nothing was).
    const char* message() const { return message_.c_str(); }
    const char* failure_message() const { return message(); }

    template <class T>
    AssertionResult& operator<<(const T& value) {
        message_ += (Message() << value).GetString();
        return *this;
    }
    AssertionResult& operator<<(std::ostream& (*manipulator)(std::ostream&)) {
        message_ += (Message() << manipulator).GetString();
        return *this;
    }

private:
    bool success_ = false;
    std::string message_;
};

inline AssertionResult AssertionSuccess() {
    return AssertionResult(true);
}
inline AssertionResult AssertionFailure() {
    return AssertionResult(false);
}
inline AssertionResult AssertionFailure(const Message& message) {
    AssertionResult result(false);
    result << message;
    return result;
}

namespace internal {

using ::zuvunittesting::check::Outcome;
using ::zuvunittesting::check::Site;

// What the front end keeps of the running test beyond what the library keeps: the failures of each kind
// and a GTEST_SKIP. One per module; the runner clears it before each test.
// The counts are atomic: the test's own threads check too. Clear() runs between tests only.
struct TestState {
    std::atomic<int> fatalFailures{0};
    std::atomic<int> nonfatalFailures{0};
    bool skipped = false;
    std::string skipReason;

    void Clear() {
        fatalFailures = 0;
        nonfatalFailures = 0;
        skipped = false;
        skipReason.clear();
    }
};
inline TestState& State() {
    static TestState state;
    return state;
}

// The streamed message as the library's checks carry it.
inline void AddMessage(::zuvunittesting::check::Message& out, const Message& message) {
    const std::string text = message.GetString();
    if (!text.empty()) {
        out << text;
    }
}

// A failed EXPECT_: recorded, and the test goes on.
class NonfatalReporter {
public:
    NonfatalReporter(const Outcome& outcome, const Site& site) noexcept : outcome_(outcome), site_(site) {}
    void operator=(const Message& message) const {
        ::zuvunittesting::check::Message text;
        AddMessage(text, message);
        ++State().nonfatalFailures;
        ::zuvunittesting::check::RecordFailure(outcome_, site_, text);
    }

private:
    const Outcome& outcome_;
    Site site_;
};

// A failed ASSERT_: recorded as fatal; the macro then returns from the function that holds it.
class FatalReporter {
public:
    FatalReporter(const Outcome& outcome, const Site& site) noexcept : outcome_(outcome), site_(site) {}
    void operator=(const Message& message) const {
        ::zuvunittesting::check::Message text;
        AddMessage(text, message);
        ++State().fatalFailures;
        ::zuvunittesting::check::RecordFatalFailure(outcome_, site_, text);
    }

private:
    const Outcome& outcome_;
    Site site_;
};

// GTEST_SKIP: the test is marked skipped; the macro returns, and the runner ends the test as skipped.
class SkipReporter {
public:
    explicit SkipReporter(const Site&) noexcept {}
    void operator=(const Message& message) const {
        State().skipped = true;
        State().skipReason = message.GetString();
    }
};

// A passed check, for SUCCEED(): its message is never evaluated.
inline Outcome Passed() {
    return Outcome();
}
inline Outcome Failed(const char* text) {
    return Outcome(std::string(text));
}

}  // namespace internal
}  // namespace testing

#define ZUV_GTEST_SITE_(file, line) \
    ::zuvunittesting::check::Site { \
        file, line, __func__        \
    }

// An EXPECT_: on failure records the outcome's description with the streamed message.
#define ZUV_GTEST_NONFATAL_AT_(outcome, file, line)                             \
    ZUVUNITTESTING_ELSE_BLOCKER_                                                \
    if (const ::zuvunittesting::check::Outcome& zuvGTestOutcome_ = (outcome)) { \
    } else                                                                      \
        ::testing::internal::NonfatalReporter(zuvGTestOutcome_, ZUV_GTEST_SITE_(file, line)) = ::testing::Message()
#define ZUV_GTEST_NONFATAL_(outcome) ZUV_GTEST_NONFATAL_AT_(outcome, __FILE__, __LINE__)
// An ASSERT_: on failure records it as fatal and returns from the current function, which must
// return void, as GoogleTest's ASSERT_ requires.
#define ZUV_GTEST_FATAL_(outcome)                                                                          \
    ZUVUNITTESTING_ELSE_BLOCKER_                                                                           \
    if (const ::zuvunittesting::check::Outcome& zuvGTestOutcome_ = (outcome)) {                            \
    } else                                                                                                 \
        return ::testing::internal::FatalReporter(zuvGTestOutcome_, ZUV_GTEST_SITE_(__FILE__, __LINE__)) = \
                   ::testing::Message()

#endif
