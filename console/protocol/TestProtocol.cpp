// zuvconsole's share of Bazel's test protocol: variables for options, the warnings and failure files.
#include "protocol/TestProtocol.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

#include <zuvcore/TextConversion.h>
#include <zuvunittesting/Distributed.h>
#include <zuvunittesting/Reports.h>
#include <zuvunittesting/TestDriver.h>

namespace zuvconsole {

namespace {

// Carries settings from environment variables into the library, and messages from the console back
// to files that other variables name. ReadProtocolRequest only fills a struct, and
// ApplyProtocolRequest later passes on the fields that are set. The writers share AppendToFile and
// ignore its result, so a failed write never changes the outcome of a run. ProtocolWarnings
// listens for the end of each run and builds its lines from the driver's last results. An unset
// variable reads as an empty one here.
std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Takes digits only, because strtoull itself would accept leading spaces and a sign and turn "-1"
// into a huge number. The largest value, 18446744073709551615, has 20 digits. On failure value
// keeps what it held.
bool ParseWhole(const std::string& text, std::uint64_t& value) {
    if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    // strtoull sets errno only on failure, so an old ERANGE would make a good number look too
    // large. The length check alone is not enough: 99999999999999999999 has 20 digits and still
    // overflows.
    errno = 0;
    const unsigned long long parsed = std::strtoull(text.c_str(), nullptr, 10);
    if (errno == ERANGE) {
        return false;
    }
    value = parsed;
    return true;
}

// Appends the text to the file, made when missing; never blocks on a FIFO, never follows a link.
bool AppendToFile(const std::string& path, const std::string& text) {
    // O_NONBLOCK makes opening a FIFO that has no reader fail at once instead of waiting for one.
    // O_APPEND puts the text after whatever the file already holds.
    const int descriptor =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        return false;
    }
    // A partial write counts as a failure, just as -1 does.
    const bool written = ::write(descriptor, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(descriptor);
    return written;
}

}  // namespace

ProtocolRequest ReadProtocolRequest() {
    ProtocolRequest request;
    request.filter = Variable("TESTBRIDGE_TEST_ONLY");
    const std::string failFast = Variable("TESTBRIDGE_TEST_RUNNER_FAIL_FAST");
    // Only the exact text "0" turns it off; "00" or "false" turns it on.
    request.failFast = !failFast.empty() && failFast != "0";
    const std::string seed = Variable("TEST_RANDOM_SEED");
    if (!seed.empty()) {
        if (!ParseWhole(seed, request.seed)) {
            throw std::invalid_argument(
                "TEST_RANDOM_SEED must be a whole number from 0 to 18446744073709551615, not \"" + seed + "\"");
        }
        // Zero is a valid seed, so this flag is what tells TEST_RANDOM_SEED=0 from no seed at all.
        request.haveSeed = true;
    }
    request.runNumber = Variable("TEST_RUN_NUMBER");
    request.target = Variable("TEST_TARGET");
    return request;
}

// Empty fields are skipped, so a variable that is not set leaves the library's own setting as it
// was.
void ApplyProtocolRequest(const ProtocolRequest& request) {
    if (!request.filter.empty()) {
        zuvunittesting::SetRunFilter(zuvcore::utility::UTF8to16(request.filter.data(), request.filter.size(), nullptr));
    }
    if (!request.target.empty()) {
        zuvunittesting::reports::SetReportName(request.target);
    }
    std::vector<std::pair<std::string, std::string>> properties;
    if (!request.runNumber.empty()) {
        properties.emplace_back("run_number", request.runNumber);
    }
    // Bazel 4 tells the run of --runs_per_test only by the seed, which differs from run to run.
    if (request.haveSeed) {
        properties.emplace_back("random_seed", std::to_string(request.seed));
    }
    if (!properties.empty()) {
        zuvunittesting::reports::SetReportProperties(properties);
    }
}

void ReportInfrastructureFailure(const std::string& message) noexcept {
    static bool reported = false;
    // Read without Variable, whose string could throw outside the try, and an exception leaving a
    // noexcept function ends the process.
    const char* path = std::getenv("TEST_INFRASTRUCTURE_FAILURE_FILE");
    if (reported || path == nullptr || *path == '\0') {
        return;
    }
    // Set before the attempt, so a write that fails is not tried again by a later call.
    reported = true;
    try {
        AppendToFile(path, "zuvconsole: " + message + "\n");
    } catch (...) {  // NOLINT(bugprone-empty-catch): without memory the status alone tells the failure.
    }
}

void AppendProtocolWarnings(const std::string& lines) {
    const std::string path = Variable("TEST_WARNINGS_OUTPUT_FILE");
    if (!path.empty() && !lines.empty()) {
        AppendToFile(path, lines);
    }
}

// The path is read once, here; without one the object never registers and no run reaches OnRunEnd.
ProtocolWarnings::ProtocolWarnings(bool sharded) : path_(Variable("TEST_WARNINGS_OUTPUT_FILE")), sharded_(sharded) {
    if (!path_.empty()) {
        zuvunittesting::TestDriver::AddListener(this);
    }
}

ProtocolWarnings::~ProtocolWarnings() {
    zuvunittesting::TestDriver::RemoveListener(this);
}

void ProtocolWarnings::OnRunEnd(const zuvunittesting::RunEndEvent& event) {
    const zuvunittesting::TestDriver* driver = zuvunittesting::TestDriver::Instance();
    if (!driver->HasLastRun()) {
        return;
    }
    const zuvunittesting::RunResults& run = driver->GetLastRun();
    const zuvcore::UTF8String selection = zuvcore::utility::UTF16to8(run.selection, nullptr);
    const std::string shown = "the run of \"" + std::string(selection.begin(), selection.end()) + "\"";
    std::size_t disabled = 0;
    for (const zuvunittesting::TestResult& test : run.tests) {
        disabled += test.disabled ? 1 : 0;
    }
    std::string lines;
    if (disabled != 0) {
        lines += shown + " left " + std::to_string(disabled) + " disabled test(s) out (--run-disabled runs them)\n";
    }
    // A run of nothing but disabled tests gets the line above and not this one: with testsRun 0
    // and disabled 2 it only says that 2 were left out. With sharding on, an empty run may just be
    // an empty shard.
    if (event.testsRun == 0 && disabled == 0 && !sharded_) {
        lines += shown + " selected no test\n";
    }
    if (!lines.empty()) {
        AppendToFile(path_, lines);
    }
}

}  // namespace zuvconsole
