// zuvconsole's reports of all runs of an invocation.
#include "invocation/RunReports.h"

#include <cstdlib>
#include <exception>
#include <new>
#include <stdexcept>
#include <utility>

#include <zuvunittesting/TestDriver.h>

namespace zuvconsole {

namespace {

// The file of a --report FORMAT without a file: in the folder whose files a distributed test runner
// keeps as the test's outputs (Bazel's outputs.zip).
std::string UndeclaredOutputPath(const std::string& format, const char* fileName) {
    const char* folder = std::getenv("TEST_UNDECLARED_OUTPUTS_DIR");
    if (folder == nullptr || *folder == '\0') {
        throw std::invalid_argument("--report " + format + " needs a file (" + format +
                                    ":FILE) where TEST_UNDECLARED_OUTPUTS_DIR is not set");
    }
    const std::string path(folder);
    return path + (path.back() == '/' ? "" : "/") + fileName;
}

}  // namespace

ReportTarget ParseReportTarget(const std::string& spec) {
    const std::size_t colon = spec.find(':');
    // A format alone writes into the outputs folder of a distributed test runner.
    if (spec == "junit") {
        return ReportTarget{zuvunittesting::reports::ReportFormat::kJUnit,
                            UndeclaredOutputPath(spec, "zuvconsole-report.xml")};
    }
    if (spec == "json") {
        return ReportTarget{zuvunittesting::reports::ReportFormat::kJson,
                            UndeclaredOutputPath(spec, "zuvconsole-report.json")};
    }
    if (spec == "html") {
        return ReportTarget{zuvunittesting::reports::ReportFormat::kHtml,
                            UndeclaredOutputPath(spec, "zuvconsole-report.html")};
    }
    if (colon == std::string::npos || colon + 1 == spec.size()) {
        throw std::invalid_argument("--report needs FORMAT:FILE (junit:FILE, json:FILE or html:FILE), not \"" + spec +
                                    "\"");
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
