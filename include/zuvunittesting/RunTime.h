// Light times for a run's events and results: a duration and a universal time, both in microseconds,
// that convert to and from Boost.Date_Time's posix_time types where a file includes those.
#ifndef ZUVUNITTESTING_RUNTIME_H
#define ZUVUNITTESTING_RUNTIME_H

#include <cstdint>
#include <type_traits>

#include <zuvunittesting/Export.h>

namespace boost {
namespace posix_time {
class time_duration;
class ptime;
}  // namespace posix_time
}  // namespace boost

namespace zuvunittesting {

namespace internal {

// The special values, coded as Boost codes them in its 64-bit counts: the largest and the smallest,
// as <cstdint>'s macros, which spares every listener's file <limits> (docs/headers.md).
constexpr std::int64_t kPositiveInfinity = INT64_MAX;
constexpr std::int64_t kNegativeInfinity = INT64_MIN;
constexpr std::int64_t kNotADateTime = kPositiveInfinity - 1;

constexpr bool IsSpecialCount(std::int64_t count) {
    return count == kPositiveInfinity || count == kNegativeInfinity || count == kNotADateTime;
}

// Whether T is Boost's time_duration or one of its units (microseconds, seconds, ...), complete where
// a file includes Boost; with only the declaration above nothing derives from it.
template <class T>
constexpr bool kIsBoostDuration = std::is_base_of<boost::posix_time::time_duration, T>::value;
template <class T>
constexpr bool kIsBoostTime = std::is_same<T, boost::posix_time::ptime>::value;

// The conversions, in the library, which is built with Boost.
ZUVUNITTESTING_API std::int64_t MicrosecondsOf(const boost::posix_time::time_duration& duration) noexcept;
ZUVUNITTESTING_API void SetDuration(boost::posix_time::time_duration& duration, std::int64_t microseconds);
ZUVUNITTESTING_API std::int64_t MicrosecondsSinceEpochOf(const boost::posix_time::ptime& time) noexcept;
ZUVUNITTESTING_API void SetTime(boost::posix_time::ptime& time, std::int64_t microsecondsSinceEpoch);

}  // namespace internal

// A span of time in microseconds, or one of the special values not-a-date-time, +infinity and
// -infinity. Its operations are named and behave as boost::posix_time::time_duration's, and it
// converts implicitly to and from that type (and from its units, boost::posix_time::microseconds(5)),
// so that code written for the Boost type keeps working where it includes Boost.
class Duration {
public:
    // Zero.
    constexpr Duration() noexcept = default;
    static constexpr Duration FromMicroseconds(std::int64_t microseconds) noexcept { return Duration(microseconds); }
    static constexpr Duration NotADateTime() noexcept { return Duration(internal::kNotADateTime); }

    template <class T, std::enable_if_t<internal::kIsBoostDuration<T>, int> = 0>
    Duration(const T& duration) noexcept  // NOLINT(google-explicit-constructor): stands in for the Boost type
        : count_(internal::MicrosecondsOf(duration)) {}
    template <class T, std::enable_if_t<std::is_same<T, boost::posix_time::time_duration>::value, int> = 0>
    operator T() const {  // NOLINT(google-explicit-constructor)
        T duration;
        internal::SetDuration(duration, count_);
        return duration;
    }

    constexpr std::int64_t ticks() const noexcept { return count_; }
    constexpr std::int64_t total_microseconds() const noexcept { return count_; }
    constexpr std::int64_t total_nanoseconds() const noexcept { return count_ * 1000; }
    constexpr std::int64_t total_milliseconds() const noexcept { return count_ / 1000; }
    constexpr std::int64_t total_seconds() const noexcept { return count_ / 1000000; }
    constexpr std::int64_t hours() const noexcept { return count_ / 3600000000LL; }
    constexpr std::int64_t minutes() const noexcept { return count_ / 60000000LL % 60; }
    constexpr std::int64_t seconds() const noexcept { return count_ / 1000000 % 60; }
    constexpr std::int64_t fractional_seconds() const noexcept { return count_ % 1000000; }
    static constexpr std::int64_t ticks_per_second() noexcept { return 1000000; }
    constexpr bool is_special() const noexcept { return internal::IsSpecialCount(count_); }
    constexpr bool is_not_a_date_time() const noexcept { return count_ == internal::kNotADateTime; }
    constexpr bool is_pos_infinity() const noexcept { return count_ == internal::kPositiveInfinity; }
    constexpr bool is_neg_infinity() const noexcept { return count_ == internal::kNegativeInfinity; }
    constexpr bool is_negative() const noexcept { return count_ < 0; }

    // Sums and differences: with a special value the result is special (not-a-date-time unless both
    // are the same infinity, or only one side is an infinity).
    Duration& operator+=(const Duration& other) noexcept { return *this = Combine(count_, other.count_, 1); }
    Duration& operator-=(const Duration& other) noexcept { return *this = Combine(count_, other.count_, -1); }
    constexpr Duration operator-() const noexcept {
        return is_special() ? (count_ == internal::kNotADateTime
                                   ? *this
                                   : Duration(count_ == internal::kPositiveInfinity ? internal::kNegativeInfinity
                                                                                    : internal::kPositiveInfinity))
                            : Duration(-count_);
    }

    // Templates that take only Durations, so that a comparison with a Boost duration uses Boost's own
    // operators rather than being ambiguous.
    template <class D, std::enable_if_t<std::is_same<D, Duration>::value, int> = 0>
    friend constexpr bool operator==(const D& a, const D& b) noexcept {
        return a.count_ == b.count_;
    }
    template <class D, std::enable_if_t<std::is_same<D, Duration>::value, int> = 0>
    friend constexpr bool operator!=(const D& a, const D& b) noexcept {
        return a.count_ != b.count_;
    }
    template <class D, std::enable_if_t<std::is_same<D, Duration>::value, int> = 0>
    friend constexpr bool operator<(const D& a, const D& b) noexcept {
        return a.count_ < b.count_;
    }
    template <class D, std::enable_if_t<std::is_same<D, Duration>::value, int> = 0>
    friend constexpr bool operator>(const D& a, const D& b) noexcept {
        return a.count_ > b.count_;
    }
    template <class D, std::enable_if_t<std::is_same<D, Duration>::value, int> = 0>
    friend constexpr bool operator<=(const D& a, const D& b) noexcept {
        return a.count_ <= b.count_;
    }
    template <class D, std::enable_if_t<std::is_same<D, Duration>::value, int> = 0>
    friend constexpr bool operator>=(const D& a, const D& b) noexcept {
        return a.count_ >= b.count_;
    }
    template <class D, std::enable_if_t<std::is_same<D, Duration>::value, int> = 0>
    friend Duration operator+(D a, const D& b) noexcept {
        return a += b;
    }
    template <class D, std::enable_if_t<std::is_same<D, Duration>::value, int> = 0>
    friend Duration operator-(D a, const D& b) noexcept {
        return a -= b;
    }

private:
    constexpr explicit Duration(std::int64_t count) noexcept : count_(count) {}

    static Duration Combine(std::int64_t a, std::int64_t b, int sign) noexcept {
        if (!internal::IsSpecialCount(a) && !internal::IsSpecialCount(b)) {
            return Duration(sign > 0 ? a + b : a - b);
        }
        if (a == internal::kNotADateTime || b == internal::kNotADateTime) {
            return NotADateTime();
        }
        const std::int64_t right = sign > 0 || !internal::IsSpecialCount(b) ? b : (-Duration(b)).count_;
        if (internal::IsSpecialCount(a) && internal::IsSpecialCount(right)) {
            return a == right ? Duration(a) : NotADateTime();
        }
        return Duration(internal::IsSpecialCount(a) ? a : right);
    }

    std::int64_t count_ = 0;
};

// A universal time in microseconds since 1970-01-01 00:00:00 UTC, or a special value. Named, compared
// and converted as boost::posix_time::ptime, as Duration is for durations; made empty it is
// not-a-date-time, as a ptime is.
class Timestamp {
public:
    constexpr Timestamp() noexcept = default;
    static constexpr Timestamp FromMicrosecondsSinceEpoch(std::int64_t microseconds) noexcept {
        return Timestamp(microseconds);
    }

    template <class T, std::enable_if_t<internal::kIsBoostTime<T>, int> = 0>
    Timestamp(const T& time) noexcept  // NOLINT(google-explicit-constructor): stands in for the Boost type
        : count_(internal::MicrosecondsSinceEpochOf(time)) {}
    template <class T, std::enable_if_t<internal::kIsBoostTime<T>, int> = 0>
    operator T() const {  // NOLINT(google-explicit-constructor)
        T time;
        internal::SetTime(time, count_);
        return time;
    }

    // Microseconds since the epoch; a special value's code for a special value.
    constexpr std::int64_t MicrosecondsSinceEpoch() const noexcept { return count_; }
    constexpr bool is_special() const noexcept { return internal::IsSpecialCount(count_); }
    constexpr bool is_not_a_date_time() const noexcept { return count_ == internal::kNotADateTime; }
    constexpr bool is_pos_infinity() const noexcept { return count_ == internal::kPositiveInfinity; }
    constexpr bool is_neg_infinity() const noexcept { return count_ == internal::kNegativeInfinity; }
    // The time since the day's midnight; not-a-date-time for a special value.
    Duration time_of_day() const noexcept {
        if (is_special()) {
            return Duration::NotADateTime();
        }
        constexpr std::int64_t kDay = 86400000000LL;
        const std::int64_t rest = count_ % kDay;
        return Duration::FromMicroseconds(rest < 0 ? rest + kDay : rest);
    }

    template <class S, std::enable_if_t<std::is_same<S, Timestamp>::value, int> = 0>
    friend constexpr bool operator==(const S& a, const S& b) noexcept {
        return a.count_ == b.count_;
    }
    template <class S, std::enable_if_t<std::is_same<S, Timestamp>::value, int> = 0>
    friend constexpr bool operator!=(const S& a, const S& b) noexcept {
        return a.count_ != b.count_;
    }
    template <class S, std::enable_if_t<std::is_same<S, Timestamp>::value, int> = 0>
    friend constexpr bool operator<(const S& a, const S& b) noexcept {
        return a.count_ < b.count_;
    }
    template <class S, std::enable_if_t<std::is_same<S, Timestamp>::value, int> = 0>
    friend constexpr bool operator>(const S& a, const S& b) noexcept {
        return a.count_ > b.count_;
    }
    // The time between two times; not-a-date-time when either is special.
    template <class S, std::enable_if_t<std::is_same<S, Timestamp>::value, int> = 0>
    friend Duration operator-(const S& a, const S& b) noexcept {
        return a.is_special() || b.is_special() ? Duration::NotADateTime()
                                                : Duration::FromMicroseconds(a.count_ - b.count_);
    }

private:
    constexpr explicit Timestamp(std::int64_t count) noexcept : count_(count) {}

    std::int64_t count_ = internal::kNotADateTime;
};

}  // namespace zuvunittesting

#endif
