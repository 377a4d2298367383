// Isolated test bodies: fork, run the body in the child, send its ending back through a pipe.
#include "run/Isolation.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <system_error>
#include <vector>

#include <zuvcore/TextConversion.h>
#include <zuvunittesting/TestDriver.h>
#include <zuvunittesting/TestFailure.h>

#include "run/ChildProcess.h"
#include "run/PropertyStore.h"
#include "run/RunningTest.h"
#include "run/SectionRuns.h"
#include "run/TraceCapture.h"

namespace zuvunittesting {

namespace internal {

namespace {

bool gIsolation = false;
unsigned gTimeoutSeconds = 0;

// What the child sends: records of a kind byte, a length and that many UTF-16 code units.
enum Kind : char {
    kCollected = 'F',  // a failure line of a non-fatal check
    kTrace = 'O',      // what the body wrote to the trace stream, for the results
    kStopped = 'P',    // the body stopped the run
    kProperty = 'Q',   // a property the body recorded: its key, a U+0000, its value
    kReturned = 'R',
    kFailure = 'T',
    kError = 'X',
    kSkipped = 'S',
    kUnknown = 'U',
};

// Any exception of the child that is neither a failure nor an error: "Unknown Error!" here too.
struct ChildUnknownError {};

void Send(int descriptor, Kind kind, const UTF16String& text = UTF16String()) {
    const std::uint64_t length = text.size();
    WriteAll(descriptor, reinterpret_cast<const char*>(&kind), 1);
    WriteAll(descriptor, reinterpret_cast<const char*>(&length), sizeof length);
    WriteAll(descriptor, reinterpret_cast<const char*>(text.data()), text.size() * sizeof(zuvcore::UTF16Char));
}

[[noreturn]] void RunChild(TestCaseBase& testCase, TestContext& context, int descriptor, pid_t parent) {
    LeadOwnGroup(parent);
    RestoreCrashSignals();
    Kind ending = kReturned;
    UTF16String text;
    try {
        try {
            // All the runs of a body with sections happen in this one child.
            RunBody(testCase, context);
        } catch (const TestFailure& failure) {
            ending = kFailure;
            text = failure.GetMessage();
        } catch (const TestError&) {
            ending = kError;
        } catch (const SkipSignal& skip) {
            ending = kSkipped;
            text = skip.reason;
        } catch (...) {
            ending = kUnknown;
        }
        RunningTest::Close();
        for (const UTF16String& line : RunningTest::TakeFailures()) {
            Send(descriptor, kCollected, line);
        }
        if (auto* capture = dynamic_cast<TraceCapture*>(&context.TraceOut())) {
            Send(descriptor, kTrace, capture->Captured());
            capture->flush();
        } else {
            context.TraceOut().flush();
        }
        for (const auto& property : TakeTestProperties()) {
            UTF16String record = zuvcore::utility::UTF8to16(property.first.data(), property.first.size(), nullptr);
            record += u'\0';
            record += zuvcore::utility::UTF8to16(property.second.data(), property.second.size(), nullptr);
            Send(descriptor, kProperty, record);
        }
        if (context.ShouldStop()) {
            Send(descriptor, kStopped);
        }
        Send(descriptor, ending, text);
    } catch (...) {
        Send(descriptor, kUnknown);
    }
    std::fflush(stdout);
    std::fflush(stderr);
    // Nothing of the parent's is cleaned up or flushed a second time.
    ::_exit(0);
}

UTF16String Ascii(const std::string& text) {
    return zuvcore::utility::AsciiToUTF16(text.data(), text.size());
}

}  // namespace

bool IsolationOn() noexcept {
    return gIsolation;
}

unsigned IsolationTimeout() noexcept {
    return gTimeoutSeconds;
}

void RunIsolated(TestCaseBase& testCase, TestContext& context) {
    int ends[2];
    const pid_t parent = ::getpid();
    const pid_t child = ForkWithPipe(&context, ends, "isolating a test");
    if (child == 0) {
        ::close(ends[0]);
        RunChild(testCase, context, ends[1], parent);
    }
    // Also here, so that the group exists before a kill at the timeout, whoever runs first.
    ::setpgid(child, child);
    ::close(ends[1]);
    std::string bytes;
    const bool finished = WaitForChild(child, ends[0], bytes, gTimeoutSeconds);
    ::close(ends[0]);
    // What the body left running in its group ends with its test.
    const int status = EndChild(child, finished);
    if (!finished) {
        throw TestFailure(Ascii("the test timed out after " + std::to_string(gTimeoutSeconds) + " s and was killed"));
    }

    // The records, in the order sent; the last is the body's ending.
    Kind ending = kUnknown;
    UTF16String endingText;
    bool complete = false;
    for (std::size_t at = 0; at + 1 + sizeof(std::uint64_t) <= bytes.size();) {
        const auto kind = static_cast<Kind>(bytes[at]);
        std::uint64_t length = 0;
        std::memcpy(&length, bytes.data() + at + 1, sizeof length);
        at += 1 + sizeof length;
        if (length > (bytes.size() - at) / sizeof(zuvcore::UTF16Char)) {
            break;
        }
        UTF16String text(length, u'\0');
        std::memcpy(&text[0], bytes.data() + at, length * sizeof(zuvcore::UTF16Char));
        at += length * sizeof(zuvcore::UTF16Char);
        switch (kind) {
            case kCollected:
                RunningTest::Add(text);
                break;
            case kTrace:
                if (auto* capture = dynamic_cast<TraceCapture*>(&context.TraceOut())) {
                    capture->Captured() += text;
                }
                break;
            case kStopped:
                context.Stop();
                break;
            case kProperty: {
                const std::size_t split = std::min(text.find(u'\0'), text.size());
                const zuvcore::UTF8String key = zuvcore::utility::UTF16to8(text.data(), split, nullptr);
                const zuvcore::UTF8String value =
                    split < text.size()
                        ? zuvcore::utility::UTF16to8(text.data() + split + 1, text.size() - split - 1, nullptr)
                        : zuvcore::UTF8String();
                AddTestProperty(std::string(key.data(), key.size()), std::string(value.data(), value.size()));
                break;
            }
            default:
                ending = kind;
                endingText = std::move(text);
                complete = true;
                break;
        }
    }
    if (!complete) {
        if (WIFSIGNALED(status)) {
            throw TestFailure(Ascii("the test crashed: " + SignalText(WTERMSIG(status))));
        }
        throw TestFailure(Ascii("the test ended its process with status " +
                                std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1)));
    }
    switch (ending) {
        case kReturned:
            return;
        case kFailure:
            throw TestFailure(std::move(endingText));
        case kError:
            throw TestError();
        case kSkipped:
            throw SkipSignal{std::move(endingText)};
        default:
            throw ChildUnknownError{};
    }
}

}  // namespace internal

void TestDriver::SetIsolation(bool isolate, unsigned timeoutSeconds) {
    internal::gIsolation = isolate;
    internal::gTimeoutSeconds = timeoutSeconds;
}

}  // namespace zuvunittesting
