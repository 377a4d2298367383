// Tests of the runs of a body with sections: which sections each run enters, what a failure, a skip
// or an exception in one leaf does to the others, the sections given up, and the section path.
#include "run/SectionRuns.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <zuvunittesting/Sections.h>
#include <zuvunittesting/TestContext.h>
#include <zuvunittesting/TestFailure.h>

#include "TestSupport.h"
#include "run/RunningTest.h"

namespace zuvunittesting {
namespace internal {
namespace {

using zuvtest::U;
using zuvtest::Utf8;

// A body written in a small script, one word per statement, blocks in braces:
//   name      a section                  name{ ... }  a section with statements inside
//   !         a fatal failure here       ^            a standard exception here
//   ~         a skip here                ?name        a section met only by the first run
//   @         notes the section path of the run
// Each run's trace is "[" the sections entered and the "!", "^", "~" or "@path" met, " " between, "]".
class ScriptCase : public TestCaseBase {
public:
    explicit ScriptCase(std::string script) : TestCaseBase(U("Script")), script_(std::move(script)) {}

    void RunTest(TestContext&) override {
        ++runs_;
        trace += "[";
        std::size_t at = 0;
        struct Closes {
            std::string& trace;
            ~Closes() { trace += "]"; }
        } closes{trace};
        Statements(at, true);
    }

    std::string trace;

private:
    // Runs (or, when run is false, skips over) the statements up to the closing brace.
    void Statements(std::size_t& at, bool run) {
        while (at < script_.size() && script_[at] != '}') {
            if (script_[at] == ' ') {
                ++at;
                continue;
            }
            const char word = script_[at];
            if (word == '!' || word == '^' || word == '~' || word == '@') {
                ++at;
                if (run) {
                    Act(word);
                }
                continue;
            }
            const bool firstRunOnly = word == '?';
            at += firstRunOnly ? 1 : 0;
            const std::size_t end = script_.find_first_of(" {}", at);
            const std::string name = script_.substr(at, end == std::string::npos ? std::string::npos : end - at);
            at = end == std::string::npos ? script_.size() : end;
            const bool hasBlock = at < script_.size() && script_[at] == '{';
            at += hasBlock ? 1 : 0;
            bool entered = false;
            if (run && (!firstRunOnly || runs_ == 1)) {
                ZUV_SECTION(name) {
                    entered = true;
                    Note(name);
                    if (hasBlock) {
                        Statements(at, true);
                    }
                }
            }
            if (!entered && hasBlock) {
                Statements(at, false);
            }
            at += hasBlock ? 1 : 0;
        }
    }

    void Note(const std::string& token) { trace += (trace.back() == '[' ? "" : " ") + token; }

    void Act(char word) {
        if (word == '@') {
            std::string path;
            Note("@" + (SectionPathOfThisThread(path) ? path : std::string("(none)")));
            return;
        }
        Note(std::string(1, word));
        if (word == '!') {
            throw TestFailure(U("failed in run " + std::to_string(runs_)));
        } else if (word == '^') {
            throw std::runtime_error("escaped");
        } else {
            throw SkipSignal{U("skipped")};
        }
    }

    std::string script_;
    int runs_ = 0;
};

// Every body runs as the running test, so that the failures of its runs are collected for it.
class SectionRunsTest : public ::testing::Test {
protected:
    void SetUp() override { RunningTest::Begin(path_, context_); }
    void TearDown() override {
        RunningTest::Close();
        RunningTest::TakeFailures();
    }

    // The trace of the body's runs and the failures collected, one text each, " | " between.
    std::pair<std::string, std::string> Run(const std::string& script) {
        ScriptCase body(script);
        RunBody(body, context_);
        std::string failures;
        for (const UTF16String& line : RunningTest::TakeFailures()) {
            failures += (failures.empty() ? "" : " | ") + Utf8(line);
        }
        return {body.trace, failures};
    }

    const UTF16String path_ = U("root.Sections.Script");
    TestContext context_;
};

TEST_F(SectionRunsTest, EachLeafRunsOnceInTheOrderMetAndFailuresEndOnlyTheirRun) {
    struct Row {
        const char* script;
        const char* runs;
        const char* failures;
    };
    const Row rows[] = {
        {"", "[]", ""},
        {"@", "[@(none)]", ""},
        {"a b c", "[a][b][c]", ""},
        {"a{b c} d", "[a b][a c][d]", ""},
        {"a{b{c d} e} f", "[a b c][a b d][a e][f]", ""},
        {"a{} b{c}", "[a][b c]", ""},
        // The same name at one level is one section: it runs where it is first met.
        {"a a b a", "[a][b]", ""},
        // One name at two levels: two sections.
        {"a{a} b{a}", "[a a][b a]", ""},
        // A fatal failure ends its run; the next run goes on with the next leaf.
        {"a{!} b", "[a !][b]", "failed in run 1"},
        {"a{!} b{!} c", "[a !][b !][c]", "failed in run 1 | failed in run 2"},
        {"a b{!} c{d e}", "[a][b !][c d][c e]", "failed in run 2"},
        // A failure that ends the first run through a section leaves what follows it there unknown:
        // the next run enters that section again and finds nothing left. Once a run has gone through
        // a section's block, all of its sections are known.
        {"a{b{!}}", "[a b !][a]", "failed in run 1"},
        {"a{b c{!}}", "[a b][a c !]", "failed in run 2"},
        // One after the sections fails every run.
        {"a ! b", "[a !][!]", "failed in run 1 | failed in run 2"},
        // The path of the run: the sections it is in, and after its leaf the leaf's.
        {"@ a{@ b{@}} @", "[@(none) a @a b @a / b @a / b]", ""},
    };
    for (const Row& row : rows) {
        const std::pair<std::string, std::string> result = Run(row.script);
        EXPECT_EQ(result.first, row.runs) << row.script;
        EXPECT_EQ(result.second, row.failures) << row.script;
    }
}

TEST_F(SectionRunsTest, ASectionThatALaterRunDoesNotMeetIsGivenUpAndFailsTheTest) {
    struct Row {
        const char* script;
        const char* runs;
        const char* failures;
    };
    const Row rows[] = {
        {"a ?b", "[a][]",
         "section \"b\" never ran: the body met it in one run and not in the next; function: Sections.Script"},
        {"a{b ?c} d", "[a b][a][d]",
         "section \"a / c\" never ran: the body met it in one run and not in the next; function: Sections.Script"},
        {"?a{b c}", "[a b][]",
         "section \"a\" never ran: the body met it in one run and not in the next; function: Sections.Script"},
    };
    for (const Row& row : rows) {
        const std::pair<std::string, std::string> result = Run(row.script);
        EXPECT_EQ(result.first, row.runs) << row.script;
        EXPECT_EQ(result.second, row.failures) << row.script;
    }
}

TEST_F(SectionRunsTest, WhatEndsTheTestLeavesTheLaterLeavesUnrunAndIsThrownOn) {
    {
        ScriptCase body("a b{~} c");
        EXPECT_THROW(RunBody(body, context_), SkipSignal);
        EXPECT_EQ(body.trace, "[a][b ~]");
    }
    {
        ScriptCase body("a{^} b");
        EXPECT_THROW(RunBody(body, context_), std::runtime_error);
        EXPECT_EQ(body.trace, "[a ^]");
    }
    // A body without sections: its fatal failure leaves it as it is, uncollected.
    {
        ScriptCase body("!");
        EXPECT_THROW(RunBody(body, context_), TestFailure);
        EXPECT_EQ(body.trace, "[!]");
        EXPECT_FALSE(RunningTest::HasFailures());
    }
    // Nothing of a body is left for the next: its sections are all new.
    {
        ScriptCase body("a b");
        RunBody(body, context_);
        EXPECT_EQ(body.trace, "[a][b]");
    }
}

TEST_F(SectionRunsTest, ARequestToStopEndsTheRunsAfterTheCurrentOne) {
    ScriptCase body("a b c");
    context_.Stop();
    RunBody(body, context_);
    EXPECT_EQ(body.trace, "[a]");
}

TEST(SectionsOutsideARun, EverySectionIsEnteredAndNoPathIsKnown) {
    std::string trace;
    ZUV_SECTION("a") {
        trace += "a";
        ZUV_SECTION("b") {
            trace += "b";
        }
    }
    ZUV_SECTION(std::string("c")) {
        trace += "c";
    }
    // Nested on one line: the sections' own names do not shadow each other (-Wshadow).
    // clang-format off
    ZUV_SECTION("d") { ZUV_SECTION("e") { trace += "e"; } }
    // clang-format on
    EXPECT_EQ(trace, "abce");
    std::string path;
    EXPECT_FALSE(SectionPathOfThisThread(path));
}

}  // namespace
}  // namespace internal
}  // namespace zuvunittesting
