// Tests of the duration text, the millisecond figure and the timing phrase, against Boost's own text.
#include "run/Timing.h"

#include <cstdint>
#include <limits>
#include <locale>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <boost/date_time/posix_time/posix_time.hpp>

#include "TestSupport.h"
#include "run/TestRecord.h"

namespace zuvunittesting {
namespace internal {
namespace {

using boost::posix_time::time_duration;
using zuvcore::UTF16Char;
using zuvcore::UTF16String;
using zuvtest::Utf8;

constexpr std::int64_t kMaxTicks = std::numeric_limits<std::int64_t>::max() - 2;  // above: the special values
// The lowest 64-bit value is left out because Boost reserves it for negative infinity.
constexpr std::int64_t kMinTicks = std::numeric_limits<std::int64_t>::min() + 1;
// In ticks of one microsecond: 3600 seconds times 1,000,000.
constexpr std::int64_t kHour = 3600000000;

// The fourth argument is a count of fractional-second ticks, so with the other three at zero it
// sets the raw tick count. The expected texts rely on microsecond resolution, where one tick reads
// 00:00:00.000001.
time_duration Ticks(std::int64_t ticks) {
    return time_duration(0, 0, 0, ticks);
}

const time_duration kNotADateTime(boost::posix_time::not_a_date_time);
const time_duration kPlusInfinity(boost::posix_time::pos_infin);
const time_duration kMinusInfinity(boost::posix_time::neg_infin);

TEST(DurationTextTest, WritesTheClockStyleText) {
    struct Case {
        time_duration duration;
        std::string text;
    };
    // The fraction has six digits or is absent, and hours have at least two digits and do not wrap
    // at 24. For example, 90061000001 ticks are 90061 seconds and 1 microsecond: 25 hours take
    // 90000 seconds, the other 61 make 1 minute 1 second, giving 25:01:01.000001.
    const Case cases[] = {
        {Ticks(0), "00:00:00"},
        {Ticks(1), "00:00:00.000001"},
        {Ticks(500), "00:00:00.000500"},
        {Ticks(999), "00:00:00.000999"},
        {Ticks(1234567), "00:00:01.234567"},
        {Ticks(3000000), "00:00:03"},
        {Ticks(59 * 60000000LL + 59000000), "00:59:59"},
        {Ticks(24 * kHour), "24:00:00"},
        {Ticks(90061000001), "25:01:01.000001"},
        {Ticks(100 * kHour - 1), "99:59:59.999999"},
        {Ticks(100 * kHour), "100:00:00"},
        {Ticks(kMaxTicks), "2562047788:00:54.775805"},
        {Ticks(-1), "-00:00:00.000001"},
        {Ticks(-1500), "-00:00:00.001500"},
        {Ticks(-25 * kHour), "-25:00:00"},
        {Ticks(kMinTicks), "-2562047788:00:54.775807"},
        {kNotADateTime, "not-a-date-time"},
        {kPlusInfinity, "+infinity"},
        {kMinusInfinity, "-infinity"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8(DurationText(c.duration)), c.text);
        // The reference is held to the same literals, so the sweeps that compare the two functions
        // rest on a checked text.
        EXPECT_EQ(Utf8(DurationTextByLexicalCast(c.duration)), c.text);
    }
}

// Tick counts of every magnitude and both signs, from a fixed seed so that a failure repeats.
std::vector<std::int64_t> SweepTicks() {
    // Hand-picked edges: both sides of one second, one minute and one hour, and the two ends of
    // the ordinary range.
    std::vector<std::int64_t> ticks = {0,        1,         -1,    999999,    1000000,   1000001,       59999999,
                                       60000000, kHour - 1, kHour, kMaxTicks, kMinTicks, kMaxTicks - 1, kMinTicks + 1};
    // The standard fixes this engine's sequence, and the draws below use plain remainders and
    // shifts instead of a distribution, whose results may differ between libraries.
    std::mt19937_64 random(20240601);
    for (int i = 0; i < 4000; ++i) {
        // Drawing the bit width first spreads the values over all magnitudes; a plain 64-bit draw
        // would nearly always be huge. Width 10, for example, shifts right by 54 and leaves 0 to
        // 1023. Width 0 is handled apart because a shift by 64 is undefined. The largest width,
        // 62, keeps the value positive and its negation in range.
        const unsigned bits = static_cast<unsigned>(random() % 63);
        const std::int64_t value = bits == 0 ? 0 : static_cast<std::int64_t>(random() >> (64 - bits));
        ticks.push_back((random() & 1) != 0 ? -value : value);
    }
    // Whole seconds, minutes and hours, where the fraction vanishes.
    for (std::int64_t unit : {std::int64_t(1000000), std::int64_t(60000000), kHour}) {
        for (int i = 0; i < 200; ++i) {
            // A count below one million keeps the product in range: even in hours it stays under
            // 3.6e15 ticks.
            const std::int64_t count = static_cast<std::int64_t>(random() % 1000000);
            ticks.push_back((random() & 1) != 0 ? -count * unit : count * unit);
        }
    }
    return ticks;
}

TEST(DurationTextTest, MatchesLexicalCastOverASweepOfTickCounts) {
    for (const std::int64_t ticks : SweepTicks()) {
        const time_duration duration = Ticks(ticks);
        // ASSERT ends the test at the first mismatch, so a broken format does not report thousands
        // of failures.
        ASSERT_EQ(DurationText(duration), DurationTextByLexicalCast(duration)) << "ticks " << ticks;
    }
}

// A numpunct whose decimal point is the given byte.
class DecimalPoint : public std::numpunct<char> {
public:
    // The base keeps its default reference count of zero, which hands deletion to the locale that
    // holds the facet.
    explicit DecimalPoint(char point) : point_(point) {}

protected:
    char do_decimal_point() const override { return point_; }

private:
    char point_;
};

// Makes a locale with the given decimal point global for the life of the object.
class GlobalDecimalPoint {
public:
    // DecimalPoint declares no id of its own, so it takes the place of numpunct<char> in the new
    // locale. global() returns the locale it replaces, which is kept for the destructor.
    explicit GlobalDecimalPoint(char point)
        : previous_(std::locale::global(std::locale(std::locale::classic(), new DecimalPoint(point)))) {}
    ~GlobalDecimalPoint() { std::locale::global(previous_); }
    // A copy would restore the previous locale at its own end, while the first object was still
    // meant to be in force.
    GlobalDecimalPoint(const GlobalDecimalPoint&) = delete;
    GlobalDecimalPoint& operator=(const GlobalDecimalPoint&) = delete;

private:
    std::locale previous_;
};

TEST(DurationTextTest, TakesTheDecimalPointOfTheGlobalLocale) {
    {
        // The guard sits in its own block so that the old locale is back before the next one is
        // installed.
        const GlobalDecimalPoint comma(',');
        EXPECT_EQ(Utf8(DurationText(Ticks(1234567))), "00:00:01,234567");
        EXPECT_EQ(Utf8(DurationText(Ticks(-1500))), "-00:00:00,001500");
        // Without a fraction there is no decimal point to replace.
        EXPECT_EQ(Utf8(DurationText(Ticks(3000000))), "00:00:03");
        EXPECT_EQ(Utf8(TimingPhrase(Ticks(1234567))), "00:00:01,234567 clock ticks.   (1234 ms)");
        for (const std::int64_t ticks : SweepTicks()) {
            ASSERT_EQ(DurationText(Ticks(ticks)), DurationTextByLexicalCast(Ticks(ticks))) << "ticks " << ticks;
        }
    }
    {
        // A lone byte above 0x7F is not UTF-8; it must decode as the lexical_cast text would.
        const GlobalDecimalPoint high('\xB7');
        // Expected values come from the lexical_cast version, since the subject is that both
        // decode the odd byte alike. The whole-second case below must not contain it at all.
        EXPECT_EQ(DurationText(Ticks(1234567)), DurationTextByLexicalCast(Ticks(1234567)));
        EXPECT_EQ(DurationText(Ticks(3000000)), DurationTextByLexicalCast(Ticks(3000000)));
        EXPECT_EQ(TimingPhrase(Ticks(1)), DurationTextByLexicalCast(Ticks(1)) + u" clock ticks.   (0 ms)");
    }
    // Both guards are gone, so the point must be back; a separator remembered from an earlier call
    // would show here.
    EXPECT_EQ(Utf8(DurationText(Ticks(1234567))), "00:00:01.234567");
}

// Makes a locale whose Boost time facet (not owned by the caller: the locale deletes it) is the given
// one global for the life of the object.
class GlobalTimeFacet {
public:
    explicit GlobalTimeFacet(boost::posix_time::time_facet* facet)
        : previous_(std::locale::global(std::locale(std::locale::classic(), facet))) {}
    ~GlobalTimeFacet() { std::locale::global(previous_); }
    GlobalTimeFacet(const GlobalTimeFacet&) = delete;
    GlobalTimeFacet& operator=(const GlobalTimeFacet&) = delete;

private:
    std::locale previous_;
};

// The caller must pass the result on to a locale, which then owns it.
boost::posix_time::time_facet* FacetWithDurationFormat(const char* format) {
    auto* facet = new boost::posix_time::time_facet();
    facet->time_duration_format(format);
    return facet;
}

boost::posix_time::time_facet* FacetWithSpecialNames() {
    // The order is fixed by position: not-a-date-time, negative infinity, positive infinity.
    // Swapping the last two would exchange the infinity texts.
    static const char* const kNames[] = {"nadt", "-inf", "+inf"};
    auto* facet = new boost::posix_time::time_facet();
    facet->special_values_formatter(boost::posix_time::time_facet::special_values_formatter_type(kNames, kNames + 3));
    return facet;
}

TEST(DurationTextTest, FollowsATimeFacetOfTheGlobalLocale) {
    struct Case {
        const char* facetName;
        // A function rather than a facet, because each locale deletes the facet it was given and
        // several cases share one format. The lambdas below capture nothing, so they convert to
        // this pointer type.
        boost::posix_time::time_facet* (*makeFacet)();
        time_duration duration;
        std::string text;
    };
    // %F writes the point and the fraction, or nothing when the fraction is zero: 0 ticks end in
    // "00 s" and 1234567 ticks in "01.234567 s".
    const auto hoursAndMinutes = [] { return FacetWithDurationFormat("%H h %M min %S%F s"); };
    // %+ writes a sign for positive durations too, hence +00:00:00.000001 for one tick.
    const auto signAlways = [] { return FacetWithDurationFormat("%+%H:%M:%S%F"); };
    const Case cases[] = {
        {"%H h %M min %S%F s", hoursAndMinutes, Ticks(1234567), "00 h 00 min 01.234567 s"},
        {"%H h %M min %S%F s", hoursAndMinutes, Ticks(0), "00 h 00 min 00 s"},
        {"%H h %M min %S%F s", hoursAndMinutes, Ticks(90061000001), "25 h 01 min 01.000001 s"},
        {"%+%H:%M:%S%F", signAlways, Ticks(1), "+00:00:00.000001"},
        {"special names", FacetWithSpecialNames, kNotADateTime, "nadt"},
        {"special names", FacetWithSpecialNames, kPlusInfinity, "+inf"},
        {"special names", FacetWithSpecialNames, kMinusInfinity, "-inf"},
        {"special names", FacetWithSpecialNames, Ticks(1500), "00:00:00.001500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.facetName);
        const GlobalTimeFacet facet(c.makeFacet());
        EXPECT_EQ(Utf8(DurationTextByLexicalCast(c.duration)), c.text);
        EXPECT_EQ(Utf8(DurationText(c.duration)), c.text);
        // The facet changes the duration text alone; the millisecond figure is joined on as it is.
        EXPECT_EQ(Utf8(TimingPhrase(c.duration)),
                  c.text + " clock ticks.   (" + Utf8(MillisecondFigure(c.duration)) + " ms)");
        // The fixed buffer cannot hold a text of the facet's choosing; the phrase then comes whole.
        UTF16Char units[kTimingPhraseCapacity];
        EXPECT_EQ(FormatTimingPhrase(c.duration, units), 0U);
    }
    {
        // A record's timing line takes the facet's text as well.
        const GlobalTimeFacet facet(hoursAndMinutes());
        TestRecord record(zuvtest::U("root.Math.Add"));
        { TestTimer timer(record); }
        // Read after the timer's block has closed, when the elapsed time is in the log.
        const std::string log = Utf8(record.GetLog());
        // The measured time is not known beforehand, so the expected line is rebuilt from the
        // elapsed time that the record holds.
        EXPECT_EQ(log, "Test: root.Math.Add\r\nElapsed Time: " + Utf8(TimingPhrase(record.GetElapsed())) + "\r\n");
        // Guards against both sides above using the default text. "Test: root.Math.Add" and its
        // line end take 21 characters, and the next 27 reach the tens digit of the seconds, which
        // is 0 for a run under ten seconds.
        EXPECT_EQ(log.compare(21, 27, "Elapsed Time: 00 h 00 min 0"), 0) << log;
    }
    // Once the facet has gone from the global locale, the default text is back.
    UTF16Char units[kTimingPhraseCapacity];
    EXPECT_EQ(Utf8(UTF16String(units, FormatTimingPhrase(Ticks(1234567), units))),
              "00:00:01.234567 clock ticks.   (1234 ms)");
    EXPECT_EQ(Utf8(DurationText(kNotADateTime)), "not-a-date-time");
}

TEST(MillisecondFigureTest, TruncatesTicksTowardZero) {
    struct Case {
        time_duration duration;
        std::string text;
    };
    // Division drops the remainder on both sides of zero: -1500 ticks give -1, not -2, and -999
    // gives "0" without a sign. The largest tick count and the reserved values above it differ
    // only in digits that the division by 1000 removes, so they share one figure.
    const Case cases[] = {
        {Ticks(0), "0"},
        {Ticks(999), "0"},
        {Ticks(1000), "1"},
        {Ticks(1234567), "1234"},
        {Ticks(-999), "0"},
        {Ticks(-1500), "-1"},
        {Ticks(-25 * kHour), "-90000000"},
        {Ticks(kMaxTicks), "9223372036854775"},
        {Ticks(kMinTicks), "-9223372036854775"},
        // The special values have no duration; their figure is that of the raw tick count.
        {kNotADateTime, "9223372036854775"},
        {kPlusInfinity, "9223372036854775"},
        {kMinusInfinity, "-9223372036854775"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8(MillisecondFigure(c.duration)), c.text);
    }
}

TEST(TimingPhraseTest, JoinsDurationTextAndMilliseconds) {
    // The literals pin the wording and the three spaces before the bracket. The sweep after them
    // checks that the phrase is made of the same parts for other durations.
    EXPECT_EQ(Utf8(TimingPhrase(Ticks(1234567))), "00:00:01.234567 clock ticks.   (1234 ms)");
    EXPECT_EQ(Utf8(TimingPhrase(Ticks(-25 * kHour))), "-25:00:00 clock ticks.   (-90000000 ms)");
    EXPECT_EQ(Utf8(TimingPhrase(kNotADateTime)), "not-a-date-time clock ticks.   (9223372036854775 ms)");
    for (const std::int64_t ticks : SweepTicks()) {
        const time_duration duration = Ticks(ticks);
        ASSERT_EQ(TimingPhrase(duration),
                  DurationTextByLexicalCast(duration) + u" clock ticks.   (" + MillisecondFigure(duration) + u" ms)")
            << "ticks " << ticks;
    }
}

TEST(TimingPhraseTest, SubsecondDurationsMatchTheGeneralText) {
    // Values around each power of ten, where the number of leading zeros in the fraction or of
    // digits in the figure changes. The last one, a full second, is the first without a fraction
    // again.
    std::vector<std::int64_t> ticks = {0,    1,    9,     10,    99,     100,    999,    1000,
                                       1001, 9999, 10000, 99999, 100000, 999999, 1000000};
    std::mt19937_64 random(20261222);
    for (int i = 0; i < 2000; ++i) {
        // The remainder keeps these from 0 to 999999, all below one second.
        ticks.push_back(static_cast<std::int64_t>(random() % 1000000));
    }
    for (const std::int64_t tick : ticks) {
        const time_duration duration = Ticks(tick);
        UTF16Char units[kTimingPhraseCapacity];
        const std::size_t length = FormatTimingPhrase(duration, units);
        // The string is built from the returned length, so the check needs no terminator in the
        // buffer.
        ASSERT_EQ(UTF16String(units, length),
                  DurationTextByLexicalCast(duration) + u" clock ticks.   (" + MillisecondFigure(duration) + u" ms)")
            << "ticks " << tick;
    }
}

TEST(TimingPhraseTest, LongestPhrasesFitTheBuffer) {
    // The lowest tick count has a sign on both numbers, ten hour digits and a fraction. Its phrase
    // takes 62 units: 24 for the duration, 17 for the words between, 17 for the figure and 4 for
    // the ending, so the capacity cannot be less.
    for (const time_duration& duration : {Ticks(kMinTicks), Ticks(kMaxTicks), kNotADateTime, kMinusInfinity}) {
        UTF16Char units[kTimingPhraseCapacity];
        const std::size_t length = FormatTimingPhrase(duration, units);
        EXPECT_LE(length, kTimingPhraseCapacity);
        // Also catches a returned length of 0, which would pass the limit check above.
        EXPECT_EQ(UTF16String(units, length), TimingPhrase(duration));
    }
    UTF16Char units[kTimingPhraseCapacity];
    EXPECT_EQ(Utf8(UTF16String(units, FormatTimingPhrase(Ticks(kMinTicks), units))),
              "-2562047788:00:54.775807 clock ticks.   (-9223372036854775 ms)");
}

TEST(UniversalTimeNowTest, ReadsTheClockThatBoostReads) {
    for (int i = 0; i < 100; ++i) {
        // Reading Boost's clock before and after brackets the value, so a different time zone or a
        // coarser clock would fall outside. Equality is allowed because successive reads can land
        // in the same microsecond.
        const boost::posix_time::ptime before = boost::posix_time::microsec_clock::universal_time();
        const boost::posix_time::ptime now = UniversalTimeNow();
        const boost::posix_time::ptime after = boost::posix_time::microsec_clock::universal_time();
        // Checked first because positive or negative infinity would satisfy one of the two
        // comparisons below.
        ASSERT_FALSE(now.is_special());
        ASSERT_LE(before, now);
        ASSERT_LE(now, after);
    }
}

}  // namespace
}  // namespace internal
}  // namespace zuvunittesting
