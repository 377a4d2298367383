// zuvconsole's reports of all runs of an invocation.
#include "invocation/RunReports.h"

#include <exception>
#include <new>
#include <stdexcept>
#include <utility>

#include <zuvunittesting/TestDriver.h>

namespace zuvconsole {

ReportTarget ParseReportTarget(const std::string& spec) {
    const std::size_t colon = spec.find(':');
    if (colon == std::string::npos || colon + 1 == spec.size()) {
        throw std::invalid_argument("--report needs FORMAT:FILE (junit:FILE or json:FILE), not \"" + spec + "\"");
    }
    return ReportTarget{zuvunittesting::reports::ParseReportFormat(spec.substr(0, colon)), spec.substr(colon + 1)};
}

RunReports::RunReports(std::vector<ReportTarget> targets) : targets_(std::move(targets)) {
    if (!targets_.empty()) {
        zuvunittesting::TestDriver::AddListener(this);
    }
}

RunReports::~RunReports() {
    zuvunittesting::TestDriver::RemoveListener(this);
}

void RunReports::OnRunEnd(const zuvunittesting::RunEndEvent& /*event*/) {
    // The driver's keeper has the finished run by now.
    const zuvunittesting::TestDriver* driver = zuvunittesting::TestDriver::Instance();
    if (driver->HasLastRun()) {
        runs_.push_back(driver->GetLastRun());
    }
}

std::vector<std::string> RunReports::WriteAll() const {
    std::vector<std::string> errors;
    for (const ReportTarget& target : targets_) {
        try {
            zuvunittesting::reports::WriteReportFile(target.path, target.format, runs_);
        } catch (const zuvunittesting::reports::ReportFileError& error) {
            // Its text names the report already.
            errors.emplace_back(error.what());
        } catch (const std::bad_alloc&) {
            errors.push_back("cannot write the report '" + target.path + "': out of memory");
        } catch (const std::exception& error) {
            errors.push_back("cannot write the report '" + target.path + "': " + error.what());
        }
    }
    return errors;
}

}  // namespace zuvconsole
