// TestRecord and TestTimer: the log and timing of one test case in a run.
#include "TestRecord.h"

#include <cstddef>
#include <exception>
#include <utility>

#include <zuvcore/TextConversion.h>
#include <zuvunittesting/LineEnd.h>

#include "Timing.h"

namespace zuvunittesting {

namespace {

const UTF16String& HeaderText() {
    static const UTF16String text = zuvcore::utility::AsciiToUTF16("Test: ", 6);
    return text;
}

const UTF16String& ElapsedTimeText() {
    static const UTF16String text = zuvcore::utility::AsciiToUTF16("Elapsed Time: ", 14);
    return text;
}

}  // namespace

// Code units of the timing line of a test that takes less than a second, the usual case:
// "Elapsed Time: 00:00:00.000123 clock ticks.   (0 ms)" and the line end.
constexpr std::size_t kUsualTimingLineUnits = 53;

TestRecord::TestRecord(const UTF16String& inTestPath) : testPath(inTestPath), log(), startTime(), elapsed() {
    WriteHeader();
}

TestRecord::TestRecord(UTF16String&& inTestPath) : testPath(std::move(inTestPath)), log(), startTime(), elapsed() {
    WriteHeader();
}

void TestRecord::WriteHeader() {
    // Records live until the end of the run: one allocation of the size that a passing test's log
    // ends up with, rather than a doubling per line, keeps both the time and the memory down.
    log.reserve(HeaderText().size() + testPath.size() + 2 + kUsualTimingLineUnits);
    log << HeaderText() << testPath << LineEnd;
}

void TestRecord::StartTimer() {
    startTime = internal::UniversalTimeNow();
}

void TestRecord::StopTimer() {
    const boost::posix_time::ptime now = internal::UniversalTimeNow();
    elapsed = now - startTime;
    zuvcore::UTF16Char phrase[internal::kTimingPhraseCapacity];
    const std::size_t length = internal::FormatTimingPhrase(elapsed, phrase);
    // Room for the whole line is made first, so that a line that does not fit in memory leaves
    // nothing of itself in the log; while the line fits what the log holds, this costs a comparison.
    constexpr std::size_t kLineEndUnits = 2;
    if (length != 0) {
        const std::size_t needed = log.view().size() + ElapsedTimeText().size() + length + kLineEndUnits;
        if (needed > log.view().capacity()) {
            log.reserve(needed);
        }
        // The formatted insertion before it has reset the field width, so the unformatted write of
        // the phrase gives exactly what inserting it as a string would, without building one.
        log << ElapsedTimeText();
        log.write(phrase, length);
    } else {
        const UTF16String text = internal::TimingPhrase(elapsed);
        log.reserve(log.view().size() + ElapsedTimeText().size() + text.size() + kLineEndUnits);
        log << ElapsedTimeText() << text;
    }
    log << LineEnd;
}

void TestRecord::LogFailure(const TestFailure& failure) {
    log << failure.GetMessage() << LineEnd;
}

void TestRecord::LogError(const TestError& error) {
    log << error.GetMessage() << LineEnd;
}

void TestRecord::LogMessage(const UTF16String& message) {
    log << message << LineEnd;
}

void TestRecord::LogMessage(const std::string& message) {
    const std::size_t nul = message.find('\0');
    const std::size_t length = nul == std::string::npos ? message.size() : nul;
    log << zuvcore::utility::AsciiToUTF16(message.data(), length) << LineEnd;
}

void TestRecord::LogException(const std::exception& exception) {
    log << exception.what() << LineEnd;
}

zuvcore::UTF16OutputStream& operator<<(zuvcore::UTF16OutputStream& out, const TestRecord& record) {
    return out << record.GetLog().view();
}

TestTimer::TestTimer(TestRecord& inRecord) : record(&inRecord) {
    record->StartTimer();
}

TestTimer::~TestTimer() noexcept(false) {
    if (std::uncaught_exceptions() == 0) {
        record->StopTimer();
        return;
    }
    // A test's exception is unwinding, where a second exception would end the process. Should the
    // timing line not fit in memory, the elapsed time is already set and only that line is lost.
    try {
        record->StopTimer();
    } catch (...) {  // NOLINT(bugprone-empty-catch): the unwinding exception carries the outcome.
    }
}

}  // namespace zuvunittesting
