// How durations are written in reports, computed directly rather than through a stream per call.
#include "run/Timing.h"

#include <atomic>
#include <cstdint>
#include <locale>
#include <string>
#include <thread>

#include <sys/time.h>

#include <zuvcore/TextConversion.h>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/lexical_cast.hpp>

namespace zuvunittesting {
namespace internal {

using boost::posix_time::time_duration;
using zuvcore::UTF16Char;
using zuvcore::UTF16String;

namespace {

// Longest narrow duration text: "-", 10 hour digits, ":MM:SS", the decimal point, 6 fraction digits.
constexpr std::size_t kDurationBufferSize = 32;
// Longest "%lli" text of a 64-bit value, with its sign and the terminating NUL.
constexpr std::size_t kMillisecondBufferSize = 24;

constexpr std::uint64_t kTicksPerSecond = 1000000;
constexpr std::uint64_t kTicksPerMinute = 60 * kTicksPerSecond;
constexpr std::uint64_t kTicksPerHour = 60 * kTicksPerMinute;

// What the global locale decides about the duration text.
struct LocaleFacts {
    // A Boost time facet of its own: Boost's insertion then formats with it, in its own format.
    bool hasTimeFacet;
    // The decimal point that the stream insertion takes from the locale's numpunct.
    char decimalPoint;
};

// The facts of the current global locale. They are worked out again only when the global locale has
// changed: the cache holds a copy of the locale it was worked out for, so that locale's identity
// cannot be taken by another one while it is compared against. The copy of the global locale that
// the comparison needs is what reading the decimal point took before. A spin lock guards the cache:
// it is held for a comparison of two pointers, where a mutex would cost more than the whole test of
// the locale (instructions per test in bench/run.sh, callgrind: a mutex added about 50 a line).
LocaleFacts CurrentLocaleFacts() {
    static std::atomic_flag busy = ATOMIC_FLAG_INIT;
    static std::locale cachedLocale = std::locale::classic();
    static LocaleFacts cachedFacts{false, '.'};
    const std::locale current;
    while (busy.test_and_set(std::memory_order_acquire)) {
        std::this_thread::yield();
    }
    if (!(current == cachedLocale)) {
        try {
            cachedFacts = LocaleFacts{std::has_facet<boost::posix_time::time_facet>(current),
                                      std::use_facet<std::numpunct<char>>(current).decimal_point()};
            cachedLocale = current;
        } catch (...) {
            busy.clear(std::memory_order_release);
            throw;
        }
    }
    const LocaleFacts facts = cachedFacts;
    busy.clear(std::memory_order_release);
    return facts;
}

char* WriteTwoDigits(char* out, std::uint64_t value) {
    *out++ = static_cast<char>('0' + value / 10);
    *out++ = static_cast<char>('0' + value % 10);
    return out;
}

// Writes the narrow text that Boost's default time facet makes of the duration ("%-%O:%M:%S%F"),
// with the given decimal point, into buffer and returns its length.
std::size_t FormatDuration(const time_duration& duration, char decimalPoint, char (&buffer)[kDurationBufferSize]) {
    const char* special = nullptr;
    if (duration.is_not_a_date_time()) {
        special = "not-a-date-time";
    } else if (duration.is_pos_infinity()) {
        special = "+infinity";
    } else if (duration.is_neg_infinity()) {
        special = "-infinity";
    }
    if (special != nullptr) {
        const std::size_t length = std::char_traits<char>::length(special);
        std::char_traits<char>::copy(buffer, special, length);
        return length;
    }

    const std::int64_t ticks = duration.ticks();
    char* out = buffer;
    // Boost prints the sign once and then the absolute value of every field; the magnitude is taken
    // as unsigned so that no tick count needs a negation that could overflow.
    std::uint64_t magnitude = static_cast<std::uint64_t>(ticks);
    if (ticks < 0) {
        *out++ = '-';
        magnitude = 0 - magnitude;
    }

    const std::uint64_t hours = magnitude / kTicksPerHour;
    const std::uint64_t minutes = magnitude / kTicksPerMinute % 60;
    const std::uint64_t seconds = magnitude / kTicksPerSecond % 60;
    const std::uint64_t fraction = magnitude % kTicksPerSecond;

    if (hours < 100) {
        out = WriteTwoDigits(out, hours);
    } else {
        char digits[20];
        int count = 0;
        for (std::uint64_t rest = hours; rest != 0; rest /= 10) {
            digits[count++] = static_cast<char>('0' + rest % 10);
        }
        while (count > 0) {
            *out++ = digits[--count];
        }
    }
    *out++ = ':';
    out = WriteTwoDigits(out, minutes);
    *out++ = ':';
    out = WriteTwoDigits(out, seconds);

    if (fraction != 0) {
        // lexical_cast streams through a stream imbued with the global locale, whose numpunct gives
        // the decimal point.
        *out++ = decimalPoint;
        std::uint64_t rest = fraction;
        for (int i = 5; i >= 0; --i) {
            out[i] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        }
        out += 6;
    }
    return static_cast<std::size_t>(out - buffer);
}

// Appends narrow duration text as UTF-16. Only a decimal point outside ASCII can make it other than
// ASCII; then it takes the UTF-8 decoding that the lexical_cast text would take.
void AppendDurationText(UTF16String& target, const char* text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) {
            target.append(zuvcore::utility::UTF8to16(text, length, nullptr));
            return;
        }
    }
    for (std::size_t i = 0; i < length; ++i) {
        target.push_back(static_cast<UTF16Char>(text[i]));
    }
}

// Writes ticks / 1000 as "%lli" writes it (plain decimal, "-" when negative) into buffer and returns
// its length; digit by digit, since a printf call costs more than the whole phrase. The special
// values have no tick count of their own; they take the raw representation that ticks() gives.
std::size_t FormatMilliseconds(const time_duration& duration, char (&buffer)[kMillisecondBufferSize]) {
    const std::int64_t milliseconds = duration.ticks() / 1000;
    std::uint64_t magnitude = static_cast<std::uint64_t>(milliseconds);
    if (milliseconds < 0) {
        magnitude = 0 - magnitude;
    }
    char digits[kMillisecondBufferSize];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    std::size_t length = 0;
    if (milliseconds < 0) {
        buffer[length++] = '-';
    }
    while (count > 0) {
        buffer[length++] = digits[--count];
    }
    return length;
}

UTF16Char* WidenAscii(UTF16Char* out, const char* text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        *out++ = static_cast<UTF16Char>(static_cast<unsigned char>(text[i]));
    }
    return out;
}

}  // namespace

UTF16String DurationText(const time_duration& duration) {
    const LocaleFacts facts = CurrentLocaleFacts();
    if (facts.hasTimeFacet) {
        return DurationTextByLexicalCast(duration);
    }
    char buffer[kDurationBufferSize];
    const std::size_t length = FormatDuration(duration, facts.decimalPoint, buffer);
    UTF16String text;
    text.reserve(length);
    AppendDurationText(text, buffer, length);
    return text;
}

UTF16String DurationTextByLexicalCast(const time_duration& duration) {
    const std::string text = boost::lexical_cast<std::string>(duration);
    return zuvcore::utility::UTF8to16(text.data(), text.size(), nullptr);
}

UTF16String MillisecondFigure(const time_duration& duration) {
    char buffer[kMillisecondBufferSize];
    const std::size_t length = FormatMilliseconds(duration, buffer);
    return zuvcore::utility::AsciiToUTF16(buffer, length);
}

UTF16String TimingPhrase(const time_duration& duration) {
    UTF16Char units[kTimingPhraseCapacity];
    const std::size_t length = FormatTimingPhrase(duration, units);
    if (length != 0) {
        return UTF16String(units, length);
    }
    // The host's own time facet decides the duration text, whose length it alone knows.
    UTF16String phrase = DurationTextByLexicalCast(duration);
    phrase += u" clock ticks.   (";
    phrase += MillisecondFigure(duration);
    phrase += u" ms)";
    return phrase;
}

namespace {

// The phrase of a duration from zero to just under a second, the time that nearly every test takes,
// written without the general field arithmetic. Returns 0 when the duration is outside that range or
// the decimal point is not ASCII, for the general path to handle.
std::size_t FormatSubsecondPhrase(const time_duration& duration, char point,
                                  UTF16Char (&units)[kTimingPhraseCapacity]) {
    static constexpr UTF16Char kZeroClock[] = u"00:00:00";
    static constexpr UTF16Char kClockTicks[] = u" clock ticks.   (";
    static constexpr UTF16Char kMilliseconds[] = u" ms)";
    if (duration.is_special()) {
        return 0;
    }
    const std::int64_t ticks = duration.ticks();
    if (ticks < 0 || ticks >= static_cast<std::int64_t>(kTicksPerSecond)) {
        return 0;
    }
    UTF16Char* out = units;
    std::char_traits<UTF16Char>::copy(out, kZeroClock, 8);
    out += 8;
    if (ticks != 0) {
        if (static_cast<unsigned char>(point) >= 0x80) {
            return 0;
        }
        *out++ = static_cast<UTF16Char>(point);
        std::uint64_t rest = static_cast<std::uint64_t>(ticks);
        for (int i = 5; i >= 0; --i) {
            out[i] = static_cast<UTF16Char>(u'0' + rest % 10);
            rest /= 10;
        }
        out += 6;
    }
    std::char_traits<UTF16Char>::copy(out, kClockTicks, 17);
    out += 17;
    const auto milliseconds = static_cast<unsigned>(ticks / 1000);
    if (milliseconds >= 100) {
        *out++ = static_cast<UTF16Char>(u'0' + milliseconds / 100);
    }
    if (milliseconds >= 10) {
        *out++ = static_cast<UTF16Char>(u'0' + milliseconds / 10 % 10);
    }
    *out++ = static_cast<UTF16Char>(u'0' + milliseconds % 10);
    std::char_traits<UTF16Char>::copy(out, kMilliseconds, 4);
    out += 4;
    return static_cast<std::size_t>(out - units);
}

}  // namespace

bool DefaultTimingText() {
    const LocaleFacts facts = CurrentLocaleFacts();
    return !facts.hasTimeFacet && facts.decimalPoint == '.';
}

namespace {

std::size_t FormatTimingPhraseWith(const LocaleFacts& facts, const time_duration& duration,
                                   UTF16Char (&units)[kTimingPhraseCapacity]) {
    static constexpr char kClockTicks[] = " clock ticks.   (";
    static constexpr char kMilliseconds[] = " ms)";
    constexpr std::size_t kClockTicksLength = sizeof kClockTicks - 1;
    constexpr std::size_t kMillisecondsLength = sizeof kMilliseconds - 1;

    if (facts.hasTimeFacet) {
        return 0;
    }
    const std::size_t subsecond = FormatSubsecondPhrase(duration, facts.decimalPoint, units);
    if (subsecond != 0) {
        return subsecond;
    }

    char durationBuffer[kDurationBufferSize];
    const std::size_t durationLength = FormatDuration(duration, facts.decimalPoint, durationBuffer);
    char millisecondBuffer[kMillisecondBufferSize];
    const std::size_t millisecondLength = FormatMilliseconds(duration, millisecondBuffer);

    UTF16Char* out = units;
    bool ascii = true;
    for (std::size_t i = 0; i < durationLength; ++i) {
        const auto byte = static_cast<unsigned char>(durationBuffer[i]);
        ascii = ascii && byte < 0x80;
        *out++ = static_cast<UTF16Char>(byte);
    }
    if (!ascii) {
        // Only a decimal point outside ASCII gets here; it takes the UTF-8 decoding that the
        // lexical_cast text would take, which never yields more units than it has bytes.
        const UTF16String decoded = zuvcore::utility::UTF8to16(durationBuffer, durationLength, nullptr);
        std::char_traits<UTF16Char>::copy(units, decoded.data(), decoded.size());
        out = units + decoded.size();
    }
    out = WidenAscii(out, kClockTicks, kClockTicksLength);
    out = WidenAscii(out, millisecondBuffer, millisecondLength);
    out = WidenAscii(out, kMilliseconds, kMillisecondsLength);
    return static_cast<std::size_t>(out - units);
}

}  // namespace

std::size_t FormatTimingPhrase(const time_duration& duration, UTF16Char (&units)[kTimingPhraseCapacity]) {
    return FormatTimingPhraseWith(CurrentLocaleFacts(), duration, units);
}

std::size_t FormatDefaultTimingPhrase(const time_duration& duration, UTF16Char (&units)[kTimingPhraseCapacity]) {
    return FormatTimingPhraseWith(LocaleFacts{false, '.'}, duration, units);
}

boost::posix_time::ptime UniversalTimeNow() {
    // microsec_clock::universal_time reads gettimeofday and rebuilds the same instant from gmtime_r's
    // calendar fields; adding the microseconds to the epoch gives that value at a fraction of the cost.
    static const boost::posix_time::ptime kEpoch(boost::gregorian::date(1970, 1, 1));
    timeval now{};
    ::gettimeofday(&now, nullptr);
    return kEpoch + boost::posix_time::microseconds(static_cast<std::int64_t>(now.tv_sec) * 1000000 + now.tv_usec);
}

}  // namespace internal
}  // namespace zuvunittesting
