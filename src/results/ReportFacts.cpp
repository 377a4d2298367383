// What both report formats take from run results: suite and case names, groups, counts, times, texts.
#include "results/ReportFacts.h"

#include <cstdio>
#include <cstdlib>
#include <map>

#include <zuvcore/TextConversion.h>
#include <boost/date_time/gregorian/gregorian_types.hpp>

namespace zuvunittesting {
namespace reports {
namespace internal {

namespace {

constexpr char16_t kSeparator = u'.';
const char16_t kRootName[] = u"root";
// The length without the terminating zero; it must change together with the name above.
constexpr std::size_t kRootLength = 4;

// The size is compared too, since the prefix alone would also match "rooted".
bool IsRoot(const UTF16String& suite) {
    return suite.size() == kRootLength && suite.compare(0, kRootLength, kRootName) == 0;
}

// Where the case's name starts in its path (after the separator), or 0 when the path holds none.
std::size_t NameStart(const TestResult& test) {
    const UTF16String& path = test.path;
    const UTF16String& name = test.name;
    // The known name is tried first because it may hold a dot itself: in "Suite.adds 1.5" with the
    // name "adds 1.5" the case starts at 14 - 8 = 6, where the last dot would give "5". The name
    // must be shorter than the path, so that start is at least 1 and start - 1 is a valid index.
    if (!name.empty() && name.size() < path.size()) {
        const std::size_t start = path.size() - name.size();
        if (path[start - 1] == kSeparator && path.compare(start, name.size(), name) == 0) {
            return start;
        }
    }
    // A path that ends in a separator gives its own size here, which substr still accepts and
    // turns into an empty name.
    const std::size_t last = path.rfind(kSeparator);
    return last == UTF16String::npos ? 0 : last + 1;
}

}  // namespace

// Copies by size and not up to a zero, so a zero character inside the text does not cut it short.
std::string ToUtf8(const UTF16String& text) {
    const zuvcore::UTF8String bytes = zuvcore::utility::UTF16to8(text, nullptr);
    return std::string(bytes.data(), bytes.size());
}

// "Case" and "root.Case" both give "root", and "root.Outer.Inner.Case" gives "Outer.Inner".
UTF16String SuiteName(const TestResult& test) {
    const std::size_t start = NameStart(test);
    if (start == 0) {
        return UTF16String(kRootName, kRootLength);
    }
    UTF16String suite = test.path.substr(0, start - 1);
    if (IsRoot(suite)) {
        return suite;
    }
    // The size is checked before the character after the prefix is read. That character must be
    // the separator, so a suite named "rooted" keeps its full name.
    if (suite.size() > kRootLength && suite.compare(0, kRootLength, kRootName) == 0 &&
        suite[kRootLength] == kSeparator) {
        suite.erase(0, kRootLength + 1);
    }
    return suite;
}

// Takes what stands between brackets and passes over anything outside them: "[fast] [db]" gives
// "fast" and "db". An opening bracket that is never closed ends the search, and "[]" gives an
// empty name.
std::vector<std::string> TagNames(const std::string& tags) {
    std::vector<std::string> names;
    for (std::size_t open = tags.find('['); open != std::string::npos; open = tags.find('[', open + 1)) {
        const std::size_t close = tags.find(']', open);
        if (close == std::string::npos) {
            break;
        }
        names.push_back(tags.substr(open + 1, close - open - 1));
    }
    return names;
}

// Cuts at the same place as SuiteName, so the two always agree on where the suite ends.
UTF16String CaseName(const TestResult& test) {
    return test.path.substr(NameStart(test));
}

// Cases of suites A, B, A give two groups: A with the first and third case, then B. The groups
// point into run.tests, so the run must outlive them.
std::vector<SuiteGroup> GroupBySuite(const RunResults& run) {
    std::vector<SuiteGroup> groups;
    // Holds positions and not pointers, since the groups move when the vector grows.
    std::map<UTF16String, std::size_t> indexOf;
    for (const TestResult& test : run.tests) {
        UTF16String name = SuiteName(test);
        const auto found = indexOf.find(name);
        if (found != indexOf.end()) {
            groups[found->second].tests.push_back(&test);
            continue;
        }
        // Must come before the push: the size is still the new group's index, and the name is
        // moved away on the next line.
        indexOf.emplace(name, groups.size());
        groups.push_back(SuiteGroup{std::move(name), {&test}});
    }
    return groups;
}

// These names are written into the JSON report and the HTML attributes, so changing one changes
// what readers of those reports find.
const char* OutcomeName(TestOutcome outcome) {
    switch (outcome) {
        case TestOutcome::kPassed:
            return "passed";
        case TestOutcome::kFailed:
            return "failed";
        case TestOutcome::kError:
            return "error";
        case TestOutcome::kUnknownError:
            return "unknownError";
        case TestOutcome::kSkipped:
            return "skipped";
    }
    return "unknownError";
}

void OutcomeCounts::Add(const TestResult& test) {
    ++tests;
    switch (test.outcome) {
        case TestOutcome::kPassed:
            ++passed;
            break;
        case TestOutcome::kFailed:
            ++failed;
            break;
        case TestOutcome::kError:
            ++errors;
            break;
        case TestOutcome::kUnknownError:
            ++unknownErrors;
            break;
        case TestOutcome::kSkipped:
            ++skipped;
            break;
    }
    // The sum of the cases' own durations, which need not equal the run's total duration.
    microseconds += Microseconds(test.duration);
}

// Adds a whole set of counts at once, so that a run already counted need not be gone through again
// for the totals.
void OutcomeCounts::Add(const OutcomeCounts& other) {
    tests += other.tests;
    passed += other.passed;
    failed += other.failed;
    errors += other.errors;
    unknownErrors += other.unknownErrors;
    skipped += other.skipped;
    microseconds += other.microseconds;
}

// A special value, such as not-a-date-time or an infinity, is no count, so it is taken as 0 and
// leaves the sums usable.
std::int64_t Microseconds(const boost::posix_time::time_duration& duration) {
    if (duration.is_special()) {
        return 0;
    }
    return duration.total_microseconds();
}

// Integer arithmetic keeps all six digits exact: 1500000 gives "1.500000". The sign is written
// apart from the number, so that -2500 gives "-0.002500" although its whole seconds are 0.
std::string SecondsText(std::int64_t microseconds) {
    // Unsigned, so that the most negative count has a magnitude too.
    const bool negative = microseconds < 0;
    const unsigned long long magnitude =
        negative ? 0ULL - static_cast<unsigned long long>(microseconds) : static_cast<unsigned long long>(microseconds);
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%s%llu.%06llu", negative ? "-" : "", magnitude / 1000000ULL,
                                     magnitude % 1000000ULL);
    return std::string(text, static_cast<std::size_t>(length));
}

// Whole seconds without a zone, as in "2026-12-23T20:05:02"; a fraction is dropped, not rounded. A
// special time gives an empty text, which the HTML and JUnit reports take as a sign to leave the
// time out.
std::string TimestampText(const boost::posix_time::ptime& time) {
    if (time.is_special()) {
        return std::string();
    }
    const boost::gregorian::date::ymd_type day = time.date().year_month_day();
    const boost::posix_time::time_duration clock = time.time_of_day();
    char text[32];
    const int length =
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", static_cast<int>(day.year),
                      static_cast<int>(day.month), static_cast<int>(day.day), static_cast<int>(clock.hours()),
                      static_cast<int>(clock.minutes()), static_cast<int>(clock.seconds()));
    return std::string(text, static_cast<std::size_t>(length));
}

UTF16String WithoutLastLineEnd(const UTF16String& text) {
    std::size_t length = text.size();
    // The pair is tested first, or a CR would be left behind. Just one line end goes: a text that
    // ends in two LFs keeps the first.
    if (length >= 2 && text[length - 2] == u'\r' && text[length - 1] == u'\n') {
        length -= 2;
    } else if (length >= 1 && (text[length - 1] == u'\n' || text[length - 1] == u'\r')) {
        length -= 1;
    }
    return text.substr(0, length);
}

}  // namespace internal
}  // namespace reports
}  // namespace zuvunittesting
