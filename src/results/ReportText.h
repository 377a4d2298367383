// A report's text as it is made: kept whole for a caller that wants the text, or handed on in pieces.
#ifndef ZUVUNITTESTING_SRC_RESULTS_REPORTTEXT_H
#define ZUVUNITTESTING_SRC_RESULTS_REPORTTEXT_H

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <zuvunittesting/Reports.h>
#include <zuvunittesting/RunResults.h>

namespace zuvunittesting {
namespace reports {
namespace internal {

// Where the pieces of a report go (a file). Write throws what the destination's failure calls for.
class ReportSink {
public:
    virtual ~ReportSink() = default;
    virtual void Write(const std::string& piece) = 0;
};

// The text of a report being made. Without a sink it grows to the whole report; with one, the text
// made so far is handed to the sink whenever it reaches a piece's size, so that a report of any
// length holds about one piece in memory.
class ReportText {
public:
    explicit ReportText(ReportSink* sink = nullptr) : sink_(sink) {}

    // The text not yet handed on, for the maker to append to.
    std::string& Out() { return text_; }

    // Called by the maker between two elements: hands the text on once it is a piece's worth.
    void ElementDone() {
        if (sink_ != nullptr && text_.size() >= kPieceSize) {
            HandOn();
        }
    }

    // Called by the maker at the report's end: hands the rest on.
    void End() {
        if (sink_ != nullptr) {
            HandOn();
        }
    }

    // The whole text, for a report made without a sink.
    std::string Take() { return std::move(text_); }

private:
    // Large enough that a file gets few writes, small against any run's own results.
    static constexpr std::size_t kPieceSize = 64 * 1024;

    void HandOn() {
        sink_->Write(text_);
        text_.clear();
    }

    ReportSink* sink_;
    std::string text_;
};

// The runs of a report, in their order, wherever they are kept (a vector, the driver's last run).
struct RunList {
    const RunResults* first;
    std::size_t count;

    const RunResults* begin() const { return first; }
    const RunResults* end() const { return first + count; }
};

// The makers of the formats, piece by piece: MakeJUnitReport's, MakeJsonReport's and MakeHtmlReport's text, and the
// one of the format (std::invalid_argument for a value that is not a format). They throw
// std::bad_alloc and what the sink throws.
void MakeJUnitReport(RunList runs, ReportText& text);
void MakeJsonReport(RunList runs, ReportText& text);
void MakeHtmlReport(RunList runs, ReportText& text);
void MakeReport(ReportFormat format, RunList runs, ReportText& text);

// reports::WriteReportFile of the runs in the format, without a copy of them.
void WriteReportFile(const std::string& path, ReportFormat format, RunList runs);

}  // namespace internal
}  // namespace reports
}  // namespace zuvunittesting

#endif
