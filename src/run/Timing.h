// How durations are written in reports: the duration text, the millisecond figure, the timing phrase.
#ifndef ZUVUNITTESTING_SRC_RUN_TIMING_H
#define ZUVUNITTESTING_SRC_RUN_TIMING_H

#include <cstddef>

#include <zuvcore/UTF16String.h>
#include <boost/date_time/posix_time/posix_time_types.hpp>

namespace zuvunittesting {
namespace internal {

// The text that boost::lexical_cast<std::string> makes of the duration, as UTF-16. Without a Boost
// time facet in the global locale that is the clock-style text ("-" when negative, hours of at least
// two digits, ":MM:SS", and ".ffffff" only when there is a fraction; the special values as
// "not-a-date-time", "+infinity", "-infinity"), written directly; with one, the facet's own text.
zuvcore::UTF16String DurationText(const boost::posix_time::time_duration& duration);

// The same text made by boost::lexical_cast itself; the reference DurationText is measured against.
zuvcore::UTF16String DurationTextByLexicalCast(const boost::posix_time::time_duration& duration);

// Whole milliseconds of the tick count, truncated toward zero, as "%lli" writes them. A special value
// gives the figure of its raw representation (not-a-date-time and +infinity 9223372036854775,
// -infinity -9223372036854775).
zuvcore::UTF16String MillisecondFigure(const boost::posix_time::time_duration& duration);

// "<duration text> clock ticks.   (<milliseconds> ms)".
zuvcore::UTF16String TimingPhrase(const boost::posix_time::time_duration& duration);

// Room for the longest timing phrase: a 24-unit duration text, 17 units of " clock ticks.   (", a
// sign and 16 digits of milliseconds and " ms)".
constexpr std::size_t kTimingPhraseCapacity = 72;

// Writes the timing phrase into units without allocating and returns its length; the same text as
// TimingPhrase. Returns 0 when the global locale carries a Boost time facet, whose text can be of any
// length: TimingPhrase then gives the phrase.
std::size_t FormatTimingPhrase(const boost::posix_time::time_duration& duration,
                               zuvcore::UTF16Char (&units)[kTimingPhraseCapacity]);

// The same phrase as FormatTimingPhrase gives when DefaultTimingText() holds, whatever the global
// locale is now; never 0.
std::size_t FormatDefaultTimingPhrase(const boost::posix_time::time_duration& duration,
                                      zuvcore::UTF16Char (&units)[kTimingPhraseCapacity]);
// Whether the global locale leaves the duration text as it is without a locale: no Boost time facet
// and "." as the decimal point.
bool DefaultTimingText();
// The current universal time at microsecond resolution: the value that
// boost::posix_time::microsec_clock::universal_time() gives, read from the same system clock
// without its detour through calendar fields.
boost::posix_time::ptime UniversalTimeNow();

}  // namespace internal
}  // namespace zuvunittesting

#endif
