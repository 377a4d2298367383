// Non-fatal checks on threads that a test body starts: every failure reaches that test, none is lost.
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <zuvunittesting/Check.h>
#include <zuvunittesting/TestContext.h>

#include "TestSupport.h"
#include "run/TestRunner.h"

namespace zuvunittesting {
namespace {

using zuvtest::U;
using zuvtest::Utf8;

constexpr int kThreads = 8;
constexpr int kChecksPerThread = 50;

// Starts threads that each fail kChecksPerThread checks, and joins them.
class ThreadedCase : public TestCaseBase {
public:
    ThreadedCase() : TestCaseBase(U("Threads")) {}
    void RunTest(TestContext&) override {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([t] {
                for (int i = 0; i < kChecksPerThread; ++i) {
                    ZUV_CHECK_EQUAL(t, -1) << "check " << i;
                }
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
    }
};

class QuietCase : public TestCaseBase {
public:
    QuietCase() : TestCaseBase(U("Quiet")) {}
    void RunTest(TestContext&) override {}
};

TEST(CheckConcurrency, FailuresFromThreadsOfTheBodyAllBelongToItsTest) {
    TestSuite root("root");
    root.AddTest(new ThreadedCase());
    root.AddTest(new QuietCase());
    zuvtest::RecordingStream stream;
    TestContext context;
    context.SetTraceOut(stream);
    context.Specify(UTF16String());
    context.SetVerbose(true);
    TestRunner runner(context);
    root.Accept(runner);

    const std::string out = Utf8(stream.view());
    std::vector<int> perThread(kThreads, 0);
    std::vector<int> nextCheck(kThreads, 0);
    std::size_t at = 0;
    const std::string quiet = out.substr(out.find("Running: Quiet"));
    for (int t = 0; t < kThreads; ++t) {
        const std::string text = "t == -1 (" + std::to_string(t) + " != -1): check ";
        for (at = out.find(text); at != std::string::npos && at < out.find("Running: Quiet");
             at = out.find(text, at + 1)) {
            // Each thread's failures keep their order.
            EXPECT_EQ(std::stoi(out.substr(at + text.size())), nextCheck[t]);
            ++nextCheck[t];
            ++perThread[t];
        }
        EXPECT_EQ(perThread[t], kChecksPerThread) << "thread " << t;
    }
    EXPECT_EQ(quiet.find("check"), std::string::npos);
    ASSERT_EQ(context.GetFailedTests().size(), 1u);
    EXPECT_EQ(Utf8(context.GetFailedTests()[0]), "root.Threads");
    EXPECT_EQ(context.GetPassedTests().size(), 1u);
}

}  // namespace
}  // namespace zuvunittesting
