// The reports of failed checks: the composed failure line, where it goes, skips and scoped context.
#include <pthread.h>

#include <exception>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include <zuvcore/TextConversion.h>
#include <zuvunittesting/CheckSupport.h>
#include <zuvunittesting/LineEnd.h>
#include <zuvunittesting/TestFailure.h>
#include <zuvunittesting/ValueText.h>

#include "checks/CheckReport.h"
#include "checks/TestThreadBody.h"
#include "run/RunEvents.h"
#include "run/RunningTest.h"
#include "run/SectionRuns.h"

namespace zuvunittesting {
namespace check {

namespace {

// Ends the calling thread as pthread_exit does: its stack unwinds, running destructors.
[[noreturn]] void EndThisThread() {
    ::pthread_exit(nullptr);
}

// The innermost ScopedInfo of this thread.
thread_local ScopedInfo* innermostInfo = nullptr;
// The row of the row case running on this thread.
thread_local const RowScope* currentRow = nullptr;

// The descriptions and messages of this thread's failed checks that are not reported yet. A check's
// message may run other checks, so there can be several; one whose message threw stays until the
// thread ends.
thread_local std::vector<std::unique_ptr<std::string>> heldTexts;

std::string* Hold(std::string&& text) {
    auto held = std::make_unique<std::string>(std::move(text));
    std::string* kept = held.get();
    heldTexts.push_back(std::move(held));
    return kept;
}

// Frees a held text once its failure is reported; null is ignored.
void Drop(const std::string* text) noexcept {
    for (auto held = heldTexts.rbegin(); held != heldTexts.rend(); ++held) {
        if (held->get() == text) {
            heldTexts.erase(std::next(held).base());
            return;
        }
    }
}

// Drops the check's texts when its report is done, however it ends.
class DropsTexts {
public:
    DropsTexts(const Outcome& outcome, const Message& message) noexcept
        : description_(&outcome.Description()), message_(&message.Text()) {}
    DropsTexts(const DropsTexts&) = delete;
    DropsTexts& operator=(const DropsTexts&) = delete;
    ~DropsTexts() {
        Drop(message_);
        Drop(description_);
    }

private:
    const std::string* description_;
    const std::string* message_;
};

UTF16String Decode(const std::string& utf8) {
    return zuvcore::utility::UTF8to16(utf8.data(), utf8.size(), nullptr);
}

// "<description>[: <message>][; row: <row>][; info: <context>]...; file: <file>; line: <line>;
// function: <test>[; section: <outer> / <inner>]", where <test> is the display name of the test the
// failure belongs to, or the check's function when no test is known, and the sections are those of
// the body's run.
UTF16String ComposeLine(const std::string& description, const Site& site, const std::string& message,
                        const UTF16String& testName) {
    std::string text = description;
    if (!message.empty()) {
        text += ": ";
        text += message;
    }
    if (currentRow != nullptr) {
        text += "; row: ";
        currentRow->write(text, currentRow->row);
    }
    std::vector<const ScopedInfo*> scopes;
    for (const ScopedInfo* info = innermostInfo; info != nullptr; info = info->Outer()) {
        scopes.push_back(info);
    }
    for (auto scope = scopes.rbegin(); scope != scopes.rend(); ++scope) {
        text += "; info: ";
        text += (*scope)->Text();
    }
    // A failure that has no place in the source (an exception that ended a TestThread) names none.
    if (*site.file != '\0') {
        text += "; file: ";
        text += site.file;
        text += "; line: ";
        value::AppendSigned(text, site.line);
    }
    text += "; function: ";
    UTF16String line;
    if (!testName.empty()) {
        line = Decode(text);
        line += testName;
    } else {
        text += site.function;
        line = Decode(text);
    }
    std::string sections;
    if (internal::SectionPathOfThisThread(sections)) {
        line += Decode("; section: " + sections);
    }
    return line;
}

// The event that tells the listeners of a failed check of the running test; false when nobody listens.
bool MakeCheckFailedEvent(const Site& site, const UTF16String& line, const UTF16String& testName, bool fatal,
                          CheckFailureEvent& event) {
    if (!internal::RunEvents::Active()) {
        return false;
    }
    event.testPath = u"root." + testName;
    event.text = line;
    event.file = site.file;
    event.line = site.line;
    event.fatal = fatal;
    return true;
}

// Where a failed check's line goes, by whom it belongs to; true when it was taken (the caller throws
// it otherwise).
// fatal marks the test as failed by a fatal check; ends, that the caller throws the line (for the runner's
// thread, outside a listener's call).
bool Deliver(const internal::Attribution& attribution, const Site& site, UTF16String& line, bool fatal, bool ends) {
    switch (attribution.charge) {
        case internal::Charge::kRunnerThread:
        case internal::Charge::kOtherThread: {
            CheckFailureEvent event;
            const bool notify = MakeCheckFailedEvent(site, line, attribution.displayName, fatal, event);
            if (fatal) {
                internal::RunningTest::MarkFatal(attribution.generation);
            }
            if (ends && attribution.charge == internal::Charge::kRunnerThread &&
                !internal::RunEvents::InListenerCall()) {
                if (notify) {
                    internal::RunEvents::CheckFailed(event);
                }
                return false;
            }
            // Another thread's is told before it lands, while its test is surely running; the runner's
            // after, so that the failures of a listener's own checks come after it.
            const bool onRunner = attribution.charge == internal::Charge::kRunnerThread;
            if (notify && !onRunner) {
                internal::RunEvents::CheckFailed(event);
            }
            if (!internal::RunningTest::Add(line, attribution.generation)) {
                // Its test ended meanwhile.
                internal::RunningTest::ReportStray(line);
            }
            if (notify && onRunner) {
                internal::RunEvents::CheckFailed(event);
            }
            return true;
        }
        case internal::Charge::kStray:
            internal::RunningTest::ReportStray(line);
            return true;
        case internal::Charge::kOutsideRun:
            break;
    }
    return false;
}

}  // namespace

UTF16String EscapedExceptionLine(const char* file, long line) {
    UTF16String testName;
    internal::RunningTest::DisplayName(testName);
    return ComposeLine("exception escaped the test: " + DescribeCurrentException(), Site{file, line, ""}, "", testName);
}

RowScope::RowScope(value::ObjectWriter writer, const void* value) noexcept
    : write(writer), row(value), outer_(currentRow) {
    currentRow = this;
}

RowScope::~RowScope() {
    currentRow = outer_;
}

Outcome::Outcome(std::string&& description) : description_(Hold(std::move(description))) {}

const std::string& Message::Text() const noexcept {
    static const std::string empty;
    return text_ != nullptr ? *text_ : empty;
}

void Message::AppendText(const char* text, std::size_t size) {
    Buffer().append(text, size);
}

Message& Message::operator<<(const char* text) {
    if (text != nullptr) {
        Buffer().append(text);
    }
    return *this;
}

std::string& Message::Buffer() {
    if (text_ == nullptr) {
        text_ = Hold(std::string());
    }
    return *text_;
}

void RecordFailure(const Outcome& outcome, const Site& site, const Message& message) {
    const DropsTexts drops(outcome, message);
    const internal::Attribution attribution = internal::RunningTest::Attribute();
    UTF16String line = ComposeLine(outcome.Description(), site, message.Text(), attribution.displayName);
    if (!Deliver(attribution, site, line, false, false)) {
        throw TestFailure(std::move(line));
    }
}

void RecordFatalFailure(const Outcome& outcome, const Site& site, const Message& message) {
    const DropsTexts drops(outcome, message);
    const internal::Attribution attribution = internal::RunningTest::Attribute();
    UTF16String line = ComposeLine(outcome.Description(), site, message.Text(), attribution.displayName);
    if (!Deliver(attribution, site, line, true, false)) {
        throw TestFailure(std::move(line));
    }
}

void EndWithFailure(const Outcome& outcome, const Site& site, const Message& message) {
    const DropsTexts drops(outcome, message);
    const internal::Attribution attribution = internal::RunningTest::Attribute();
    UTF16String line = ComposeLine(outcome.Description(), site, message.Text(), attribution.displayName);
    if (!Deliver(attribution, site, line, true, true)) {
        throw TestFailure(std::move(line));
    }
    // Recorded already: a listener's call or a TestThread's function ends by a signal that they catch.
    if (internal::RunEvents::InListenerCall() || InTestThread()) {
        throw internal::CheckEndSignal();
    }
    // A thread other than the test's: its failure is recorded, and an exception escaping its
    // function would end the process. The thread ends here instead, its destructors run.
    EndThisThread();
}

void Skip(const Site&, const Message& reason) {
    TestContext* context = internal::RunningTest::Context();
    if (context != nullptr && context->HasTraceOut()) {
        context->TraceOut() << Decode("Skipped: " + reason.Text()) << LineEnd;
    }
    internal::SkipSignal signal{Decode(reason.Text())};
    // Reported: the reason's held text is needed no longer.
    Drop(&reason.Text());
    throw signal;
}

ScopedInfo::ScopedInfo(const Message& message) : ScopedInfo(std::string(message.Text())) {
    // The message's held text has been copied: it is needed no longer.
    Drop(&message.Text());
}

ScopedInfo::ScopedInfo(std::string&& text) : text_(new std::string(std::move(text))), outer_(innermostInfo) {
    innermostInfo = this;
}

ScopedInfo::~ScopedInfo() {
    innermostInfo = outer_;
    delete text_;
}

}  // namespace check
}  // namespace zuvunittesting
