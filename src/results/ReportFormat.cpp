// Report formats by name, and the report of runs in a chosen format.
#include <stdexcept>
#include <string>
#include <vector>

#include <zuvunittesting/Reports.h>

#include "results/ReportText.h"

namespace zuvunittesting {
namespace reports {

namespace {

// Turns format names into ReportFormat values and back through one table, and passes a request for
// a report to the maker of its format. Both lookups scan the table, while the two MakeReport
// functions choose by switch, so a new format needs a row in the table and a case in each switch.
struct FormatName {
    ReportFormat format;
    const char* name;
};

const FormatName kFormats[] = {
    {ReportFormat::kJUnit, "junit"},
    {ReportFormat::kJson, "json"},
    {ReportFormat::kHtml, "html"},
};

}  // namespace

// The match is exact, including case. The names passed over are gathered on the way, so after a
// full scan the message lists the whole table: "XML" gives "(known formats: junit, json, html)".
ReportFormat ParseReportFormat(const std::string& name) {
    std::string known;
    for (const FormatName& entry : kFormats) {
        if (name == entry.name) {
            return entry.format;
        }
        known += known.empty() ? "" : ", ";
        known += entry.name;
    }
    throw std::invalid_argument("unknown report format '" + name + "' (known formats: " + known + ")");
}

// internal::WriteReportFile calls this just for its exception, to refuse a bad value before it
// touches the destination.
std::string ReportFormatName(ReportFormat format) {
    for (const FormatName& entry : kFormats) {
        if (entry.format == format) {
            return entry.name;
        }
    }
    throw std::invalid_argument("not a report format: " + std::to_string(static_cast<int>(format)));
}

std::string MakeReport(ReportFormat format, const std::vector<RunResults>& runs) {
    switch (format) {
        case ReportFormat::kJUnit:
            return MakeJUnitReport(runs);
        case ReportFormat::kJson:
            return MakeJsonReport(runs);
        case ReportFormat::kHtml:
            return MakeHtmlReport(runs);
    }
    throw std::invalid_argument("not a report format: " + std::to_string(static_cast<int>(format)));
}

namespace internal {

// With a sink, part of the report may already be handed on when a maker throws.
void MakeReport(ReportFormat format, RunList runs, ReportText& text) {
    switch (format) {
        case ReportFormat::kJUnit:
            MakeJUnitReport(runs, text);
            return;
        case ReportFormat::kJson:
            MakeJsonReport(runs, text);
            return;
        case ReportFormat::kHtml:
            MakeHtmlReport(runs, text);
            return;
    }
    throw std::invalid_argument("not a report format: " + std::to_string(static_cast<int>(format)));
}

}  // namespace internal

}  // namespace reports
}  // namespace zuvunittesting
