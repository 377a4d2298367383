// GoogleTest's run output ("[ RUN      ]", "[       OK ]", the summary) from the events of our runs.
#ifndef ZUVCONSOLE_EXECUTABLE_GOOGLETESTPRINTER_H
#define ZUVCONSOLE_EXECUTABLE_GOOGLETESTPRINTER_H

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <zuvunittesting/TestListener.h>

#include "executable/GoogleTestCases.h"

namespace zuvconsole {

// How the output looks.
struct PrinterStyle {
    bool brief = false;
    bool color = false;
    bool breakOnFailure = false;
};

// Writes GoogleTest's output of every run to out while it is a listener of the driver (from
// construction to destruction). One iteration is BeginIteration, the run, EndIteration.
class GoogleTestPrinter : private zuvunittesting::TestListener {
public:
    GoogleTestPrinter(std::FILE* out, PrinterStyle style);
    GoogleTestPrinter(const GoogleTestPrinter&) = delete;
    GoogleTestPrinter& operator=(const GoogleTestPrinter&) = delete;
    ~GoogleTestPrinter() override;

    // Writes the notes (each given line, "Note: " included) and the "Running N tests" heading of the
    // selected cases (not owned; they must live until EndIteration); the environment's set-up line
    // when first is true.
    void BeginIteration(const std::vector<const GoogleTestCase*>& selected, const std::vector<std::string>& notes,
                        bool first);
    // Writes the summary of the iteration: the environment's tear-down line when last is true, and the
    // count of disabled tests that the selection left out.
    void EndIteration(std::size_t disabled, bool last);
    // Whether any test of any iteration failed.
    bool AnyFailed() const { return anyFailed_; }

private:
    void OnTestStart(const zuvunittesting::UTF16String& testPath) override;
    void OnCheckFailed(const zuvunittesting::CheckFailureEvent& event) override;
    void OnTestEnd(const zuvunittesting::TestResult& result) override;

    // A bracketed tag ("[ RUN      ] ") in its colour, then the text and a line end.
    void Line(const char* tag, const char* color, const std::string& text);
    void Write(const std::string& text);
    void CloseGroup();

    std::FILE* out_;
    PrinterStyle style_;
    // The process that prints; a child that runs an isolated body leaves its checks to the record.
    int process_;
    std::mutex mutex_;
    // The cases of the iteration by their full test path ("root.Suite.Name").
    std::map<std::string, const GoogleTestCase*> byPath_;
    std::map<std::string, std::size_t> suiteCounts_;
    const GoogleTestCase* current_ = nullptr;
    bool checkFailed_ = false;
    // The suite of the cases that are running, its count of tests run and time.
    const std::string* groupSuite_ = nullptr;
    std::size_t groupTests_ = 0;
    long long groupMilliseconds_ = 0;
    std::vector<std::string> ranSuites_;
    std::size_t ran_ = 0;
    std::vector<std::string> passed_;
    std::vector<std::string> failed_;
    std::vector<std::string> skipped_;
    std::chrono::steady_clock::time_point start_;
    bool anyFailed_ = false;
};

}  // namespace zuvconsole

#endif
