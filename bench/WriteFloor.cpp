// The least that a verbose run or a listing costs when every report line is flushed on its own: the
// lines of the benchmark's workload, each flush handed to standard output as one write call, with
// nothing else going on. Usage: zuv_write_floor TESTS run|list (ZUV_BENCH_FAIL=1: every tenth fails).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr long kSuiteSize = 100;

void WriteAll(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (written <= 0) {
            std::exit(1);
        }
        done += static_cast<std::size_t>(written);
    }
}

std::string DisplayName(long index) {
    char name[64];
    std::snprintf(name, sizeof name, "Suite%05ld.Test%07ld", index / kSuiteSize, index + 1);
    return name;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zuv_write_floor TESTS run|list\n");
        return 2;
    }
    const long tests = std::atol(argv[1]);
    const bool listing = std::strcmp(argv[2], "list") == 0;
    const char* failEnv = std::getenv("ZUV_BENCH_FAIL");
    const bool failing = failEnv != nullptr && std::strcmp(failEnv, "1") == 0;

    std::vector<std::string> failed;
    for (long index = 0; index < tests; ++index) {
        const std::string name = DisplayName(index);
        if (listing) {
            WriteAll(name + "\r\n");
            continue;
        }
        WriteAll("Running: " + name + "\r\n");
        std::string record = "Test: root." + name + "\r\nElapsed Time: 00:00:00.000001 clock ticks.   (0 ms)\r\n";
        if (failing && index % 10 == 9) {
            record += "Value() == 1 (2 != 1); file: src/suite.cpp; line: 12; function: ZuvTest_" + name + "\r\n";
            failed.push_back(name);
        }
        WriteAll(record + "\r\n");
    }
    for (const std::string& name : failed) {
        WriteAll("        root." + name + "\r\n");
    }
    return 0;
}
