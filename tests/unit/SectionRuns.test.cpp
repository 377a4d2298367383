// Tests of the runs of a body with sections: which sections each run enters, what a failure, a skip
// or an exception in one leaf does to the others, the sections given up, and the section path.
#include "run/SectionRuns.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <zuvcore/UTF16Stream.h>
#include <zuvunittesting/CaseRules.h>
#include <zuvunittesting/Generated.h>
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
//   %N        a generator of N values (1 to 9), noted "gI" with the index I of this run's value
//   &         asks for a run after one that a fatal failure ended (RunAgainAfterFailure)
// Each run's trace is "[" the sections entered and the "!", "^", "~" or "@path" met, " " between, "]".
class ScriptCase : public TestCaseBase {
public:
    explicit ScriptCase(std::string script) : TestCaseBase(U("Script")), script_(std::move(script)) {}

    void RunTest(TestContext&) override {
        if (rules != nullptr) {
            SetCaseRules(*rules);
        }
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
    // Given to the test at the start of each run, when set.
    const CaseRules* rules = nullptr;

private:
    // Runs (or, when run is false, skips over) the statements up to the closing brace.
    void Statements(std::size_t& at, bool run) {
        while (at < script_.size() && script_[at] != '}') {
            if (script_[at] == ' ') {
                ++at;
                continue;
            }
            const char word = script_[at];
            if (word == '%') {
                at += 2;
                if (run) {
                    Generate(at, script_[at - 1] - '0');
                }
                continue;
            }
            if (word == '&') {
                ++at;
                if (run) {
                    section::RunAgainAfterFailure();
                }
                continue;
            }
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

    void Generate(std::size_t at, int count) {
        const std::string name = "generator " + std::to_string(at);
        GeneratorState* state = section::MeetGenerator(name.data(), name.size());
        if (state->values == nullptr) {
            state->count = static_cast<std::size_t>(count);
            state->values = new std::vector<int>(state->count);
            state->destroy = [](void* values) { delete static_cast<std::vector<int>*>(values); };
        }
        state->shown = "g" + std::to_string(state->index);
        Note(state->shown);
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
    std::pair<std::string, std::string> Run(const std::string& script, const CaseRules* rules = nullptr) {
        ScriptCase body(script);
        body.rules = rules;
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

TEST_F(SectionRunsTest, CaseRulesDecideTheTestWhenItsRunsAreOver) {
    zuvcore::oUTF16StringStream trace;
    context_.SetTraceOut(trace);
    using Expect = CaseRules::Expect;
    struct Row {
        CaseRules rules;
        const char* script;
        const char* runs;
        const char* failures;
        const char* traced;
    };
    const char* const kAllowed = "Allowed failure: failed in run 1\r\nAllowed failure: failed in run 2\r\n";
    const Row rows[] = {
        // Rules that change nothing.
        {{}, "a{!} b", "[a !][b]", "failed in run 1", ""},
        // A fatal failure or an escaped exception ends the whole test: no later leaf runs.
        {{Expect::kPass, 0, 0, true}, "a{!} b", "[a !]", "failed in run 1", ""},
        {{Expect::kPass, 0, 0, true}, "a b{!} c", "[a][b !]", "failed in run 2", ""},
        {{Expect::kPass, 0, 0, true}, "a b", "[a][b]", "", ""},
        // Allowed failures pass the test and go to the trace stream.
        // (A failure that ends the run through the last section leaves one more run to look in it.)
        {{Expect::kMayFail, 0, 0, false}, "a{!} b{!}", "[a !][b !][]", "", kAllowed},
        {{Expect::kMayFail, 0, 0, false}, "a b", "[a][b]", "", ""},
        {{Expect::kShouldFail, 0, 0, false}, "a{!} b{!}", "[a !][b !][]", "", kAllowed},
        {{Expect::kShouldFail, 0, 0, false},
         "a b",
         "[a][b]",
         "the test passed, but it should fail; function: Sections.Script",
         ""},
        {{Expect::kFailures, 2, 0, false}, "a{!} b{!}", "[a !][b !][]", "", kAllowed},
        {{Expect::kFailures, 2, 0, false},
         "a{!} b",
         "[a !][b]",
         "failed in run 1 | expected 2 failed checks, got 1; function: Sections.Script",
         ""},
        // The one that ended the test counts too.
        {{Expect::kFailures, 1, 0, true}, "a{!} b", "[a !]", "", "Allowed failure: failed in run 1\r\n"},
        // A time limit that the test kept.
        {{Expect::kPass, 0, 60, false}, "a", "[a]", "", ""},
    };
    for (const Row& row : rows) {
        trace.str(UTF16String());
        const std::pair<std::string, std::string> result = Run(row.script, &row.rules);
        EXPECT_EQ(result.first, row.runs) << row.script;
        EXPECT_EQ(result.second, row.failures) << row.script;
        EXPECT_EQ(Utf8(trace.str()), row.traced) << row.script;
    }
}

TEST_F(SectionRunsTest, EachValueOfAGeneratorRunsTheSectionsAfterIt) {
    struct Row {
        const char* script;
        const char* runs;
        const char* failures;
    };
    const Row rows[] = {
        {"%3", "[g0][g1][g2]", ""},
        {"%2 %2", "[g0 g0][g0 g1][g1 g0][g1 g1]", ""},
        {"%2 a b", "[g0 a][g0 b][g1 a][g1 b]", ""},
        // Sections before it are not run again for each value; a generator inside a section is its own.
        {"a %2 b", "[a g0][g0 b][g1 b]", ""},
        {"a{%2} b", "[a g0][a g1][b]", ""},
        {"%2 a{%2 @} b",
         "[g0 a g0 @g0 / a / g0][g0 a g1 @g0 / a / g1][g0 b][g1 a g0 @g1 / a / g0][g1 a g1 @g1 / a / g1][g1 b]", ""},
        // A fatal failure ends only the run of its value.
        {"%3 !", "[g0 !][g1 !][g2 !]", "failed in run 1 | failed in run 2 | failed in run 3"},
        {"%2 a{!} b", "[g0 a !][g0 b][g1 a !][g1 b]", "failed in run 1 | failed in run 3"},
        {"& %2 !", "[g0 !][g1 !]", "failed in run 1 | failed in run 2"},
    };
    for (const Row& row : rows) {
        const std::pair<std::string, std::string> result = Run(row.script);
        EXPECT_EQ(result.first, row.runs) << row.script;
        EXPECT_EQ(result.second, row.failures) << row.script;
    }
}

TEST_F(SectionRunsTest, AskedForItARunAfterAFatalFailureInTheLastLeafRunsTheCodeAroundAgain) {
    EXPECT_EQ(Run("a b{!}").first, "[a][b !]");
    EXPECT_EQ(Run("& a b{!}").first, "[a][b !][]");
    EXPECT_EQ(Run("& a{!} b").first, "[a !][b]");
}

TEST_F(SectionRunsTest, ExpectedFailuresGoToTheRunsStreamAndAnUnexpectedPassFails) {
    struct Expecting : TestCaseBase {
        Expecting(section::Expectation expectation, bool fails)
            : TestCaseBase(U("Expecting")), expectation_(expectation), fails_(fails) {}
        void RunTest(TestContext&) override {
            section::Expect(expectation_);
            if (fails_) {
                throw TestFailure(U("failed"));
            }
        }
        section::Expectation expectation_;
        bool fails_;
    };
    {
        Expecting body(section::Expectation::kMayFail, true);
        EXPECT_NO_THROW(RunBody(body, context_));
        EXPECT_FALSE(RunningTest::HasFailures());
    }
    {
        Expecting body(section::Expectation::kMayFail, false);
        EXPECT_NO_THROW(RunBody(body, context_));
    }
    {
        RunningTest::Begin(path_, context_);
        Expecting body(section::Expectation::kShouldFail, false);
        try {
            RunBody(body, context_);
            ADD_FAILURE() << "a should-fail body that passed did not fail";
        } catch (const TestFailure& failure) {
            EXPECT_EQ(Utf8(failure.GetMessage()), "the test passed, but it should fail; function: Sections.Script");
        }
    }
    {
        RunningTest::Begin(path_, context_);
        Expecting body(section::Expectation::kShouldFail, true);
        EXPECT_NO_THROW(RunBody(body, context_));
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
