// zuvconsole's share of Bazel's test protocol: the variables that stand for options and settings, the
// warnings file and the infrastructure-failure file.
#ifndef ZUVCONSOLE_PROTOCOL_TESTPROTOCOL_H
#define ZUVCONSOLE_PROTOCOL_TESTPROTOCOL_H

#include <cstdint>
#include <string>
#include <vector>

#include <zuvunittesting/TestListener.h>

namespace zuvconsole {

// What the environment asks for in the place of options.
struct ProtocolRequest {
    // TESTBRIDGE_TEST_ONLY (bazel test --test_filter): filter patterns for every run; empty for none.
    std::string filter;
    // TESTBRIDGE_TEST_RUNNER_FAIL_FAST set to anything but "" or "0": --fail-fast.
    bool failFast = false;
    // TEST_RANDOM_SEED, a whole number: the seed of a shuffle asked for without --seed.
    bool haveSeed = false;
    std::uint64_t seed = 0;
    // TEST_RUN_NUMBER (--runs_per_test) and TEST_TARGET, as given; empty when not set.
    std::string runNumber;
    std::string target;
};

// Reads the variables. Throws std::invalid_argument with a message for the user when TEST_RANDOM_SEED
// is not a whole number of 64 bits.
ProtocolRequest ReadProtocolRequest();

// Hands the filter, the report name and the run number to the library, for every run and report from now on.
void ApplyProtocolRequest(const ProtocolRequest& request);

// Writes "zuvconsole: MESSAGE" and a line end to the file that TEST_INFRASTRUCTURE_FAILURE_FILE names,
// when it is set: the console itself failed (its command line, a module, a report), not a test. Only the
// first call of a process writes; a file that cannot be written is left alone.
void ReportInfrastructureFailure(const std::string& message) noexcept;

// Appends the lines (each ended by a line end) to the file that TEST_WARNINGS_OUTPUT_FILE names, when it
// is set and lines is not empty; a file that cannot be written is left alone.
void AppendProtocolWarnings(const std::string& lines);

// While it exists, and when TEST_WARNINGS_OUTPUT_FILE is set, appends one line to that file for each
// run that left disabled tests out and for each run that selected no test (not for an empty shard).
class ProtocolWarnings : private zuvunittesting::TestListener {
public:
    explicit ProtocolWarnings(bool sharded);
    ProtocolWarnings(const ProtocolWarnings&) = delete;
    ProtocolWarnings& operator=(const ProtocolWarnings&) = delete;
    ~ProtocolWarnings() override;

private:
    void OnRunEnd(const zuvunittesting::RunEndEvent& event) override;

    std::string path_;
    bool sharded_;
};

}  // namespace zuvconsole

#endif
