// zuvconsole's reports: every run of one invocation, written at its end to each --report file and to
// the file that the distributed test runners' protocol names in XML_OUTPUT_FILE.
#ifndef ZUVCONSOLE_INVOCATION_RUNREPORTS_H
#define ZUVCONSOLE_INVOCATION_RUNREPORTS_H

#include <string>
#include <vector>

#include <zuvunittesting/Reports.h>
#include <zuvunittesting/RunResults.h>
#include <zuvunittesting/TestListener.h>

namespace zuvconsole {

// A report to write: its format and its file.
struct ReportTarget {
    zuvunittesting::reports::ReportFormat format;
    std::string path;
};

// Parses "FORMAT:FILE" (junit, json or html), or a format alone for a file in TEST_UNDECLARED_OUTPUTS_DIR
// (zuvconsole-report.xml, .json, .html). Throws std::invalid_argument with a message for the user when the
// format is unknown or the file is missing.
ReportTarget ParseReportTarget(const std::string& spec);

// Keeps the results of every run while it is a listener of the driver (from construction to
// destruction), when there is a report to write.
class RunReports : private zuvunittesting::TestListener {
public:
    explicit RunReports(std::vector<ReportTarget> targets);
    RunReports(const RunReports&) = delete;
    RunReports& operator=(const RunReports&) = delete;
    ~RunReports() override;

    // Writes every report of the runs so far, each made as it is written; an error (a file that cannot
    // be written, no memory) is returned as its message, one per failed report, and leaves the other
    // reports written. Throws std::bad_alloc only when there is no memory for a message.
    std::vector<std::string> WriteAll() const;

private:
    void OnRunEnd(const zuvunittesting::RunEndEvent& event) override;

    std::vector<ReportTarget> targets_;
    std::vector<zuvunittesting::RunResults> runs_;
};

}  // namespace zuvconsole

#endif
