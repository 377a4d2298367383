// Tests of TestRecord and TestTimer: the log's lines, their order, the timing, printing.
#include "run/TestRecord.h"

#include <functional>
#include <locale>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "run/Timing.h"

namespace zuvunittesting {
namespace {

using zuvtest::MaskTimings;
using zuvtest::U;
using zuvtest::Utf8;

// The line a record holds from its construction on. The records in these tests all use this path,
// so each expected log begins with it.
const std::string kHeader = "Test: root.Math.Add\r\n";
// Carries placeholders instead of numbers, so it can only be compared with a log that went through
// MaskTimings.
const std::string kTiming = "Elapsed Time: <duration> clock ticks.   (<ms> ms)\r\n";

std::string LogOf(const TestRecord& record) {
    return Utf8(record.GetLog());
}

TEST(TestRecordLog, UntimedRecordHoldsOnlyTheHeader) {
    TestRecord record(U("root.Math.Add"));
    EXPECT_EQ(LogOf(record), kHeader);
    // A default time_duration is zero, so a record that was never timed adds nothing to a sum.
    EXPECT_EQ(record.GetElapsed(), boost::posix_time::time_duration());
    EXPECT_EQ(Utf8(record.GetTestPath()), "root.Math.Add");
}

TEST(TestRecordLog, TimerWritesOneTimingLineOfTheElapsedTime) {
    TestRecord record(U("root.Math.Add"));
    { TestTimer timer(record); }
    EXPECT_EQ(MaskTimings(LogOf(record)), kHeader + kTiming);
    // The masked comparison proves the shape of the line; this one proves that the number in it is
    // the one GetElapsed returns.
    EXPECT_EQ(LogOf(record), kHeader + "Elapsed Time: " + Utf8(internal::TimingPhrase(record.GetElapsed())) + "\r\n");
}

TEST(TestRecordLog, TimerStopsBeforeTheHandlerLogsTheFailure) {
    TestRecord record(U("root.Math.Add"));
    try {
        // Stands inside the try block, so unwinding destroys the timer before the handler runs.
        // The timing line is therefore in the log before the failure's text.
        TestTimer timer(record);
        throw TestFailure(U("1 + 1 != 3"));
    } catch (const TestFailure& failure) {
        record.LogFailure(failure);
    }
    EXPECT_EQ(MaskTimings(LogOf(record)), kHeader + kTiming + "1 + 1 != 3\r\n");
}

TEST(TestRecordLog, EachStopWritesALineAndKeepsTheLatestMeasurement) {
    TestRecord record(U("root.Math.Add"));
    record.StartTimer();
    record.StopTimer();
    // A second stop without a new start adds another line and does not replace the first.
    // GetElapsed then gives the later measurement.
    record.StopTimer();
    EXPECT_EQ(MaskTimings(LogOf(record)), kHeader + kTiming + kTiming);
    const std::string lastLine = "Elapsed Time: " + Utf8(internal::TimingPhrase(record.GetElapsed())) + "\r\n";
    const std::string log = LogOf(record);
    // The sizes are unsigned, so with a shorter log the subtraction below would wrap around to a
    // huge position.
    ASSERT_GE(log.size(), lastLine.size());
    EXPECT_EQ(log.substr(log.size() - lastLine.size()), lastLine);
}

TEST(TestRecordLog, StopWithoutStartMeasuresFromNotADateTime) {
    TestRecord record(U("root.Math.Add"));
    record.StopTimer();
    // Boost carries the special value through the subtraction, so the elapsed time is special too.
    // The timing line is written all the same.
    EXPECT_TRUE(record.GetElapsed().is_not_a_date_time());
    EXPECT_EQ(MaskTimings(LogOf(record)), kHeader + kTiming);
}

// Each logging operation adds its text and a line end after what is there, nothing before it.
TEST(TestRecordLog, LoggingOperationsWriteOneLineEach) {
    struct Row {
        const char* what;
        std::function<void(TestRecord&)> log;
        std::string line;
    };
    // Narrow text is widened byte by byte and not decoded: the byte E9 becomes U+00E9, which is C3
    // A9 in UTF-8, and FF becomes C3 BF. The explicit length 5 keeps the NUL and "cd" in the
    // string, so it is the logging that ends at "ab".
    const Row rows[] = {
        {"failure", [](TestRecord& r) { r.LogFailure(TestFailure(U("expected 2"))); }, "expected 2\r\n"},
        {"error", [](TestRecord& r) { r.LogError(TestError()); }, "class TestError!\r\n"},
        {"UTF-16 message", [](TestRecord& r) { r.LogMessage(U("caf\xC3\xA9 \xE2\x82\xAC")); },
         "caf\xC3\xA9 \xE2\x82\xAC\r\n"},
        {"narrow message up to its NUL", [](TestRecord& r) { r.LogMessage(std::string("ab\0cd", 5)); }, "ab\r\n"},
        {"narrow message widened per byte", [](TestRecord& r) { r.LogMessage(std::string("\xE9")); }, "\xC3\xA9\r\n"},
        {"exception", [](TestRecord& r) { r.LogException(std::runtime_error("disk \xFF full")); },
         "disk \xC3\xBF full\r\n"},
        {"empty message", [](TestRecord& r) { r.LogMessage(UTF16String()); }, "\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TestRecord record(U("root.Math.Add"));
        row.log(record);
        // The second call shows that a line is added after the text already there, with no extra
        // separator before it.
        row.log(record);
        EXPECT_EQ(LogOf(record), kHeader + row.line + row.line);
    }
}

TEST(TestRecordPrint, PrintsTheWholeLogAndAddsNothing) {
    TestRecord record(U("root.Math.Add"));
    record.StartTimer();
    record.StopTimer();
    record.LogMessage(U("Unknown Error!"));
    const std::string log = LogOf(record);

    zuvtest::RecordingStream out;
    zuvcore::UTF16OutputStream& result = out << record;
    // The operator returns the stream it was given, which is what allows chained insertions.
    EXPECT_EQ(&result, &out);
    EXPECT_EQ(Utf8(out.view()), log);

    out << record;
    EXPECT_EQ(Utf8(out.view()), log + log);
    // Printing twice has doubled the stream's text but left the record's own log as it was.
    EXPECT_EQ(LogOf(record), log);
}

TEST(TestRecordLog, RecordTakingThePathOverWritesTheSameHeader) {
    UTF16String path = U("root.Math.Add");
    // The path is moved from here, so the checks below ask the record for it and do not read the
    // variable again.
    TestRecord record(std::move(path));
    EXPECT_EQ(LogOf(record), kHeader);
    EXPECT_EQ(Utf8(record.GetTestPath()), "root.Math.Add");
    { TestTimer timer(record); }
    EXPECT_EQ(MaskTimings(LogOf(record)), kHeader + kTiming);
}

// Formats the latest measurement under the current global locale. It has to be called before the
// next StopTimer and before the locale changes, or it no longer matches the line in the log.
std::string TimingLine(const TestRecord& record) {
    return "Elapsed Time: " + Utf8(internal::TimingPhrase(record.GetElapsed())) + "\r\n";
}

// Every line keeps the text it had when it was written, in the order of the calls, whatever came
// before it: each timing line shows the time measured by its own StopTimer.
TEST(TestRecordLog, LinesKeepTheirOrderAndTheirOwnTimes) {
    struct Row {
        const char* what;
        std::vector<char> steps;  // 's' StopTimer, 'm' LogMessage
    };
    const Row rows[] = {
        {"stop, stop", {'s', 's'}},
        {"stop, message, stop", {'s', 'm', 's'}},
        {"message, stop", {'m', 's'}},
        {"message, stop, stop, message", {'m', 's', 's', 'm'}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TestRecord record(U("root.Math.Add"));
        record.StartTimer();
        std::string expected = kHeader;
        for (const char step : row.steps) {
            if (step == 's') {
                // Long enough apart that no two timing lines show the same time.
                const boost::posix_time::ptime begin = internal::UniversalTimeNow();
                while (internal::UniversalTimeNow() - begin < boost::posix_time::microseconds(2)) {
                }
                record.StopTimer();
                // Taken at once, because the next StopTimer replaces the elapsed time this line is
                // made from.
                expected += TimingLine(record);
            } else {
                record.LogMessage(U("note"));
                expected += "note\r\n";
            }
        }
        // Compared without masking, so an earlier timing line that took on a later time would fail
        // here, as would a line in the wrong place.
        EXPECT_EQ(LogOf(record), expected);
        // The message lines are what follows the header and the first line after it.
        EXPECT_EQ(Utf8(record.GetMessageLines()), expected.substr(expected.find('\n', kHeader.size()) + 1));
    }
}

// A field width pending on the stream pads the whole log as one text, as inserting it would.
TEST(TestRecordPrint, PendingWidthPadsTheWholeLog) {
    TestRecord record(U("root.Math.Add"));
    { TestTimer timer(record); }
    const UTF16String log = record.GetLog();

    zuvtest::RecordingStream printed;
    // Three more than the log's length. With the default alignment the fill goes in front, so
    // three spaces precede the text.
    printed.width(log.size() + 3);
    // The bar shows that the width was used up by the record. A width still pending would pad the
    // bar as well.
    printed << record << U("|");
    zuvtest::RecordingStream inserted;
    inserted.width(log.size() + 3);
    inserted << log << U("|");
    EXPECT_EQ(Utf8(printed.view()), Utf8(inserted.view()));
    EXPECT_EQ(Utf8(printed.view()).substr(0, 3), "   ");
}

// A timing line made under a locale that changes the duration text keeps that text afterwards.
TEST(TestRecordLog, TimingLineKeepsTheTextOfItsLocale) {
    // Changes nothing but the decimal point, which is enough to make the duration text differ.
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    TestRecord record(U("root.Math.Add"));
    std::string line;
    {
        // The new locale owns the facet and deletes it. The global locale belongs to the whole
        // program, so the former one is kept to be put back.
        const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Comma));
        { TestTimer timer(record); }
        // Must be made while the comma locale is still in force, since formatting the same time
        // later would give a point.
        line = TimingLine(record);
        std::locale::global(previous);
    }
    // Makes sure the locale had an effect at all; otherwise the comparison below would prove
    // nothing.
    EXPECT_NE(line.find(','), std::string::npos) << line;
    // The log is read after the former locale is back, so a line formatted only on reading would
    // show a point here.
    EXPECT_EQ(LogOf(record), kHeader + line);
}

}  // namespace
}  // namespace zuvunittesting
