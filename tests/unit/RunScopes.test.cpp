// Tests of the environments around a run: which are set up and torn down, in which order, and what a
// failing SetUp does to the run's tests.
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <zuvunittesting/Environment.h>

#include "TestSupport.h"
#include "run/TestRunner.h"

namespace zuvunittesting {
namespace {

using zuvtest::U;
using zuvtest::Utf8;

class LoggingEnvironment : public Environment {
public:
    LoggingEnvironment(std::string name, std::string& log, bool fails = false)
        : name_(std::move(name)), log_(log), fails_(fails) {}
    void SetUp() override {
        log_ += name_ + ".SetUp ";
        if (fails_) {
            throw std::runtime_error("down");
        }
    }
    void TearDown() override { log_ += name_ + ".TearDown "; }

private:
    std::string name_;
    std::string& log_;
    bool fails_;
};

class LoggingCase : public TestCaseBase {
public:
    LoggingCase(const char* name, std::string& log) : TestCaseBase(U(name)), log_(log) {}
    void RunTest(TestContext&) override { log_ += Utf8(GetName()) + " "; }

private:
    std::string& log_;
};

// Registers environments A and B (B failing its SetUp where asked) as each row says, runs the tests
// Suite.One and Suite.Two selected by path, and gives the log of calls.
TEST(RunEnvironments, SetUpBeforeTheFirstTestAndTearDownAfterTheLastInReverse) {
    struct Row {
        const char* what;
        std::vector<char> added;  // 'A', 'B', 'x' for a B that fails, 'a' for A once more
        char removed;             // taken back before the run, or 0
        const char* path;
        std::string log;
        std::vector<std::string> failed;
    };
    const Row rows[] = {
        {"none", {}, 0, "", "One Two ", {}},
        {"one", {'A'}, 0, "", "A.SetUp One Two A.TearDown ", {}},
        {"added twice, set up once", {'A', 'a'}, 0, "", "A.SetUp One Two A.TearDown ", {}},
        {"two, torn down in reverse", {'A', 'B'}, 0, "", "A.SetUp B.SetUp One Two B.TearDown A.TearDown ", {}},
        {"removed before the run", {'A', 'B'}, 'A', "", "B.SetUp One Two B.TearDown ", {}},
        {"a run that runs no test", {'A'}, 0, "Nothing", "", {}},
        {"a run of one test", {'A'}, 0, "Suite.Two", "A.SetUp Two A.TearDown ", {}},
        {"a failing SetUp: no body, the ones set up torn down",
         {'A', 'x', 'B'},
         0,
         "",
         "A.SetUp B.SetUp B.TearDown A.TearDown ",
         {"root.Suite.One", "root.Suite.Two"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string log;
        std::vector<std::unique_ptr<LoggingEnvironment>> environments;
        for (char name : row.added) {
            if (name == 'a') {
                AddEnvironment(*environments.front());
                continue;
            }
            environments.push_back(
                std::make_unique<LoggingEnvironment>(std::string(1, name == 'x' ? 'B' : name), log, name == 'x'));
            AddEnvironment(*environments.back());
        }
        if (row.removed != 0) {
            RemoveEnvironment(*environments.front());
        }
        zuvtest::RecordingStream out;
        TestContext context;
        context.SetTraceOut(out);
        context.Specify(U(row.path));
        context.SetVerbose(true);
        TestSuite root("root");
        auto* suite = new TestSuite("Suite");
        root.AddTest(suite);
        suite->AddTest(new LoggingCase("One", log));
        suite->AddTest(new LoggingCase("Two", log));
        {
            TestRunner runner(context);
            root.Accept(runner);
        }
        EXPECT_EQ(log, row.log);
        std::vector<std::string> failed;
        for (const UTF16String& path : context.GetFailedTests()) {
            failed.push_back(Utf8(path));
        }
        EXPECT_EQ(failed, row.failed);
    }
}

// An environment that is destroyed (a module's static one when it unloads) is never called again.
TEST(RunEnvironments, ADestroyedEnvironmentIsTakenBack) {
    std::string log;
    {
        LoggingEnvironment gone("Gone", log);
        AddEnvironment(gone);
    }
    zuvtest::RecordingStream out;
    TestContext context;
    context.SetTraceOut(out);
    context.Specify(UTF16String());
    TestSuite root("root");
    auto* suite = new TestSuite("Suite");
    root.AddTest(suite);
    suite->AddTest(new LoggingCase("One", log));
    TestRunner runner(context);
    root.Accept(runner);
    EXPECT_EQ(log, "One ");
}

}  // namespace
}  // namespace zuvunittesting
