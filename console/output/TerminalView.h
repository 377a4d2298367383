// The terminal view of runs: coloured outcomes, a progress line, the brief form and failure locations.
#ifndef ZUVCONSOLE_OUTPUT_TERMINALVIEW_H
#define ZUVCONSOLE_OUTPUT_TERMINALVIEW_H

#include <cstddef>
#include <memory>
#include <string>

#include <zuvcore/UTF16Stream.h>
#include <zuvcore/UTF16String.h>
#include <zuvunittesting/TestListener.h>

#include "output/OutputGathering.h"
#include "output/ProgressLine.h"

namespace zuvconsole {

// What the view adds to the plain output; all off is the plain output itself.
struct ViewSettings {
    // ANSI colours for each test's outcome, its failure lines and the summary.
    bool color = false;
    // A progress line on standard error during runs longer than a second.
    bool progress = false;
    // In a run, only one line per failed test and the summary.
    bool brief = false;
    // A "FILE:LINE: failed: PATH" line before each failure line that names its place.
    bool locations = false;

    bool Any() const { return color || progress || brief || locations; }
};

// The settings for --color (auto, always, never: checked by the options), --brief and --locations.
// auto colours when standard output is a terminal, unless NO_COLOR is set and not empty; a
// CLICOLOR_FORCE other than "" and "0" colours also a file or a pipe. The progress line needs standard
// output and standard error to be terminals.
ViewSettings ChooseView(const std::string& color, bool brief, bool locations);

// A stream that passes the console's output on to a gathering stream, changed by the settings within
// runs (between their RunStart and RunEnd events); outside runs, and for everything that is not a
// test's record, a run's own lines or its summary, the text passes unchanged. Listens to the runs
// while it exists; it does not own the stream, which must outlive it.
class TerminalView : public zuvcore::UTF16OutputStream, private zuvunittesting::TestListener {
public:
    TerminalView(GatheringStream& out, const ViewSettings& settings);
    TerminalView(const TerminalView&) = delete;
    TerminalView& operator=(const TerminalView&) = delete;
    ~TerminalView() override;

protected:
    bool DoWrite(const zuvcore::UTF16Char* units, std::size_t count) override;
    bool DoFlush() override;

private:
    // Where the run's text stands, which tells what a line is.
    enum class Place {
        kOutside,
        kBetween,
        kBody,
        kRecord,
        kSummary,
    };

    void OnRunStart(const zuvunittesting::RunStartEvent& event) override;
    void OnTestStart(const zuvcore::UTF16String& testPath) override;
    void OnTestEnd(const zuvunittesting::TestResult& result) override;
    void OnRunEnd(const zuvunittesting::RunEndEvent& event) override;

    // Passes on every whole line written so far; at a flush also the start of a line.
    void Lines(bool flushing);
    // One line, without its line end (lineEnd: the units that ended it, none for a part).
    void Line(const zuvcore::UTF16Char* units, std::size_t count, const zuvcore::UTF16Char* lineEnd,
              std::size_t lineEndCount);
    void Styled(const char* style, const zuvcore::UTF16Char* units, std::size_t count,
                const zuvcore::UTF16Char* lineEnd, std::size_t lineEndCount);
    void Location(const zuvcore::UTF16Char* units, std::size_t count);

    GatheringStream& out_;
    const ViewSettings settings_;
    std::unique_ptr<ProgressLine> progress_;
    zuvcore::UTF16String pending_;
    // The start of a line went on at a flush: its rest passes as it is.
    bool midLine_ = false;
    // Text went to the stream since its last flush.
    bool wrote_ = false;
    Place place_ = Place::kOutside;
    zuvunittesting::TestOutcome outcome_ = zuvunittesting::TestOutcome::kPassed;
    zuvcore::UTF16String testPath_;
};

}  // namespace zuvconsole

#endif
