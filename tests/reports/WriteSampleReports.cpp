// Writes the JUnit and JSON reports of the sample runs through the library's atomic file writer.
#include <exception>
#include <iostream>

#include <zuvunittesting/Reports.h>

#include "SampleRuns.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: write_sample_reports JUNIT_FILE JSON_FILE\n";
        return 2;
    }
    namespace reports = zuvunittesting::reports;
    try {
        const auto runs = zuvtest::SampleRuns();
        reports::WriteReportFile(argv[1], reports::MakeReport(reports::ParseReportFormat("junit"), runs));
        reports::WriteReportFile(argv[2], reports::MakeReport(reports::ParseReportFormat("json"), runs));
    } catch (const std::exception& error) {
        std::cerr << "write_sample_reports: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
