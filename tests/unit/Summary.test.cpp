// Tests of the run summary report: its whole text for typical and extreme totals, and its flushing.
#include <zuvunittesting/TestContext.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zuvunittesting/LineEnd.h>

#include "TestSupport.h"

namespace zuvunittesting {
namespace {

using boost::posix_time::time_duration;
using zuvtest::U;
using zuvtest::Utf8;

// Puts the whole count in the fractional-seconds argument, so the reports expected below need a
// tick of one microsecond: Ticks(1234567) has to print as 00:00:01.234567.
time_duration Ticks(long long ticks) {
    return time_duration(0, 0, 0, ticks);
}

// One row gives the input of a run and the exact report for it. The paths are recorded in the
// order listed, and failed paths must come out in that same order.
struct SummaryCase {
    const char* name;
    time_duration total;
    std::vector<std::string> passed;
    std::vector<std::string> failed;
    std::string expected;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const SummaryCase& c, std::ostream* out) {
    *out << c.name;
}

// Header lines up to and including the empty line, for a given timing phrase.
std::string Head(const std::string& phrase) {
    // The phrase covers both the printed duration and the milliseconds in brackets. The head holds
    // three line ends, one of them for the empty line, so it accounts for three flushes.
    return "Total Test Time: " + phrase + "\r\n\r\nTest Summary:\r\n";
}

// The first number is passed plus failed, not passed alone: three passed and two failed paths are
// written as Counts(5, 2).
std::string Counts(int run, int failed) {
    return "    " + std::to_string(run) + " test(s) were run.\r\n    " + std::to_string(failed) +
           " test(s) failed.\r\n";
}

class SummaryTest : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(SummaryTest, WritesTheWholeReport) {
    const SummaryCase& c = GetParam();
    zuvtest::RecordingStream stream;
    TestContext context;
    context.SetTraceOut(stream);
    // A new context has a total of zero, so this one addition makes the total equal to the row's
    // value, special values included.
    context.AddDuration(c.total);
    for (const std::string& path : c.passed) {
        context.AddPassedTest(U(path));
    }
    for (const std::string& path : c.failed) {
        context.AddFailedTest(U(path));
    }

    context.Summary();

    EXPECT_EQ(Utf8(stream.view()), c.expected);
    // Every line ends with a flush, the empty one included, and nothing follows the last flush.
    std::size_t lines = 0;
    // Stepping by two moves past the pair just found, so the empty line's own pair is counted as
    // well. The "Empty" row has five: three from the head and two from the counts.
    for (std::size_t at = c.expected.find("\r\n"); at != std::string::npos; at = c.expected.find("\r\n", at + 2)) {
        ++lines;
    }
    EXPECT_EQ(stream.flushCount, static_cast<int>(lines));
    // Comparing the text held at the last flush with the whole report shows that nothing was
    // written after it; the flush count alone would not.
    EXPECT_EQ(stream.textAtLastFlush, c.expected);
}

// Milliseconds are cut towards zero, not rounded: 999 ticks give 0, 1234567 give 1234 and -1500
// give -1. Hours run on past 24, and the fraction is printed only when it is not zero. The special
// durations are stored at the ends of the 64-bit range, so their millisecond figure is that limit
// divided by 1000. A path recorded twice counts twice, whether in one list or in both.
const SummaryCase kSummaryCases[] = {
    {"Empty", Ticks(0), {}, {}, Head("00:00:00 clock ticks.   (0 ms)") + Counts(0, 0)},
    {"FiveTestsTwoFailed",
     Ticks(1234567),
     {"root.A.T2", "root.B.T1", "root.C"},
     {"root.A.T1", "root.B.T2"},
     Head("00:00:01.234567 clock ticks.   (1234 ms)") + Counts(5, 2) +
         "    Failed tests:\r\n        root.A.T1\r\n        root.B.T2\r\n"},
    {"OnlyPassed", Ticks(500), {"root.A", "root.B"}, {}, Head("00:00:00.000500 clock ticks.   (0 ms)") + Counts(2, 0)},
    {"BelowOneMillisecond", Ticks(999), {}, {}, Head("00:00:00.000999 clock ticks.   (0 ms)") + Counts(0, 0)},
    {"WholeSeconds", Ticks(3000000), {}, {}, Head("00:00:03 clock ticks.   (3000 ms)") + Counts(0, 0)},
    {"TwentyFiveHours",
     time_duration(25, 0, 0, 0),
     {"root.Long"},
     {},
     Head("25:00:00 clock ticks.   (90000000 ms)") + Counts(1, 0)},
    {"Negative", Ticks(-1500), {}, {}, Head("-00:00:00.001500 clock ticks.   (-1 ms)") + Counts(0, 0)},
    {"NotADateTime",
     time_duration(boost::posix_time::not_a_date_time),
     {},
     {},
     Head("not-a-date-time clock ticks.   (9223372036854775 ms)") + Counts(0, 0)},
    {"PlusInfinity",
     time_duration(boost::posix_time::pos_infin),
     {},
     {},
     Head("+infinity clock ticks.   (9223372036854775 ms)") + Counts(0, 0)},
    {"MinusInfinity",
     time_duration(boost::posix_time::neg_infin),
     {},
     {},
     Head("-infinity clock ticks.   (-9223372036854775 ms)") + Counts(0, 0)},
    {"PassedAndFailedCountsTwice",
     Ticks(0),
     {"root.A.T"},
     {"root.A.T"},
     Head("00:00:00 clock ticks.   (0 ms)") + Counts(2, 1) + "    Failed tests:\r\n        root.A.T\r\n"},
    {"FailedTwiceListedTwice",
     Ticks(0),
     {},
     {"root.A.T", "root.A.T"},
     Head("00:00:00 clock ticks.   (0 ms)") + Counts(2, 2) +
         "    Failed tests:\r\n        root.A.T\r\n        root.A.T\r\n"},
};

// GoogleTest adds this to the test's name, so each row needs a unique name made of letters, digits
// or underscores; a space or a repeated name is refused.
std::string CaseName(const ::testing::TestParamInfo<SummaryCase>& param) {
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Totals, SummaryTest, ::testing::ValuesIn(kSummaryCases), CaseName);

// Keeps the whole text at every flush.
class SnapshotStream : public zuvcore::oUTF16StringStream {
public:
    std::vector<std::string> snapshots;

protected:
    // Copies all the text so far, not just the new part, so each entry begins with the entry
    // before it.
    bool DoFlush() override {
        snapshots.push_back(Utf8(view()));
        return true;
    }
};

TEST(SummaryFlushTest, EachLineIsCompleteWhenItIsFlushed) {
    SnapshotStream stream;
    TestContext context;
    context.SetTraceOut(stream);
    context.AddFailedTest(U("root.F"));
    context.Summary();

    const std::vector<std::string> lines = {"Total Test Time: 00:00:00 clock ticks.   (0 ms)\r\n",
                                            "\r\n",
                                            "Test Summary:\r\n",
                                            "    1 test(s) were run.\r\n",
                                            "    1 test(s) failed.\r\n",
                                            "    Failed tests:\r\n",
                                            "        root.F\r\n"};
    std::vector<std::string> expected;
    std::string text;
    // Builds the running text after each line: the first entry is line one, the second is lines
    // one and two, up to all seven. A flush that came before its line end, or a missing or extra
    // one, would break the match.
    for (const std::string& line : lines) {
        text += line;
        expected.push_back(text);
    }
    EXPECT_EQ(stream.snapshots, expected);
}

// Keeps what reaches the destination, one entry per write ("w:" and its text) and per flush ("f").
class EventStream : public zuvcore::oUTF16StringStream {
public:
    std::vector<std::string> events;

protected:
    // Notes the write before handing it to the base class. That call must stay, because it stores
    // the text that view() returns. The units come with a count, so the string is built from both.
    bool DoWrite(const zuvcore::UTF16Char* units, std::size_t count) override {
        events.push_back("w:" + Utf8(UTF16String(units, count)));
        return oUTF16StringStream::DoWrite(units, count);
    }
    bool DoFlush() override {
        events.push_back("f");
        return true;
    }
};

TEST(SummaryFlushTest, EachLineEndArrivesAsOneWriteFollowedByAFlush) {
    EventStream stream;
    TestContext context;
    context.SetTraceOut(stream);
    context.AddFailedTest(U("root.F"));
    context.Summary();

    int flushes = 0;
    // Checks the pairing from both sides: a flush needs a line end just before it, and a line end
    // needs a flush just after it.
    for (std::size_t i = 0; i < stream.events.size(); ++i) {
        const std::string& event = stream.events[i];
        if (event == "f") {
            ++flushes;
            // Has to end the test on failure, since i - 1 would wrap around at index 0.
            ASSERT_GT(i, 0u);
            EXPECT_EQ(stream.events[i - 1], "w:\r\n") << "before flush " << flushes;
        } else if (event == "w:\r\n") {
            ASSERT_LT(i + 1, stream.events.size());
            EXPECT_EQ(stream.events[i + 1], "f");
        } else {
            // Other writes may hold no part of a line end, so one that joined a line's text and
            // its end, such as "w:root.F\r\n", fails here.
            EXPECT_EQ(event.find_first_of("\r\n"), std::string::npos) << event;
        }
    }
    // Three line ends from the head, two from the counts, one after "Failed tests:" and one after
    // the single path.
    EXPECT_EQ(flushes, 7);
    EXPECT_EQ(stream.events.back(), "f");
}

TEST(SummaryFlushTest, APendingFieldWidthPadsTheLineEndItself) {
    EventStream stream;
    // The line end is two units long, so a width of 6 puts four spaces before it. The width is
    // used up by that one output, which is why "x" follows without padding.
    stream.width(6);
    stream << LineEnd << "x";
    EXPECT_EQ(Utf8(stream.view()), "    \r\nx");
    ASSERT_GE(stream.events.size(), 3u);
    // Counted from the back, because the padding may arrive in any number of writes before the
    // line end. The last event is left for "x".
    EXPECT_EQ(stream.events[stream.events.size() - 3], "w:\r\n");
    EXPECT_EQ(stream.events[stream.events.size() - 2], "f");
}

TEST(SummaryStreamTest, WithoutAStreamThrowsAClearLogicError) {
    const TestContext context;
    try {
        context.Summary();
        ADD_FAILURE() << "Summary did not throw";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "TestContext: no trace stream is set; call SetTraceOut first");
    }
}

TEST(SummaryStreamTest, WritesToTheStreamSetLastAndChangesNothingInTheContext) {
    zuvtest::RecordingStream first;
    zuvtest::RecordingStream second;
    TestContext context;
    context.SetTraceOut(first);
    context.SetTraceOut(second);
    context.AddPassedTest(U("root.P"));
    context.Summary();
    // The second call must repeat the first report exactly, so writing a report may not use up or
    // alter the counts, the paths or the total.
    context.Summary();

    // The stream that was replaced gets nothing, not even the head of the report.
    EXPECT_TRUE(first.view().empty());
    const std::string once = Head("00:00:00 clock ticks.   (0 ms)") + Counts(1, 0);
    EXPECT_EQ(Utf8(second.view()), once + once);
}

}  // namespace
}  // namespace zuvunittesting
