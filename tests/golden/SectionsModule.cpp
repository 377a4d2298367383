// The sections' module of the golden transcripts: bodies that run once for each leaf section.
#include <stdexcept>
#include <string>

#include <zuvunittesting/LineEnd.h>
#include <zuvunittesting/TestContext.h>
#include <zuvunittesting/TestMacros.h>

namespace {

int Four() {
    return 4;
}

void Trace(zuvunittesting::TestContext& context, const char* text) {
    context.TraceOut() << "    " << text << zuvunittesting::LineEnd;
}

std::string& FixtureLog() {
    static std::string log;
    return log;
}

class Counter {
public:
    Counter() { FixtureLog() += "    construct\r\n"; }
    ~Counter() { FixtureLog() += "    destroy\r\n"; }

protected:
    void SetUp() {
        count = 10;
        FixtureLog() += "    SetUp\r\n";
    }
    void TearDown() { FixtureLog() += "    TearDown, count " + std::to_string(count) + "\r\n"; }

    int count = 0;
};

}  // namespace

// Which leaves run, in which order: the code around the sections runs in every run.
ZUV_TEST_CONTEXT(Sections, Nested, context) {
    Trace(context, "top");
    ZUV_SECTION("parse") {
        Trace(context, "parse");
        ZUV_SECTION("empty input") {
            Trace(context, "parse / empty input");
        }
        ZUV_SECTION("one word") {
            Trace(context, "parse / one word");
            ZUV_SECTION("lower case") {
                Trace(context, "parse / one word / lower case");
            }
            ZUV_SECTION("upper case") {
                Trace(context, "parse / one word / upper case");
            }
        }
        Trace(context, "parse ends");
    }
    ZUV_SECTION("print") {
        Trace(context, "print");
    }
    Trace(context, "bottom");
}

// A fatal failure ends only its own run; a non-fatal one lets its run go on; both name their sections.
ZUV_TEST_CONTEXT(Sections, FatalEndsOnlyItsRun, context) {
    Trace(context, "top");
    ZUV_SECTION("first") {
        ZUV_REQUIRE_EQUAL(Four(), 5) << "fatal";
        Trace(context, "first: not reached");
    }
    ZUV_SECTION("second") {
        ZUV_SECTION("inner") {
            ZUV_CHECK(Four() == 5) << "non-fatal";
            Trace(context, "second / inner goes on");
        }
    }
    ZUV_SECTION("third") {
        Trace(context, "third");
    }
    Trace(context, "bottom");
}

// Checks outside the sections run in every run: before the run's first section they name none, after
// it they name the leaf that the run has run.
ZUV_TEST(Sections, BodyLevelChecks) {
    ZUV_CHECK_EQUAL(Four(), 5) << "before the sections";
    ZUV_SECTION("a") {}
    ZUV_SECTION("b") {}
    ZUV_CHECK_EQUAL(Four(), 6) << "after the sections";
}

// Every run makes a fresh fixture: construct, SetUp, the body, TearDown (also after a fatal failure),
// destroy.
ZUV_TEST_F(Counter, FreshForEachLeaf) {
    FixtureLog() += "    body, count " + std::to_string(count) + "\r\n";
    ZUV_SECTION("add one") {
        count += 1;
        ZUV_CHECK_EQUAL(count, 11);
    }
    ZUV_SECTION("overdraw") {
        count -= 20;
        ZUV_REQUIRE_GE(count, 0) << "overdrawn";
    }
    ZUV_SECTION("add two") {
        count += 2;
        ZUV_REQUIRE_EQUAL(count, 12) << "a fresh fixture";
    }
}

ZUV_TEST_CONTEXT(CounterLog, Order, context) {
    context.TraceOut() << FixtureLog();
    FixtureLog().clear();
}

// An exception that escapes one leaf fails the test with that leaf's name; the next leaf still runs.
ZUV_TEST_CONTEXT(Sections, ExceptionInALeaf, context) {
    ZUV_SECTION("throws") {
        throw std::runtime_error("lost connection");
    }
    ZUV_SECTION("after") {
        Trace(context, "after runs");
    }
}

// A skip ends the whole test: the leaves after it do not run.
ZUV_TEST_CONTEXT(Sections, SkipEndsTheTest, context) {
    ZUV_SECTION("first") {
        Trace(context, "first");
    }
    ZUV_SECTION("skips") {
        ZUV_SKIP("no network in this build");
    }
    ZUV_SECTION("third") {
        Trace(context, "third: not reached");
    }
}

// A name met again at one level is the same section and runs once; names of their own make a
// section per pass of a loop.
ZUV_TEST_CONTEXT(Sections, InALoop, context) {
    for (int pass = 0; pass < 3; ++pass) {
        ZUV_SECTION("same name") {
            Trace(context, ("same name, pass " + std::to_string(pass)).c_str());
        }
        ZUV_SECTION("pass " + std::to_string(pass)) {
            Trace(context, ("pass " + std::to_string(pass)).c_str());
            ZUV_CHECK_NE(pass, 1);
        }
    }
}

// Sections with no checks at all, and a body with no sections: each passes once.
ZUV_TEST(Sections, EmptyLeaves) {
    ZUV_SECTION("a") {}
    ZUV_SECTION("b") {
        ZUV_SECTION("c") {}
    }
}

ZUV_TEST_CONTEXT(Sections, NoSections, context) {
    Trace(context, "runs once");
}

// A section that a later run does not meet again never runs, and says so.
ZUV_TEST_CONTEXT(Sections, MetOnlyOnce, context) {
    static int runs = 0;
    ++runs;
    ZUV_SECTION("always") {
        Trace(context, "always");
    }
    if (runs == 1) {
        ZUV_SECTION("first run only") {
            Trace(context, "first run only: not reached");
        }
    }
}

// A null name is the empty name: the same section as "" at its level.
ZUV_TEST_CONTEXT(Sections, NullName, context) {
    const char* none = nullptr;
    ZUV_SECTION(none) {
        Trace(context, "null name");
    }
    ZUV_SECTION("") {
        Trace(context, "empty name: the same section, not run again");
    }
    ZUV_SECTION("named") {
        Trace(context, "named");
    }
}
