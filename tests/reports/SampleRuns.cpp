// The fixed runs whose reports the consumer checks read.
#include "SampleRuns.h"

#include <cstdint>

#include <boost/date_time/posix_time/posix_time.hpp>

namespace zuvtest {

namespace {

using zuvunittesting::RunResults;
using zuvunittesting::TestOutcome;
using zuvunittesting::TestResult;
using zuvunittesting::UTF16String;

// Builds two hand-written test runs as fixed data for the reports; no test is executed here.
// Result fills one test entry from literals and leaves its name untouched, Awkward makes a text
// that is hard to encode, and SampleRuns combines them into complete runs. Durations and totals
// are separate literals, so changing a test's duration means changing its run's total by hand.
TestResult Result(const char16_t* path, TestOutcome outcome, std::int64_t microseconds,
                  const UTF16String& failureText = UTF16String(), const UTF16String& traceText = UTF16String()) {
    TestResult result;
    result.path = path;
    result.outcome = outcome;
    result.duration = boost::posix_time::microseconds(microseconds);
    result.failureText = failureText;
    result.traceText = traceText;
    return result;
}

// Every character class that the formats escape or replace: markup, quotes, tab, a C0 control,
// U+FFFE and U+FFFF, a character outside the BMP, and unpaired surrogates of both kinds.
UTF16String Awkward(const char16_t* prefix) {
    UTF16String text = prefix;
    text += u"<&>\"' tab\t bell\a esc\x1B nonchars \xFFFE\xFFFF smile \U0001F600 lone ";
    // Appended as single code units, since a universal character name in a literal cannot name a
    // surrogate. The word between them matters: D800 directly followed by DC00 would be a valid
    // pair for U+10000.
    text += char16_t(0xD800);
    text += u" and ";
    text += char16_t(0xDC00);
    text += u" nul ";
    // Added as a character, because += with a literal stops at its first null and would add
    // nothing.
    text += char16_t(0);
    text += u"\r\n";
    return text;
}

}  // namespace

std::vector<RunResults> SampleRuns() {
    using boost::posix_time::ptime;
    using boost::posix_time::time_from_string;

    RunResults first;
    first.selection = u"";
    first.startTime = time_from_string("2026-12-23 20:05:02.000123");
    first.terminated = true;
    first.tests = {
        Result(u"root.Arithmetic.Addition", TestOutcome::kPassed, 2),
        Result(u"root.Arithmetic.Overflow", TestOutcome::kFailed, 67,
               u"Add(2, 2) == 5 (4 != 5); file: ExampleTests.cpp; line: 33; function: ZuvTest_Arithmetic_Overflow\r\n"),
        Result(u"root.Containers.Parse 1.5", TestOutcome::kSkipped, 8, u"needs the C locale\r\n"),
        Result(u"root.Containers.Stack.Deep", TestOutcome::kPassed, 1000188, UTF16String(),
               u"    pushed 10000 values\r\n"),
        Result(u"root.Containers.Clear", TestOutcome::kPassed, 4),
        Result(u"root.Lonely", TestOutcome::kPassed, 1),
        Result(u"root.ZFinal.MissingResource", TestOutcome::kError, 8, u"class TestError!\r\n"),
    };
    // This case's own name contains a dot, so the text after the last dot of its path would be
    // just "5". The index 2 depends on the order of the list above.
    first.tests[2].name = u"Parse 1.5";
    // The sum of the seven durations: 2 + 67 + 8 + 1000188 + 4 + 1 + 8.
    first.totalDuration = boost::posix_time::microseconds(1000278);

    RunResults second;
    second.selection = u"Arithmetic.Overflow Text";
    second.startTime = time_from_string("2026-12-23 20:06:00");
    second.terminated = true;
    second.tests = {
        Result(u"root.Arithmetic.Overflow", TestOutcome::kFailed, 70,
               u"Add(2, 2) == 5 (4 != 5); file: ExampleTests.cpp; line: 33; function: ZuvTest_Arithmetic_Overflow\r\n"),
        Result(u"root.Text.Escapes", TestOutcome::kUnknownError, 12, Awkward(u"Unknown Error! "), Awkward(u"trace ")),
    };
    // 70 + 12; the repeated Overflow case took 67 in the first run, so its two results can be told
    // apart.
    second.totalDuration = boost::posix_time::microseconds(82);
    return {first, second};
}

}  // namespace zuvtest
