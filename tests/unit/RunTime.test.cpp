// Tests of the light run times: exact round trips through Boost's posix_time types, special values,
// sums and the time of day, and code written for the Boost types compiling unchanged.
#include <zuvunittesting/RunTime.h>

#include <cstdint>
#include <string>

#include <gtest/gtest.h>
#include <zuvunittesting/RunResults.h>
#include <boost/date_time/posix_time/posix_time.hpp>

namespace zuvunittesting {
namespace {

namespace pt = boost::posix_time;

TEST(RunTimeTest, DurationsGoThroughBoostAndBackExactly) {
    // The values cover zero, a negative one, one longer than a day, and Boost's three special
    // values, which have to survive the trip as themselves and not as ordinary counts.
    const pt::time_duration cases[] = {pt::microseconds(0),
                                       pt::microseconds(1),
                                       pt::microseconds(-3),
                                       pt::hours(49) + pt::microseconds(7),
                                       pt::time_duration(pt::not_a_date_time),
                                       pt::time_duration(pt::pos_infin),
                                       pt::time_duration(pt::neg_infin)};
    for (const pt::time_duration& boostDuration : cases) {
        SCOPED_TRACE(pt::to_simple_string(boostDuration));
        // Both conversions are implicit, into Duration here and back to Boost on the next line.
        const Duration duration = boostDuration;
        const pt::time_duration back = duration;
        // This holds for not_a_date_time too: in Boost it equals itself, unlike a floating-point
        // NaN.
        EXPECT_EQ(back, boostDuration);
        EXPECT_EQ(duration.is_special(), boostDuration.is_special());
        EXPECT_EQ(duration.is_not_a_date_time(), boostDuration.is_not_a_date_time());
        // The parts are compared only for ordinary values, as a special one has no meaningful
        // hours or seconds. Hours are not reduced to a day, so 49 hours and 7 microseconds give
        // 49, 0, 0 and 7. For -3 microseconds the milliseconds are 0, not -1, because the division
        // drops the fraction.
        if (!boostDuration.is_special()) {
            EXPECT_EQ(duration.total_microseconds(), boostDuration.total_microseconds());
            EXPECT_EQ(duration.total_milliseconds(), boostDuration.total_milliseconds());
            EXPECT_EQ(duration.hours(), boostDuration.hours());
            EXPECT_EQ(duration.minutes(), boostDuration.minutes());
            EXPECT_EQ(duration.seconds(), boostDuration.seconds());
            EXPECT_EQ(duration.fractional_seconds(), boostDuration.fractional_seconds());
        }
    }
}

TEST(RunTimeTest, TimesGoThroughBoostAndBackExactly) {
    // Midnight, after the epoch and before it, is the start of a day, not the end of the one before. A
    // time counts the microseconds since 1970-01-01 00:00:00 (a special value counts its code).
    struct Case {
        pt::ptime boost;
        std::int64_t sinceEpoch;
    };
    // The counts before 1970 are the delicate ones. -1 is the last microsecond of 1969-12-31, so
    // its time of day is 86399999999 microseconds and the day has to be rounded down, not towards
    // zero. -86400000000 is exactly one day back, so its time of day is 0 and the day is still
    // 1969-12-31.
    const Case cases[] = {{pt::time_from_string("2026-12-23 20:05:02.000123"), 1798056302000123},
                          {pt::time_from_string("1969-12-31 23:59:59.999999"), -1},
                          {pt::time_from_string("2026-12-25 00:00:00"), 1798156800000000},
                          {pt::time_from_string("1969-12-31 00:00:00"), -86400000000},
                          {pt::time_from_string("1970-01-01 00:00:00"), 0},
                          {pt::ptime(pt::not_a_date_time), internal::kNotADateTime},
                          {pt::ptime(pt::pos_infin), internal::kPositiveInfinity},
                          {pt::ptime(pt::neg_infin), internal::kNegativeInfinity}};
    for (const Case& c : cases) {
        const pt::ptime& boostTime = c.boost;
        SCOPED_TRACE(pt::to_simple_string(boostTime));
        const Timestamp time = boostTime;
        const pt::ptime back = time;
        EXPECT_EQ(back, boostTime);
        EXPECT_EQ(time.MicrosecondsSinceEpoch(), c.sinceEpoch);
        // The way back from the bare count. The three special codes pass through here as well, so
        // those counts are reserved: they give the special value and not a moment in time.
        EXPECT_EQ(pt::ptime(Timestamp::FromMicrosecondsSinceEpoch(c.sinceEpoch)), boostTime);
        EXPECT_EQ(time.is_special(), boostTime.is_special());
        if (!boostTime.is_special()) {
            EXPECT_EQ(time.time_of_day(), Duration(boostTime.time_of_day()));
        }
    }
    // A default Timestamp is not-a-date-time and not the epoch, so a time that was never set
    // cannot be mistaken for 1970-01-01.
    EXPECT_TRUE(Timestamp().is_not_a_date_time());
    EXPECT_TRUE(pt::ptime(Timestamp()).is_not_a_date_time());
}

// Not-a-date-time swallows whatever it is added to, and an infinity outweighs a finite value: 5
// minus infinity is negative infinity. Infinity minus itself has no answer and becomes
// not-a-date-time.
TEST(RunTimeTest, SumsAndDifferencesKeepSpecialValuesAsBoostDoes) {
    const Duration five = Duration::FromMicroseconds(5);
    const Duration nadt = Duration::NotADateTime();
    const Duration infinite = pt::time_duration(pt::pos_infin);
    struct Case {
        Duration got;
        pt::time_duration boost;
    };
    const Case cases[] = {
        {five + five, pt::microseconds(10)},
        {five - Duration::FromMicroseconds(7), pt::microseconds(-2)},
        {five + nadt, pt::time_duration(pt::not_a_date_time)},
        {five + infinite, pt::time_duration(pt::pos_infin)},
        {five - infinite, pt::time_duration(pt::neg_infin)},
        {infinite + infinite, pt::time_duration(pt::pos_infin)},
        {infinite - infinite, pt::time_duration(pt::not_a_date_time)},
        {-five, pt::microseconds(-5)},
    };
    for (const Case& c : cases) {
        // The result is converted to Boost's type before comparing, so Boost's own value is the
        // measure for special results too.
        EXPECT_EQ(pt::time_duration(c.got), c.boost);
    }
    const Timestamp start = pt::time_from_string("2026-12-23 20:05:02");
    const Timestamp end = pt::time_from_string("2026-12-23 20:05:03.5");
    // From 20:05:02 to 20:05:03.5 is one and a half seconds, 1500000 microseconds.
    EXPECT_EQ(end - start, Duration::FromMicroseconds(1500000));
    // The unset time makes the whole difference not-a-date-time instead of a huge count from the
    // epoch.
    EXPECT_TRUE((end - Timestamp()).is_not_a_date_time());
}

TEST(RunTimeTest, ComparisonsOrderAsBoostDoes) {
    // Each pair in both orders and with itself: the operators of Duration and of Timestamp give
    // what Boost's give for the same values.
    const std::int64_t counts[] = {-5, 0, 3, 1000000};
    for (const std::int64_t a : counts) {
        for (const std::int64_t b : counts) {
            SCOPED_TRACE(std::to_string(a) + " and " + std::to_string(b));
            const Duration x = Duration::FromMicroseconds(a);
            const Duration y = Duration::FromMicroseconds(b);
            // The Boost values are made from x and y themselves, so each line below sets two
            // operators against each other on the same pair.
            const pt::time_duration bx = x;
            const pt::time_duration by = y;
            EXPECT_EQ(x == y, bx == by);
            EXPECT_EQ(x != y, bx != by);
            EXPECT_EQ(x < y, bx < by);
            EXPECT_EQ(x > y, bx > by);
            EXPECT_EQ(x <= y, bx <= by);
            EXPECT_EQ(x >= y, bx >= by);
            const Timestamp t = Timestamp::FromMicrosecondsSinceEpoch(a);
            const Timestamp u = Timestamp::FromMicrosecondsSinceEpoch(b);
            const pt::ptime bt = t;
            const pt::ptime bu = u;
            // The times are compared with four operators; <= and >= are checked for durations
            // only.
            EXPECT_EQ(t == u, bt == bu);
            EXPECT_EQ(t != u, bt != bu);
            EXPECT_EQ(t < u, bt < bu);
            EXPECT_EQ(t > u, bt > bu);
        }
    }
}

// Much of this test is that it compiles: Boost values are assigned and added to the result's
// fields, and the fields are read back as Boost values, with no explicit conversion.
TEST(RunTimeTest, CodeWrittenForTheBoostTypesCompilesUnchanged) {
    TestResult result;
    result.duration = pt::milliseconds(3);
    // 3 milliseconds and 1 microsecond make 3001 microseconds, the number the checks below build
    // on; the sum of two such durations is 6002.
    result.duration += pt::microseconds(1);
    RunResults run;
    run.startTime = pt::ptime(pt::not_a_date_time);
    run.totalDuration = result.duration + result.duration;
    const pt::time_duration asBoost = result.duration;
    EXPECT_EQ(asBoost.total_microseconds(), 3001);
    // A comparison with a Boost duration takes Boost's operators.
    EXPECT_TRUE(result.duration > pt::milliseconds(3));
    // Here the Boost value stands on the left, so it is the right operand that has to convert for
    // the comparison to compile.
    EXPECT_TRUE(pt::milliseconds(4) > result.duration);
    EXPECT_TRUE(run.startTime.is_special());
    // Boost's function takes the field through the implicit conversion and prints the 3001
    // microseconds as a six-digit fraction.
    EXPECT_EQ(pt::to_simple_string(result.duration), "00:00:00.003001");
    EXPECT_EQ(run.totalDuration.total_microseconds(), std::int64_t{6002});
}

}  // namespace
}  // namespace zuvunittesting
