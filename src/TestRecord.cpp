// TestRecord and TestTimer: the log and timing of one test case in a run.
#include "TestRecord.h"

#include <cstddef>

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

TestRecord::TestRecord(const UTF16String& inTestPath) : testPath(inTestPath), log(), startTime(), elapsed() {
    log << HeaderText() << testPath << LineEnd;
}

void TestRecord::StartTimer() {
    startTime = boost::posix_time::microsec_clock::universal_time();
}

void TestRecord::StopTimer() {
    const boost::posix_time::ptime now = boost::posix_time::microsec_clock::universal_time();
    elapsed = now - startTime;
    log << ElapsedTimeText() << internal::TimingPhrase(elapsed) << LineEnd;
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

TestTimer::~TestTimer() {
    // The timer is often destroyed while a test's exception unwinds, where a second exception would
    // end the process. Should the timing line not fit in memory, the elapsed time is already set and
    // only that line is lost.
    try {
        record->StopTimer();
    } catch (...) {
    }
}

}  // namespace zuvunittesting
