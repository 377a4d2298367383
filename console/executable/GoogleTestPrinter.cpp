// GoogleTestPrinter: GoogleTest's lines for the events of a run, in its words, counts and colours.
#include "executable/GoogleTestPrinter.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <set>

#include <zuvcore/TextConversion.h>

#include <zuvunittesting/TestDriver.h>

namespace zuvconsole {

namespace {

// Turns the driver's test events into GoogleTest's text and keeps the tallies for its summary.
// BeginIteration clears the tallies and maps test paths to cases, OnTestStart looks the running
// test up there and opens a suite's block, and OnTestEnd files its name under passed, skipped or
// failed, from which EndIteration writes the totals. The three event methods share the current
// case and the tallies under one mutex. BeginIteration and EndIteration take no lock, so they
// belong before and after the run, not beside it.
const char kGreen[] = "\033[0;32m";
const char kRed[] = "\033[0;31m";
const char kYellow[] = "\033[0;33m";

std::string Utf8Of(const zuvunittesting::UTF16String& text) {
    zuvcore::UTF8String out;
    zuvcore::utility::AppendUTF16to8(text.data(), text.size(), out);
    return std::string(out.data(), out.size());
}

// Text of ours with CR LF line ends, in GoogleTest's LF; a last line gets its line end.
std::string WithLineFeeds(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a CR directly before an LF is dropped; a lone CR stays. "a\r\nb" becomes "a\nb\n".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        out += text[i];
    }
    // Empty text stays empty, so a test without a trace writes no blank line.
    if (!out.empty() && out.back() != '\n') {
        out += '\n';
    }
    return out;
}

// The message lines of a record in GoogleTest's blocks: each line that names its place ("; file: F;
// line: N;") after "F:N: Failure", the lines after it in its block; lines before any such line after
// "unknown file: Failure".
std::string FailureBlocks(const std::string& lines) {
    std::string out;
    bool inBlock = false;
    std::size_t start = 0;
    while (start < lines.size()) {
        // The text must end in LF, as WithLineFeeds leaves it: without one, find gives npos, end
        // wraps to 0 and the loop starts over.
        const std::size_t end = lines.find('\n', start) + 1;
        const std::string line = lines.substr(start, end - start);
        start = end;
        // The last "; file: " counts, since the message before it may hold the same words.
        const std::size_t file = line.rfind("; file: ");
        const std::size_t lineNumber = file == std::string::npos ? file : line.find("; line: ", file);
        if (lineNumber != std::string::npos) {
            // Both markers are 8 characters long, hence the offsets: "x; file: a.cpp; line: 12;"
            // gives "a.cpp:12: Failure", and the whole line follows it.
            const std::size_t numberEnd = line.find_first_not_of("0123456789", lineNumber + 8);
            out += line.substr(file + 8, lineNumber - file - 8) + ":" +
                   line.substr(lineNumber + 8, numberEnd - lineNumber - 8) + ": Failure\n";
            inBlock = true;
        } else if (!inBlock) {
            out += "unknown file: Failure\n";
            inBlock = true;
        }
        out += line;
    }
    return out;
}

// "1 test", "2 tests"; GoogleTest's counts.
std::string Count(std::size_t count, const char* noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

}  // namespace

// The listener is added in the body, when the fields are set, so no event meets a half-built
// printer. The driver is given this address, which is why copying is deleted.
GoogleTestPrinter::GoogleTestPrinter(std::FILE* out, PrinterStyle style)
    : out_(out), style_(style), process_(getpid()) {
    zuvunittesting::TestDriver::AddListener(this);
}

GoogleTestPrinter::~GoogleTestPrinter() {
    zuvunittesting::TestDriver::RemoveListener(this);
}

// Flushed each time, so that a crashing test loses no output and a forked child inherits no
// unwritten text that it could print again.
void GoogleTestPrinter::Write(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), out_);
    std::fflush(out_);
}

// Only the tag is coloured. A text that itself ends in a line end leaves a blank line after it,
// which CloseGroup uses.
void GoogleTestPrinter::Line(const char* tag, const char* color, const std::string& text) {
    if (style_.color) {
        Write(std::string(color) + tag + "\033[m" + text + "\n");
    } else {
        Write(std::string(tag) + text + "\n");
    }
}

// Resets what belongs to one iteration; anyFailed_ is left alone because it speaks for all of
// them.
void GoogleTestPrinter::BeginIteration(const std::vector<const GoogleTestCase*>& selected,
                                       const std::vector<std::string>& notes, bool first) {
    byPath_.clear();
    suiteCounts_.clear();
    for (const GoogleTestCase* testCase : selected) {
        // The key must equal the path the driver reports, which starts at "root"; the printed name
        // is the case's fullName instead.
        byPath_["root." + testCase->displayName] = testCase;
        ++suiteCounts_[testCase->suite];
    }
    groupSuite_ = nullptr;
    ranSuites_.clear();
    ran_ = 0;
    passed_.clear();
    failed_.clear();
    skipped_.clear();
    start_ = std::chrono::steady_clock::now();
    if (!style_.brief) {
        for (const std::string& note : notes) {
            Write(style_.color ? kYellow + note + "\n\033[m" : note + "\n");
        }
        Line("[==========] ", kGreen,
             "Running " + Count(selected.size(), "test") + " from " + Count(suiteCounts_.size(), "test suite") + ".");
        if (first && !selected.empty()) {
            Line("[----------] ", kGreen, "Global test environment set-up.");
        }
    }
}

// Takes no lock, because OnTestStart calls it with mutex_ already held. Without an open block it
// writes nothing.
void GoogleTestPrinter::CloseGroup() {
    if (groupSuite_ != nullptr && !style_.brief) {
        Line("[----------] ", kGreen,
             Count(groupTests_, "test") + " from " + *groupSuite_ + " (" + std::to_string(groupMilliseconds_) +
                 " ms total)\n");
    }
    groupSuite_ = nullptr;
}

void GoogleTestPrinter::OnTestStart(const zuvunittesting::UTF16String& testPath) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = byPath_.find(Utf8Of(testPath));
    // A test outside the selection leaves current_ null, and OnTestEnd then neither prints nor
    // counts it.
    current_ = found == byPath_.end() ? nullptr : found->second;
    checkFailed_ = false;
    if (current_ == nullptr) {
        return;
    }
    // Suites are compared by text. When a shuffle returns to an earlier suite, a new block opens:
    // its heading gives the suite's selected tests, its closing line those run in this block.
    if (groupSuite_ == nullptr || *groupSuite_ != current_->suite) {
        CloseGroup();
        groupSuite_ = &current_->suite;
        groupTests_ = 0;
        groupMilliseconds_ = 0;
        // A suite split over several blocks still counts once in the summary.
        if (std::find(ranSuites_.begin(), ranSuites_.end(), current_->suite) == ranSuites_.end()) {
            ranSuites_.push_back(current_->suite);
        }
        if (!style_.brief) {
            Line("[----------] ", kGreen,
                 Count(suiteCounts_[current_->suite], "test") + " from " + current_->suite +
                     (current_->typeParam.empty() ? "" : ", where TypeParam = " + current_->typeParam));
        }
    }
    if (!style_.brief) {
        Line("[ RUN      ] ", kGreen, current_->fullName);
    }
}

void GoogleTestPrinter::OnCheckFailed(const zuvunittesting::CheckFailureEvent& event) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // This leaves the whole method, so the child raises no trap; checkFailed_ stays false in
        // the parent, and OnTestEnd prints the record there.
        if (getpid() != process_) {
            // A body isolated in a child: the test's record reaches this process, which writes it.
            return;
        }
        checkFailed_ = true;
        const std::string file = event.file != nullptr && *event.file != '\0' ? event.file : "unknown file";
        Write(file + ":" + std::to_string(event.line) + ": Failure\n" + WithLineFeeds(Utf8Of(event.text)));
    }
    if (style_.breakOnFailure) {
        // GoogleTest's way: a debugger stops at the failure, and without one the program ends here.
        std::raise(SIGTRAP);
    }
}

void GoogleTestPrinter::OnTestEnd(const zuvunittesting::TestResult& result) {
    // Decided under the lock but raised after it, so that the program does not stop while holding
    // mutex_.
    bool trap = false;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (current_ == nullptr) {
            return;
        }
        Write(WithLineFeeds(Utf8Of(result.traceText)));
        // A special duration has no millisecond count to print or add, so it counts as 0.
        const long long milliseconds = result.duration.is_special() ? 0 : result.duration.total_milliseconds();
        const std::string line = current_->fullName + " (" + std::to_string(milliseconds) + " ms)";
        ++ran_;
        ++groupTests_;
        groupMilliseconds_ += milliseconds;
        switch (result.outcome) {
            case zuvunittesting::TestOutcome::kPassed:
                passed_.push_back(current_->fullName);
                if (!style_.brief) {
                    Line("[       OK ] ", kGreen, line);
                }
                break;
            case zuvunittesting::TestOutcome::kSkipped:
                // The trace holds the skip's own line.
                skipped_.push_back(current_->fullName);
                if (!style_.brief) {
                    Line("[  SKIPPED ] ", kGreen, line);
                }
                break;
            default:
                // An error, an exception, a crash or a time-out in a child: no check told of it.
                if (!checkFailed_) {
                    // Skipped when OnCheckFailed has already written the failure, which would
                    // otherwise appear and trap twice.
                    Write(FailureBlocks(WithLineFeeds(Utf8Of(result.failureText))));
                    trap = style_.breakOnFailure;
                }
                failed_.push_back(current_->fullName);
                anyFailed_ = true;
                // Written in brief mode too, which is why EndIteration can leave out the list of
                // failed tests there.
                Line("[  FAILED  ] ", kRed, line);
                break;
        }
        current_ = nullptr;
    }
    if (trap) {
        std::raise(SIGTRAP);
    }
}

void GoogleTestPrinter::EndIteration(std::size_t disabled, bool last) {
    // Wall-clock time since BeginIteration, taken before the summary is written; a block's time is
    // the sum of its tests' durations.
    const long long milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
    // No further test start will close the last block, so it is closed here, ahead of the totals.
    CloseGroup();
    if (!style_.brief && last && ran_ > 0) {
        Line("[----------] ", kGreen, "Global test environment tear-down");
    }
    // Counts what ran, not what was selected, so an interrupted iteration shows fewer tests than
    // its heading.
    Line("[==========] ", kGreen,
         Count(ran_, "test") + " from " + Count(ranSuites_.size(), "test suite") + " ran. (" +
             std::to_string(milliseconds) + " ms total)");
    Line("[  PASSED  ] ", kGreen, Count(passed_.size(), "test") + ".");
    if (!skipped_.empty()) {
        if (style_.brief) {
            Line("[  SKIPPED ] ", kGreen, Count(skipped_.size(), "test") + ".");
        } else {
            Line("[  SKIPPED ] ", kGreen, Count(skipped_.size(), "test") + ", listed below:");
            for (const std::string& name : skipped_) {
                Line("[  SKIPPED ] ", kGreen, name);
            }
        }
    }
    if (!failed_.empty() && !style_.brief) {
        Line("[  FAILED  ] ", kRed, Count(failed_.size(), "test") + ", listed below:");
        for (const std::string& name : failed_) {
            Line("[  FAILED  ] ", kRed, name);
        }
        Write("\n " + std::to_string(failed_.size()) + (failed_.size() == 1 ? " FAILED TEST\n" : " FAILED TESTS\n"));
    }
    if (disabled > 0) {
        if (!style_.brief && failed_.empty()) {
            Write("\n");
        }
        const std::string text =
            "  YOU HAVE " + std::to_string(disabled) + (disabled == 1 ? " DISABLED TEST\n\n" : " DISABLED TESTS\n\n");
        Write(style_.color ? kYellow + text + "\033[m" : text);
    }
}

}  // namespace zuvconsole
