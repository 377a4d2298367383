// Reports of finished runs for continuous integration and people: JUnit XML, JSON and HTML text, and their file.
#ifndef ZUVUNITTESTING_REPORTS_H
#define ZUVUNITTESTING_REPORTS_H

#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <zuvunittesting/Export.h>
#include <zuvunittesting/RunResults.h>

namespace zuvunittesting {
namespace reports {

// The formats a report can be written in.
enum class ReportFormat {
    // JUnit XML, as Jenkins, GitLab and GitHub's test reporters read it.
    kJUnit,
    // JSON of the schema in docs/report-schema.json.
    kJson,
    // One self-contained HTML page (no network), readable with scripts off: MakeHtmlReport.
    kHtml,
};

// The format of a name as a user types it: "junit", "json" or "html", exactly (lower case). Throws
// std::invalid_argument for any other name, with a message that quotes the name and lists the known
// formats.
ZUVUNITTESTING_API ReportFormat ParseReportFormat(const std::string& name);

// The name that ParseReportFormat takes for the format ("junit", "json", "html"); std::invalid_argument for a
// value that is not one of the enumerators.
ZUVUNITTESTING_API std::string ReportFormatName(ReportFormat format);

// The JUnit XML text (UTF-8, LF line ends) of the runs, in their order. Each run gives one testsuite
// element per suite, in the order of the suite's first case in the run, holding a testcase per case
// that ran, in the order they ran; the same suite in two runs gives two testsuite elements, and a case
// run twice appears twice. A suite is named by its path without "root." ("Outer.Inner"; "root" for
// cases directly under the root), which is also each testcase's classname; a testcase's name is the
// case's own name. Times are seconds with six decimals (special durations count as 0). Texts are
// escaped for XML; what XML 1.0 cannot carry is replaced visibly (C0 controls by their control
// pictures U+2400 to U+241F; U+FFFE, U+FFFF and unpaired surrogates by U+FFFD). No runs give an empty
// testsuites element. docs/reports.md describes every element and attribute. Throws std::bad_alloc.
ZUVUNITTESTING_API std::string MakeJUnitReport(const std::vector<RunResults>& runs);

// The JSON text (UTF-8, LF line ends) of the runs, of the schema docs/report-schema.json: every run
// with its selection, start time, duration, counts and tests, in their order, and the totals. Every
// text is kept as it is except unpaired surrogates, which become U+FFFD; durations are given in seconds
// and in microseconds. Throws std::bad_alloc.
ZUVUNITTESTING_API std::string MakeJsonReport(const std::vector<RunResults>& runs);

// The HTML text (UTF-8, LF line ends) of the runs: one page that holds its style and script itself and
// loads nothing. Each run shows its tree of suites (a suite path split at its dots), each suite with
// the counts of every case below it and its cases in the order they ran, each case with its outcome,
// time and, where known, its file and line; failure and trace texts open on a click (<details>
// elements, so that the page reads the same with scripts off). The script adds a filter box and a
// sorting by time. docs/reports.md describes the page. Throws std::bad_alloc.
ZUVUNITTESTING_API std::string MakeHtmlReport(const std::vector<RunResults>& runs);

// The report of the runs in the format: MakeJUnitReport, MakeJsonReport or MakeHtmlReport; std::invalid_argument for a
// value that is not one of the enumerators.
ZUVUNITTESTING_API std::string MakeReport(ReportFormat format, const std::vector<RunResults>& runs);

// Why a report file could not be written. what() names the path (control bytes written as \xHH), the
// step that failed and the operating system's error text; code() holds the error number
// (std::generic_category) and path() the path as given.
class ZUVUNITTESTING_API ReportFileError : public std::system_error {
public:
    ReportFileError(int errorNumber, const std::string& path, const std::string& step);
    ~ReportFileError() override;

    // The path as the caller gave it.
    const std::string& path() const noexcept { return path_; }

private:
    std::string path_;
};

// Writes text to the file at path (bytes as the operating system takes them). What happens depends on
// what is at path:
// - nothing, or a regular file: the text goes to a new temporary file in the same folder
//   (".<name>.<pid>.<n>.<hex>.tmp" with at most 200 bytes of the name), which is flushed to the disk
//   (fsync) and renamed over path, so that a reader sees either the former file or the whole new one;
//   the folder is synced afterwards where it can be. A new file gets the permissions 0666 less the
//   umask, a replaced one keeps the permission bits (0777) of the former.
// - a symbolic link: the link stays; its target is opened through it and written in place (a regular
//   target is truncated first, a missing one created), as for a device.
// - a character or block device, a FIFO (/dev/null, /dev/stdout, a named pipe): it is opened without
//   creating or truncating and written in place. A FIFO that no process reads is an error at once
//   rather than a wait; a reader that leaves early is an error (EPIPE), not a SIGPIPE.
// Throws ReportFileError when any step fails (an empty path, one that ends in "/" or holds a NUL byte,
// no such folder, a file in a folder's place, a path that is a folder, a full disk, ...); a file that
// is replaced is then left as it was and the temporary file is removed. A process that dies while
// writing may leave the temporary file behind, never a part of a report at a replaced path.
ZUVUNITTESTING_API void WriteReportFile(const std::string& path, const std::string& text);

// Writes the report of the runs in the format (MakeReport's text, byte for byte) to the file at path as
// WriteReportFile(path, text) does, making it piece by piece as it is written: what the report holds
// in memory besides the runs is about 64 KiB, however many tests they hold. Throws ReportFileError,
// std::bad_alloc (the file at path then left as it was if it is replaced) and std::invalid_argument
// for a value that is not a format.
ZUVUNITTESTING_API void WriteReportFile(const std::string& path, ReportFormat format,
                                        const std::vector<RunResults>& runs);

// Checks, without writing a report, that WriteReportFile could write one at path now: the path's form,
// that it is not a folder, and that a temporary file can be made in its folder (one is created and
// removed again) or, for a device, a FIFO or an existing target of a symbolic link, that it may be
// written. Throws ReportFileError with the message that WriteReportFile would give.
ZUVUNITTESTING_API void CheckReportFile(const std::string& path);

// The name (UTF-8) of the top-level element of every JUnit report made from now on, testsuites
// name="..."; empty, the default, for none. A distributed test runner's target goes here.
ZUVUNITTESTING_API void SetReportName(const std::string& name);
// The properties (UTF-8 names and values) that every testsuite of every JUnit report made from now on
// carries after its own, such as the run number of a distributed test runner; none by default.
ZUVUNITTESTING_API void SetReportProperties(const std::vector<std::pair<std::string, std::string>>& properties);

}  // namespace reports
}  // namespace zuvunittesting

#endif
