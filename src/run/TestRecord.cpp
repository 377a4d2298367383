// TestRecord and TestTimer: the log and timing of one test case in a run.
#include "run/TestRecord.h"

#include <cstddef>
#include <exception>
#include <string>
#include <utility>

#include <zuvcore/TextConversion.h>
#include <zuvunittesting/LineEnd.h>

#include "run/Timing.h"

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

namespace {

constexpr zuvcore::UTF16Char kLineEndUnits[] = {u'\r', u'\n'};

// The elapsed time of a record that has not been stopped.
boost::posix_time::time_duration NotStopped() {
    return boost::posix_time::time_duration(boost::posix_time::pos_infin);
}

}  // namespace

TestRecord::TestRecord(const UTF16String& inTestPath)
    : testPath(inTestPath), startTime(), elapsed(NotStopped()), tail() {}

TestRecord::TestRecord(UTF16String&& inTestPath) noexcept
    : testPath(std::move(inTestPath)), startTime(), elapsed(NotStopped()), tail() {}

TestRecord::~TestRecord() = default;

bool TestRecord::Timed() const {
    return !elapsed.is_pos_infinity();
}

boost::posix_time::time_duration TestRecord::GetElapsed() const {
    return Timed() ? elapsed : boost::posix_time::time_duration();
}

TestRecord::Tail& TestRecord::MakeTail() {
    if (!tail) {
        tail.reset(new Tail{Timed(), {}});
    }
    return *tail;
}

void TestRecord::StartTimer() {
    startTime = internal::UniversalTimeNow();
}

void TestRecord::StartTimerAgo(const boost::posix_time::time_duration& elapsedElsewhere) {
    startTime = internal::UniversalTimeNow() - elapsedElsewhere;
}

void TestRecord::StopTimer() {
    StopTimerAt(internal::UniversalTimeNow() - startTime);
}

void TestRecord::StopTimerAt(const boost::posix_time::time_duration& measured) {
    if (!Timed() && !tail && internal::DefaultTimingText()) {
        // The usual case: the line is written out from the elapsed time whenever the log is read.
        elapsed = measured;
        return;
    }
    // From here on every line is kept as text. The new tail is built aside and then replaces the
    // old one, so that a line that does not fit in memory leaves the record as it was.
    std::unique_ptr<Tail> fresh(new Tail{false, {}});
    if (tail ? tail->implicitTiming : Timed()) {
        // The first timing line keeps the time and the text it showed.
        WriteTimingLine(fresh->text, true);
    }
    if (tail) {
        const UTF16String& text = tail->text.view();
        fresh->text.write(text.data(), text.size());
    }
    const boost::posix_time::time_duration before = elapsed;
    elapsed = measured;
    try {
        WriteTimingLine(fresh->text, false);
    } catch (...) {
        elapsed = before;
        throw;
    }
    tail = std::move(fresh);
}

void TestRecord::WriteTimingLine(zuvcore::UTF16OutputStream& out, bool defaultText) const {
    out << ElapsedTimeText();
    zuvcore::UTF16Char phrase[internal::kTimingPhraseCapacity];
    const std::size_t length = defaultText ? internal::FormatDefaultTimingPhrase(elapsed, phrase)
                                           : internal::FormatTimingPhrase(elapsed, phrase);
    if (length != 0) {
        // The formatted insertion before it has reset the field width, so the unformatted write of
        // the phrase gives exactly what inserting it as a string would, without building one.
        out.write(phrase, length);
    } else {
        out << internal::TimingPhrase(elapsed);
    }
    out.write(kLineEndUnits, 2);
}

namespace {

// The lines of a record gathered on the stack, so that a usual record reaches the stream in one
// write rather than one per piece (bench/run.sh: instructions per test).
class LineBuffer {
public:
    bool Append(const zuvcore::UTF16Char* units, std::size_t count) {
        if (count > kCapacity - size_) {
            return false;
        }
        std::char_traits<zuvcore::UTF16Char>::copy(units_ + size_, units, count);
        size_ += count;
        return true;
    }
    bool Append(const UTF16String& text) { return Append(text.data(), text.size()); }
    void WriteTo(zuvcore::UTF16OutputStream& out) const { out.write(units_, size_); }

private:
    static constexpr std::size_t kCapacity = 384;
    zuvcore::UTF16Char units_[kCapacity];
    std::size_t size_ = 0;
};

}  // namespace

void TestRecord::Print(zuvcore::UTF16OutputStream& out) const {
    if (out.width() != 0) {
        // A pending field width pads the log as one text.
        out << GetLog();
        return;
    }
    const bool implicitTiming = tail ? tail->implicitTiming : Timed();
    zuvcore::UTF16Char phrase[internal::kTimingPhraseCapacity];
    // The text of a line written out from the elapsed time is the default one, as it was at StopTimer.
    const std::size_t phraseLength = implicitTiming ? internal::FormatDefaultTimingPhrase(elapsed, phrase) : 0;
    LineBuffer lines;
    if (lines.Append(HeaderText()) && lines.Append(testPath) && lines.Append(kLineEndUnits, 2) &&
        (!implicitTiming || (phraseLength != 0 && lines.Append(ElapsedTimeText()) &&
                             lines.Append(phrase, phraseLength) && lines.Append(kLineEndUnits, 2))) &&
        (!tail || lines.Append(tail->text.view()))) {
        lines.WriteTo(out);
        return;
    }
    // A long path, a long tail or a facet's timing text: piece by piece.
    out << HeaderText();
    out.write(testPath.data(), testPath.size());
    out.write(kLineEndUnits, 2);
    if (implicitTiming) {
        WriteTimingLine(out, true);
    }
    if (tail) {
        const UTF16String& text = tail->text.view();
        out.write(text.data(), text.size());
    }
}

UTF16String TestRecord::GetLog() const {
    zuvcore::oUTF16StringStream log;
    Print(log);
    return log.view();
}

UTF16String TestRecord::GetMessageLines() const {
    if (!tail) {
        return UTF16String();
    }
    if (tail->implicitTiming) {
        return tail->text.view();
    }
    // Everything after the first line of the tail, which is its first timing line or came before it.
    const UTF16String& text = tail->text.view();
    const std::size_t firstEnd = text.find(u'\n');
    return firstEnd == UTF16String::npos ? UTF16String() : text.substr(firstEnd + 1);
}

void TestRecord::LogFailure(const TestFailure& failure) {
    MakeTail().text << failure.GetMessage() << LineEnd;
}

void TestRecord::LogError(const TestError& error) {
    MakeTail().text << error.GetMessage() << LineEnd;
}

void TestRecord::LogMessage(const UTF16String& message) {
    MakeTail().text << message << LineEnd;
}

void TestRecord::LogMessage(const std::string& message) {
    const std::size_t nul = message.find('\0');
    const std::size_t length = nul == std::string::npos ? message.size() : nul;
    MakeTail().text << zuvcore::utility::AsciiToUTF16(message.data(), length) << LineEnd;
}

void TestRecord::LogException(const std::exception& exception) {
    MakeTail().text << exception.what() << LineEnd;
}

zuvcore::UTF16OutputStream& operator<<(zuvcore::UTF16OutputStream& out, const TestRecord& record) {
    record.Print(out);
    return out;
}

TestTimer::TestTimer(TestRecord& inRecord, bool inTiming) : record(&inRecord), timing(inTiming) {
    if (timing) {
        record->StartTimer();
    }
}

TestTimer::~TestTimer() noexcept(false) {
    if (!timing) {
        return;
    }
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
