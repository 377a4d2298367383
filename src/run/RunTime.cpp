// RunTime.h's conversions to and from Boost's posix_time types, in microseconds.
#include <zuvunittesting/RunTime.h>

#include <boost/date_time/posix_time/posix_time_types.hpp>

namespace zuvunittesting {
namespace internal {

namespace {

// Built on the first call, so it is ready even when another file's static initializer converts a
// time. A ptime made from a date alone stands at midnight.
const boost::posix_time::ptime& Epoch() {
    static const boost::posix_time::ptime epoch(boost::gregorian::date(1970, 1, 1));
    return epoch;
}

}  // namespace

// The special values are sorted out first because they have no length to count: each becomes its
// own reserved constant, which SetDuration turns back into the same special value.
std::int64_t MicrosecondsOf(const boost::posix_time::time_duration& duration) noexcept {
    if (duration.is_not_a_date_time()) {
        return kNotADateTime;
    }
    if (duration.is_pos_infinity()) {
        return kPositiveInfinity;
    }
    if (duration.is_neg_infinity()) {
        return kNegativeInfinity;
    }
    return duration.total_microseconds();
}

// The three constants are taken out of the range of counts: a finite length equal to one of them
// would come back as the special value.
void SetDuration(boost::posix_time::time_duration& duration, std::int64_t microseconds) {
    switch (microseconds) {
        case kNotADateTime:
            duration = boost::posix_time::time_duration(boost::posix_time::not_a_date_time);
            return;
        case kPositiveInfinity:
            duration = boost::posix_time::time_duration(boost::posix_time::pos_infin);
            return;
        case kNegativeInfinity:
            duration = boost::posix_time::time_duration(boost::posix_time::neg_infin);
            return;
        default:
            // Any other count, negative ones included, is a plain length: 1500000 becomes
            // 00:00:01.5.
            duration = boost::posix_time::microseconds(microseconds);
    }
}

std::int64_t MicrosecondsSinceEpochOf(const boost::posix_time::ptime& time) noexcept {
    if (time.is_not_a_date_time()) {
        return kNotADateTime;
    }
    if (time.is_pos_infinity()) {
        return kPositiveInfinity;
    }
    if (time.is_neg_infinity()) {
        return kNegativeInfinity;
    }
    // Times before 1970 give negative counts: 1969-12-31 23:59:59 gives -1000000. A ptime carries
    // no time zone, so its clock reading is counted as it stands.
    return (time - Epoch()).total_microseconds();
}

void SetTime(boost::posix_time::ptime& time, std::int64_t microsecondsSinceEpoch) {
    switch (microsecondsSinceEpoch) {
        case kNotADateTime:
            time = boost::posix_time::ptime(boost::posix_time::not_a_date_time);
            return;
        case kPositiveInfinity:
            time = boost::posix_time::ptime(boost::posix_time::pos_infin);
            return;
        case kNegativeInfinity:
            time = boost::posix_time::ptime(boost::posix_time::neg_infin);
            return;
        default:
            // Undoes the subtraction in MicrosecondsSinceEpochOf: 86400000000 gives 1970-01-02
            // 00:00:00. Both must use the same Epoch, or times would shift on a round trip.
            time = Epoch() + boost::posix_time::microseconds(microsecondsSinceEpoch);
    }
}

}  // namespace internal
}  // namespace zuvunittesting
