// A module that brings listeners of its own, as a port of a suite with its own printer and leak check
// would: a terse printer of failed tests, a leak check around every test, a listener that throws, one
// that adds another during a run, and a run observer of its own that must not change the console's
// exit status. Its tests print with printf, std::cout and write(2) to show that prints stay in place.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include <zuvunittesting/TestListener.h>
#include <zuvunittesting/zuvunittesting.h>

namespace {

using zuvcore::UTF16String;
using zuvunittesting::LineEnd;
using zuvunittesting::TestDriver;
using zuvunittesting::TestListener;
using zuvunittesting::TestOutcome;
using zuvunittesting::TestResult;

std::string Narrow(const UTF16String& text) {
    const zuvcore::UTF8String bytes = zuvcore::utility::UTF16to8(text, nullptr);
    return std::string(bytes.data(), bytes.size());
}

void Trace(const std::string& line) {
    TestDriver::Instance()->Context().TraceOut() << line.c_str() << LineEnd;
}

// What the module's code allocates and must give back.
int liveWidgets = 0;
struct Widget {
    Widget() { ++liveWidgets; }
    ~Widget() { --liveWidgets; }
};

// One line per failed test, besides everything the console writes anyway.
class TersePrinter : public TestListener {
public:
    void OnTestEnd(const TestResult& result) override {
        if (result.outcome != TestOutcome::kPassed && result.outcome != TestOutcome::kSkipped) {
            Trace("[ FAILED ] " + Narrow(result.path));
        }
    }
};

// Fails every test that leaves more widgets alive than it found.
class LeakChecker : public TestListener {
public:
    void OnTestStart(const UTF16String& /*testPath*/) override { atStart_ = liveWidgets; }
    void OnTestBodyEnd(const UTF16String& /*testPath*/) override {
        ZUV_CHECK_EQUAL(liveWidgets, atStart_) << "widgets leaked by the test";
    }

private:
    int atStart_ = 0;
};

// Throws at the end of one test: reported on the trace stream, and the run goes on as it would.
class Thrower : public TestListener {
public:
    void OnTestEnd(const TestResult& result) override {
        if (Narrow(result.path) == "root.Listeners.ListenerThrows") {
            throw std::runtime_error("the listener broke");
        }
    }
};

// Heard only from the event after the one in which it was added.
class Late : public TestListener {
public:
    void OnTestStart(const UTF16String& testPath) override { Trace("late listener: start of " + Narrow(testPath)); }
    void OnRunEnd(const zuvunittesting::RunEndEvent& /*event*/) override {
        Trace("late listener: end of the run");
        TestDriver::RemoveListener(this);
    }
};
Late late;

class Adder : public TestListener {
public:
    void OnTestStart(const UTF16String& testPath) override {
        if (Narrow(testPath) == "root.Listeners.Prints") {
            TestDriver::AddListener(&late);
        }
    }
};

TersePrinter terse;
LeakChecker leakChecker;
Thrower thrower;
Adder adder;

void ObserveNothing(const zuvunittesting::TestContext& /*context*/, void* /*data*/) {}

// Adds the listeners when the module is loaded and removes them before its code goes.
struct Install {
    Install() {
        for (TestListener* listener : {static_cast<TestListener*>(&terse), static_cast<TestListener*>(&leakChecker),
                                       static_cast<TestListener*>(&thrower), static_cast<TestListener*>(&adder)}) {
            TestDriver::AddListener(listener);
        }
        TestDriver::SetRunObserver(&ObserveNothing, nullptr);
    }
    ~Install() {
        TestDriver::SetRunObserver(nullptr, nullptr);
        for (TestListener* listener : {static_cast<TestListener*>(&terse), static_cast<TestListener*>(&leakChecker),
                                       static_cast<TestListener*>(&thrower), static_cast<TestListener*>(&adder),
                                       static_cast<TestListener*>(&late)}) {
            TestDriver::RemoveListener(listener);
        }
    }
};
const Install install;

}  // namespace

ZUV_TEST(Listeners, Clean) {
    Widget widget;
    ZUV_CHECK(liveWidgets >= 1);
}

// Kept until the module is unloaded, so that the test leaves a widget alive without leaking memory.
std::unique_ptr<Widget> hoarded;

ZUV_TEST(Listeners, Leaks) {
    hoarded = std::make_unique<Widget>();  // still alive when the test ends: the leak check fails it
}

ZUV_TEST(Listeners, FailsCheck) {
    ZUV_CHECK_EQUAL(1 + 1, 3);
}

ZUV_TEST(Listeners, ListenerThrows) {}

// Each way of printing lands between the test's "Running:" line and its record, in order.
ZUV_TEST(Listeners, Prints) {
    std::printf("printf line\n");
    std::cout << "std::cout line" << std::endl;
    std::printf("printf without a flush\n");
    static const char kWrite[] = "write line\n";
    ZUV_CHECK_EQUAL(::write(STDOUT_FILENO, kWrite, sizeof kWrite - 1), static_cast<ssize_t>(sizeof kWrite - 1));
    std::cout << "std::cout without a flush\n";
}

ZUV_TEST(Listeners, After) {}

// --- Checks that fail in a test's listener events count for that test ---------------------------

namespace {

// Fails checks in each event of the tests of suite ListenerChecks: they count for the test.
class EventChecks : public TestListener {
public:
    void OnTestStart(const UTF16String& testPath) override {
        if (Narrow(testPath) == "root.ListenerChecks.InStart") {
            ZUV_CHECK_EQUAL(1, 2) << "in OnTestStart";
            ZUV_REQUIRE(false) << "fatal in OnTestStart";
            ZUV_FAIL_CHECK("never reached");
        }
    }
    void OnCheckFailed(const zuvunittesting::CheckFailureEvent& event) override {
        if (Narrow(event.testPath) == "root.ListenerChecks.InCheckFailed") {
            ZUV_CHECK(event.fatal) << "in OnCheckFailed, heard once";
        }
    }
    void OnTestBodyEnd(const UTF16String& testPath) override {
        if (Narrow(testPath) == "root.ListenerChecks.InBodyEnd") {
            ZUV_REQUIRE_EQUAL(2, 3) << "fatal in OnTestBodyEnd";
        }
    }
    void OnTestEnd(const TestResult& result) override {
        if (Narrow(result.path) == "root.ListenerChecks.InEnd") {
            ZUV_CHECK(result.outcome == TestOutcome::kFailed) << "in OnTestEnd";
            ZUV_FAIL("fatal in OnTestEnd");
        }
    }
};

EventChecks eventChecks;

struct InstallEventChecks {
    InstallEventChecks() { TestDriver::AddListener(&eventChecks); }
    ~InstallEventChecks() { TestDriver::RemoveListener(&eventChecks); }
};
const InstallEventChecks installEventChecks;

}  // namespace

// Tests whose listener events fail checks (EventChecks).
ZUV_TEST(ListenerChecks, InStart) {}
ZUV_TEST(ListenerChecks, InCheckFailed) {
    ZUV_CHECK(false) << "the body's own";
}
ZUV_TEST(ListenerChecks, InBodyEnd) {}
ZUV_TEST(ListenerChecks, InEnd) {}
ZUV_TEST(ListenerChecks, After) {}
