// A GoogleTest file whose listener prints every part result with its file and line, as GoogleTest's
// listener samples print them: a check's own line, the line that ADD_FAILURE_AT gives, -1 for a failure
// that has no line (an exception from the suite's set-up, a line 0 as generated code gives when it
// knows none) and for a skip.
#include <stdexcept>
#include <string>

#include <zuvunittesting/zuvunittesting.h>

#include "gtest/gtest.h"

namespace {

void Trace(const std::string& line) {
    zuvunittesting::TestDriver::Instance()->Context().TraceOut() << line.c_str() << zuvunittesting::LineEnd;
}

class PartPrinter : public testing::EmptyTestEventListener {
    void OnTestPartResult(const testing::TestPartResult& part) override {
        const char* kinds[] = {"Success", "Non-fatal failure", "Fatal failure", "Skip"};
        Trace(std::string("*** ") + kinds[part.type()] + " in " +
              (part.file_name() != nullptr ? part.file_name() : "unknown file") + ":" +
              std::to_string(part.line_number()) + ": " + part.summary());
    }
};

struct Install {
    Install() { testing::UnitTest::GetInstance()->listeners().Append(new PartPrinter); }
} install;

TEST(Parts, Fails) {
    EXPECT_EQ(1, 2);
}

TEST(Parts, AtAGivenLine) {
    ADD_FAILURE_AT("elsewhere.cc", 7) << "at a line of another file";
}

TEST(Parts, AtNoLine) {
    ADD_FAILURE_AT("generated.cc", 0) << "from a generator that knew no line";
}

TEST(Parts, Skips) {
    GTEST_SKIP() << "not on this host";
}

class ThrowingSetUp : public testing::Test {
protected:
    static void SetUpTestSuite() { throw std::runtime_error("no connection"); }
};

TEST_F(ThrowingSetUp, BodyNotRun) {
    ADD_FAILURE() << "not reached";
}

}  // namespace
