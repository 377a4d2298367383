// The terminal view: the run's lines told apart by the run's events, then coloured, cut or annotated.
#include "output/TerminalView.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <zuvcore/TextConversion.h>
#include <zuvunittesting/TestDriver.h>

namespace zuvconsole {

namespace {

using zuvcore::UTF16Char;
using zuvcore::UTF16String;
using zuvunittesting::TestOutcome;

// Styles are sent through WriteRaw, because ordinary text has its control characters, ESC
// included, escaped for a terminal.
const char kReset[] = "\x1b[0m";
const char kGreen[] = "\x1b[32m";
const char kRed[] = "\x1b[1;31m";
const char kPlainRed[] = "\x1b[31m";
const char kYellow[] = "\x1b[33m";
const char kBold[] = "\x1b[1m";

// Two units with no terminating zero, so each use passes the count 2.
const UTF16Char kLineEnd[] = {u'\r', u'\n'};

// The units need not end in a zero, so the length is checked before the compare, which would
// otherwise read past a short line.
bool StartsWith(const UTF16Char* units, std::size_t count, const char16_t* prefix) {
    const std::size_t length = std::char_traits<char16_t>::length(prefix);
    return count >= length && std::char_traits<char16_t>::compare(units, prefix, length) == 0;
}

bool EnvironmentSays(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// An outcome other than passed or skipped counts as a failure, in step with the red default of
// OutcomeStyle.
bool Failed(TestOutcome outcome) {
    return outcome != TestOutcome::kPassed && outcome != TestOutcome::kSkipped;
}

const char* OutcomeStyle(TestOutcome outcome) {
    switch (outcome) {
        case TestOutcome::kPassed:
            return kGreen;
        case TestOutcome::kSkipped:
            return kYellow;
        default:
            return kRed;
    }
}

// "    3 test(s) failed.": the count, or -1 for another line.
long FailedCount(const UTF16Char* units, std::size_t count) {
    static const char16_t kTail[] = u" test(s) failed.";
    const std::size_t tail = std::char_traits<char16_t>::length(kTail);
    // The tail is 16 units, so "    3 test(s) failed." leaves five units before it: four spaces to
    // skip and the digit that gives 3.
    if (count < tail || std::char_traits<char16_t>::compare(units + count - tail, kTail, tail) != 0) {
        return -1;
    }
    long failed = 0;
    for (std::size_t at = 0; at + tail < count; ++at) {
        if (units[at] >= u'0' && units[at] <= u'9') {
            failed = failed * 10 + (units[at] - u'0');
        } else if (units[at] != u' ') {
            // Any other character before the tail means ordinary text that merely ends the same
            // way, not a count.
            return -1;
        }
    }
    return failed;
}

}  // namespace

ViewSettings ChooseView(const std::string& color, bool brief, bool locations) {
    ViewSettings settings;
    const bool terminal = ::isatty(STDOUT_FILENO) != 0;
    // "always" looks at neither variable, and "never" leaves the default false. Under "auto" a
    // non-empty NO_COLOR wins over CLICOLOR_FORCE, which is read only in that branch.
    if (color == "always") {
        settings.color = true;
    } else if (color == "auto" && !EnvironmentSays("NO_COLOR")) {
        const char* force = std::getenv("CLICOLOR_FORCE");
        settings.color = terminal || (force != nullptr && *force != '\0' && std::strcmp(force, "0") != 0);
    }
    settings.progress = terminal && ::isatty(STDERR_FILENO) != 0;
    settings.brief = brief;
    settings.locations = locations;
    return settings;
}

TerminalView::TerminalView(GatheringStream& out, const ViewSettings& settings) : out_(out), settings_(settings) {
    if (settings_.progress) {
        progress_ = std::make_unique<ProgressLine>(STDERR_FILENO);
    }
    zuvunittesting::TestDriver::AddListener(this);
}

TerminalView::~TerminalView() {
    // Removed before the flush and before the members go, so that no event of a run reaches a view
    // that is being torn down. The flush still needs out_.
    zuvunittesting::TestDriver::RemoveListener(this);
    try {
        flush();
    } catch (...) {  // NOLINT(bugprone-empty-catch): a destructor has nobody to report to.
    }
}

bool TerminalView::DoWrite(const UTF16Char* units, std::size_t count) {
    // A line's start and end decide its style, so text without a line feed waits here until the
    // rest arrives or a flush forces it out.
    pending_.append(units, count);
    Lines(false);
    return true;
}

bool TerminalView::DoFlush() {
    Lines(true);
    // Only text that goes out clears the line: the lines that --brief leaves out keep it standing.
    if (progress_ && wrote_) {
        // The progress line must go before out_ is flushed, or the text would land behind it on
        // the same terminal row.
        progress_->Clear();
    }
    wrote_ = false;
    out_.flush();
    return !out_.bad();
}

void TerminalView::Lines(bool flushing) {
    std::size_t begin = 0;
    // With "ab\r\ncd" pending, end is 3 and textEnd 2: Line gets "ab" and the two units of its
    // line end, and begin moves to 4. "cd" stays pending unless this is a flush.
    for (std::size_t end = pending_.find(u'\n'); end != UTF16String::npos; end = pending_.find(u'\n', begin)) {
        std::size_t textEnd = end;
        // The test against begin keeps an empty line from taking a unit of the line before it, or
        // from reading before the buffer.
        if (textEnd > begin && pending_[textEnd - 1] == u'\r') {
            --textEnd;
        }
        Line(pending_.data() + begin, textEnd - begin, pending_.data() + textEnd, end + 1 - textEnd);
        begin = end + 1;
    }
    if (flushing && begin < pending_.size()) {
        Line(pending_.data() + begin, pending_.size() - begin, nullptr, 0);
        // Set after the call, because Line clears the flag on entry.
        midLine_ = true;
        begin = pending_.size();
    }
    // Erased once at the end, since Line is given pointers into pending_.
    pending_.erase(0, begin);
}

void TerminalView::Line(const UTF16Char* units, std::size_t count, const UTF16Char* lineEnd, std::size_t lineEndCount) {
    // The rest of a line whose start already went out must not be recognised by its first units,
    // so the text matches below ask for whole.
    const bool whole = !midLine_;
    midLine_ = false;
    const bool brief = settings_.brief;
    // The events move the place to kBetween, kBody, kRecord and kOutside; the text itself moves it
    // from kRecord back to kBetween and from kBetween on to kSummary.
    switch (place_) {
        case Place::kOutside:
            Styled(nullptr, units, count, lineEnd, lineEndCount);
            return;
        case Place::kBody:
            if (!brief) {
                Styled(nullptr, units, count, lineEnd, lineEndCount);
            }
            return;
        case Place::kBetween:
            if (whole && (StartsWith(units, count, u"Test sequence terminated!"))) {
                Styled(settings_.color ? kRed : nullptr, units, count, lineEnd, lineEndCount);
                place_ = Place::kSummary;
                return;
            }
            if (whole && StartsWith(units, count, u"Total Test Time: ")) {
                place_ = Place::kSummary;
                if (brief) {
                    // The blank line that stands before the summary in the full form.
                    out_.write(kLineEnd, 2);
                    // This write bypasses Styled, which otherwise keeps the flag.
                    wrote_ = true;
                }
                Styled(nullptr, units, count, lineEnd, lineEndCount);
                return;
            }
            if (!brief) {
                Styled(nullptr, units, count, lineEnd, lineEndCount);
            }
            return;
        case Place::kRecord:
            // A blank line closes a test's record. It needs a line end, so an empty piece does not
            // count.
            if (whole && count == 0 && lineEndCount != 0) {
                place_ = Place::kBetween;
                if (!brief) {
                    Styled(nullptr, units, count, lineEnd, lineEndCount);
                }
                return;
            }
            // OnTestEnd has already written the brief form's line for a failed test.
            if (brief) {
                return;
            }
            if (whole && StartsWith(units, count, u"Test: ")) {
                Styled(settings_.color ? OutcomeStyle(outcome_) : nullptr, units, count, lineEnd, lineEndCount);
                return;
            }
            if (whole && StartsWith(units, count, u"Elapsed Time: ")) {
                Styled(nullptr, units, count, lineEnd, lineEndCount);
                return;
            }
            if (whole && Failed(outcome_) && settings_.locations) {
                Location(units, count);
            }
            Styled(settings_.color ? (Failed(outcome_) ? kPlainRed : kYellow) : nullptr, units, count, lineEnd,
                   lineEndCount);
            return;
        case Place::kSummary: {
            const char* style = nullptr;
            if (settings_.color && whole) {
                // Zero failures is a valid count and shows green; -1 falls through to the other
                // patterns.
                const long failed = FailedCount(units, count);
                if (StartsWith(units, count, u"Test Summary:")) {
                    style = kBold;
                } else if (failed >= 0) {
                    style = failed == 0 ? kGreen : kRed;
                } else if (StartsWith(units, count, u"    Failed tests:") || StartsWith(units, count, u"        ")) {
                    style = kPlainRed;
                }
            }
            Styled(style, units, count, lineEnd, lineEndCount);
            return;
        }
    }
}

void TerminalView::Styled(const char* style, const UTF16Char* units, std::size_t count, const UTF16Char* lineEnd,
                          std::size_t lineEndCount) {
    wrote_ = wrote_ || count != 0 || lineEndCount != 0;
    if (style != nullptr && count != 0) {
        out_.WriteRaw(style, std::strlen(style));
        out_.write(units, count);
        // The reset comes before the line end, so that a colour does not run on into the next
        // line.
        out_.WriteRaw(kReset, sizeof kReset - 1);
    } else {
        out_.write(units, count);
    }
    out_.write(lineEnd, lineEndCount);
}

void TerminalView::Location(const UTF16Char* units, std::size_t count) {
    // The place that a failure line ends with: "...; file: FILE; line: N; function: NAME".
    const UTF16String text(units, count);
    const std::size_t file = text.rfind(u"; file: ");
    if (file == UTF16String::npos) {
        return;
    }
    const std::size_t line = text.find(u"; line: ", file + 8);
    if (line == UTF16String::npos || line == file + 8) {
        return;
    }
    std::size_t digits = line + 8;
    while (digits < text.size() && text[digits] >= u'0' && text[digits] <= u'9') {
        ++digits;
    }
    // At least one digit is required, and the number must end the text or be followed by a
    // semicolon; otherwise no location is written.
    if (digits == line + 8 || (digits != text.size() && text[digits] != u';')) {
        return;
    }
    UTF16String place = text.substr(file + 8, line - file - 8);
    place += u':';
    place.append(text, line + 8, digits - line - 8);
    place += u": failed: ";
    place += testPath_;
    Styled(settings_.color ? kBold : nullptr, place.data(), place.size(), kLineEnd, 2);
}

void TerminalView::OnRunStart(const zuvunittesting::RunStartEvent& event) {
    // The place changes after the whole lines are passed on; an unfinished one stays pending and
    // is judged by the new place.
    Lines(false);
    place_ = Place::kBetween;
    if (progress_) {
        progress_->Start(event.selectedTests);
    }
}

void TerminalView::OnTestStart(const UTF16String& testPath) {
    Lines(false);
    place_ = Place::kBody;
    if (progress_) {
        progress_->TestStarts(testPath);
    }
}

void TerminalView::OnTestEnd(const zuvunittesting::TestResult& result) {
    // What the body left without a line end belongs to the body.
    flush();
    place_ = Place::kRecord;
    // Kept for the record's lines, which arrive after this event and are styled and located by
    // them.
    outcome_ = result.outcome;
    testPath_ = result.path;
    if (settings_.brief && Failed(result.outcome)) {
        const std::size_t end = result.failureText.find_first_of(u"\r\n");
        UTF16String line = zuvcore::utility::AsciiToUTF16("FAILED ", 7);
        line += result.path;
        // An empty first line adds no colon. Without any line break end is npos, and append takes
        // the whole text.
        if (!result.failureText.empty() && end != 0) {
            line += u": ";
            line.append(result.failureText, 0, end);
        }
        if (settings_.locations) {
            Location(result.failureText.data(), end == UTF16String::npos ? result.failureText.size() : end);
        }
        // Goes straight to Styled, since Line drops a record's text in the brief form.
        Styled(settings_.color ? kRed : nullptr, line.data(), line.size(), kLineEnd, 2);
        // Shows the failure at once and clears the progress line through wrote_.
        flush();
    }
}

void TerminalView::OnRunEnd(const zuvunittesting::RunEndEvent&) {
    Lines(false);
    place_ = Place::kOutside;
    if (progress_) {
        // Cleared here too, as the run may end with nothing written since the line was last drawn.
        progress_->Clear();
    }
}

}  // namespace zuvconsole
