// Reports under a failing allocator: test.report and the console's reports of an invocation are
// repeated with their 1st, 2nd, ... allocation failing until they run to their end. The file holds the
// former report or the whole new one, a failure is a clear message, and the host goes on.
#include <dirent.h>

#include <cstdio>
#include <functional>
#include <new>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zuvcore/Console.h>
#include <zuvunittesting/Library.h>
#include <zuvunittesting/Reports.h>
#include <zuvunittesting/TestDriver.h>
#include <zuvunittesting/TestFailure.h>

#include "FailingAllocator.h"
#include "TestSupport.h"
#include "invocation/RunReports.h"
#include "session/ConsoleSession.h"

namespace zuvunittesting {
namespace {

using zuvtest::U;
using zuvtest::allocation::FailureMode;
using zuvtest::allocation::LiveBlocks;

void Passes() {}
void Fails() {
    ThrowTestFailure("value == 1 <&> \"quoted\"", "Reported.cpp", 7, "Fails");
}

// root.Reported: a pass and a failure, so that a report has a failure element with its texts.
void AddReportedTree() {
    TestSuite* suite = new TestSuite("Reported");
    TestDriver::Instance()->GetRootSuite().AddTest(suite);
    suite->AddTest(new TestFunction(U("Passes"), &Passes));
    suite->AddTest(new TestFunction(U("Fails"), &Fails));
}

std::string ReadFile(const std::string& path) {
    std::string text;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, file)) != 0;) {
            text.append(buffer, count);
        }
        std::fclose(file);
    }
    return text;
}

std::string ReadAll(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char buffer[256];
    for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, file)) != 0;) {
        text.append(buffer, count);
    }
    return text;
}

void WriteFile(const std::string& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fputs(text.c_str(), file);
    std::fclose(file);
}

// The names in a folder, without "." and "..": a temporary file left behind shows here.
std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.insert(name);
            }
        }
        closedir(dir);
    }
    return names;
}

const char kFormer[] = "the former report\n";

class ReportOutOfMemoryTest : public ::testing::TestWithParam<FailureMode> {
protected:
    static void SetUpTestSuite() {
        zuvunittesting::Terminate();
        zuvunittesting::Initialize();
    }
    static void TearDownTestSuite() { zuvunittesting::Terminate(); }

    void SetUp() override {
        char pattern[] = "/tmp/zuv-oom-report-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        TestDriver::Terminate();
    }
    void TearDown() override {
        TestDriver::Terminate();
        const std::string remove = "rm -rf '" + folder + "'";
        EXPECT_EQ(std::system(remove.c_str()), 0);
    }

    // Runs attempt(nth) with the nth allocation failing (once, or from then on) for nth = 1, 2, ...
    // until an attempt meets no failure; each attempt starts from a fresh driver with the former report
    // at path, and must give back every block it took.
    void Sweep(const std::string& path, const std::function<void()>& attempt) {
        // A first attempt undisturbed makes what the library keeps once made.
        WriteFile(path, kFormer);
        AddReportedTree();
        attempt_ = 0;
        attempt();
        TestDriver::Terminate();
        constexpr long kLimit = 20000;
        long nth = 1;
        for (bool disturbed = true; disturbed && nth <= kLimit && !HasFailure(); ++nth) {
            WriteFile(path, kFormer);
            const long before = LiveBlocks();
            AddReportedTree();
            attempt_ = nth;
            attempt();
            disturbed = failureMet_;
            EXPECT_EQ(Names(folder), std::set<std::string>{path.substr(folder.size() + 1)}) << "allocation " << nth;
            TestDriver::Terminate();
            EXPECT_EQ(LiveBlocks(), before) << "allocation " << nth;
        }
        EXPECT_LE(nth, kLimit) << path << " was never written undisturbed";
        std::printf("[ OOM      ] %s: %ld iterations\n", path.substr(folder.size() + 1).c_str(), nth - 1);
    }

    void Arm() {
        if (attempt_ > 0) {
            zuvtest::allocation::Arm(attempt_, GetParam());
        }
    }

    // Disarms the allocator, noting whether the attempt met a failed allocation.
    void Disarm() {
        failureMet_ = zuvtest::allocation::HasFailed();
        zuvtest::allocation::Disarm();
    }

    std::string folder;
    long attempt_ = 0;
    bool failureMet_ = false;
};

// The last run's report: written whole or not at all, a failure is "command failed: out of memory",
// and the session's next report is whole. (A report that built a whole JSON document ended the
// process here: the document's destructor allocates.)
TEST_P(ReportOutOfMemoryTest, TestReportWritesTheWholeReportOrFailsClearly) {
    for (const char* format : {"junit", "json"}) {
        SCOPED_TRACE(format);
        const std::string path = folder + "/report." + format;
        const std::string line = std::string("test.report ") + format + " " + path;
        Sweep(path, [&] {
            std::FILE* diagnostics = std::tmpfile();
            ASSERT_NE(diagnostics, nullptr);
            zuvcore::oUTF16StringStream out;
            zuvconsole::ConsoleSession session(out, diagnostics, false);
            EXPECT_TRUE(session.ExecuteLine("test.run Reported."));
            // Spelled out here once, so that the sweep is the report's own.
            const std::string expected =
                reports::MakeReport(reports::ParseReportFormat(format), {TestDriver::Instance()->GetLastRun()});
            bool goesOn = false;
            Arm();
            try {
                goesOn = session.ExecuteLine(line);
            } catch (...) {
                ADD_FAILURE() << "ExecuteLine let an exception out";
            }
            Disarm();
            EXPECT_TRUE(goesOn);
            const std::string reported = ReadAll(diagnostics);
            const std::string written = ReadFile(path);
            if (reported.empty()) {
                EXPECT_EQ(written, expected);
            } else {
                EXPECT_EQ(reported, "zuvconsole: command failed: out of memory\n");
                EXPECT_TRUE(written == kFormer || written == expected) << written;
            }
            EXPECT_TRUE(session.ExecuteLine(line));
            EXPECT_EQ(ReadFile(path), expected);
            std::fclose(diagnostics);
        });
        EXPECT_EQ(std::remove(path.c_str()), 0);
    }
}

// The console's reports at the end of an invocation: each written whole or not at all, with one
// message per report that failed, or std::bad_alloc when not even a message fits.
TEST_P(ReportOutOfMemoryTest, ConsoleReportsAreWholeOrNamedAsFailed) {
    const std::string path = folder + "/all.json";
    Sweep(path, [&] {
        std::vector<zuvconsole::ReportTarget> targets = {{reports::ReportFormat::kJson, path}};
        std::vector<std::string> errors;
        bool outOfMemory = false;
        {
            const zuvconsole::RunReports runReports(std::move(targets));
            zuvcore::oUTF16StringStream out;
            zuvcore::console::ExecuteCommandLine(U("test.run Reported.Passes"), out);
            zuvcore::console::ExecuteCommandLine(U("test.run Reported.Fails"), out);
            Arm();
            try {
                errors = runReports.WriteAll();
            } catch (const std::bad_alloc&) {
                outOfMemory = true;
            } catch (...) {
                ADD_FAILURE() << "WriteAll let another exception out";
            }
            Disarm();
        }
        const std::string written = ReadFile(path);
        if (errors.empty() && !outOfMemory) {
            EXPECT_NE(written.find("\"runs\": 2,"), std::string::npos) << written;
            EXPECT_NE(written.find("root.Reported.Fails"), std::string::npos) << written;
        } else {
            if (!outOfMemory) {
                EXPECT_EQ(errors, std::vector<std::string>{"cannot write the report '" + path + "': out of memory"});
            }
            EXPECT_TRUE(written == kFormer || written.find("\"runs\": 2,") != std::string::npos) << written;
        }
        errors = std::vector<std::string>();
    });
}

INSTANTIATE_TEST_SUITE_P(Modes, ReportOutOfMemoryTest, ::testing::Values(FailureMode::kOnce, FailureMode::kFromThenOn),
                         [](const ::testing::TestParamInfo<FailureMode>& param) {
                             return param.param == FailureMode::kOnce ? std::string("Once") : std::string("FromThenOn");
                         });

}  // namespace
}  // namespace zuvunittesting
