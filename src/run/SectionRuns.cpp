// The runs of a body with sections, and the ZUV_SECTION statements' way to the body's tracker.
#include "run/SectionRuns.h"

#include <chrono>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include <zuvcore/TextConversion.h>
#include <zuvunittesting/CaseRules.h>
#include <zuvunittesting/Generated.h>
#include <zuvunittesting/LineEnd.h>
#include <zuvunittesting/Sections.h>
#include <zuvunittesting/TestContext.h>
#include <zuvunittesting/TestFailure.h>

#include "run/CaseVerdict.h"
#include "run/RunningTest.h"
#include "run/SectionTracker.h"

namespace zuvunittesting {
namespace internal {

namespace {

// The body that runs on this thread, its tracker made by the first section it meets, so that a body
// without sections pays for none (bench: instructions per test). A plain pointer: no guard on each
// use; a body that runs another run (a test of the runner) has a slot of its own for that while.
struct Slot {
    // Owned; made by the first section.
    SectionTracker* tracker = nullptr;
    // The rules the body gave its test (SetCaseRules), not owned, and when it gave them.
    const CaseRules* rules = nullptr;
    std::chrono::steady_clock::time_point ruled;
    // What the body expects of itself (section::Expect), and whether a run that a fatal failure ended
    // is followed by one more from the top (section::RunAgainAfterFailure).
    section::Expectation expectation = section::Expectation::kPass;
    bool lastMustFinish = false;
};
thread_local Slot* activeSlot = nullptr;

// Gives the thread's slot back to the outer body and frees the tracker.
class Activation {
public:
    Activation(Slot*& active, Slot& slot, Slot* outer) noexcept : active_(active), slot_(slot), outer_(outer) {}
    Activation(const Activation&) = delete;
    Activation& operator=(const Activation&) = delete;
    ~Activation() {
        active_ = outer_;
        delete slot_.tracker;
        slot_.tracker = nullptr;
    }

private:
    Slot*& active_;
    Slot& slot_;
    Slot* outer_;
};

// A fatal failure that ended one run of a body with sections: the listeners heard of it when it
// failed, and the test fails with it once the runs are over.
void AddToTest(const TestFailure& failure) {
    UTF16String line = failure.GetMessage();
    if (!RunningTest::Add(line)) {
        throw TestFailure(std::move(line));
    }
}

// A run after the first, once sections are known.
void RunAgain(TestCaseBase& testCase, TestContext& context, SectionTracker& tracker, const Slot& slot) {
    tracker.StartRun();
    try {
        testCase.RunTest(context);
        tracker.EndRun(true, slot.lastMustFinish);
    } catch (const TestFailure& failure) {
        tracker.EndRun(false, slot.lastMustFinish);
        if (slot.rules != nullptr && slot.rules->fatalEndsTest) {
            throw;
        }
        AddToTest(failure);
    }
}

// A section that no run entered fails the test: the author meant it to run.
void ReportUnreached(SectionTracker& tracker) {
    const std::vector<std::string> paths = tracker.TakeUnreached();
    for (const std::string& path : paths) {
        std::string text =
            "section \"" + path + "\" never ran: the body met it in one run and not in the next; function: ";
        UTF16String line = zuvcore::utility::UTF8to16(text.data(), text.size(), nullptr);
        UTF16String name;
        RunningTest::DisplayName(name);
        line += name;
        if (!RunningTest::Add(line)) {
            throw TestFailure(std::move(line));
        }
    }
}

// The runs after the first of a body that met sections in it; failure holds the TestFailure that
// ended the first, if one did. They run outside any handler, as the first did.
void RunSections(TestCaseBase& testCase, TestContext& context, Slot& slot, Slot* outer,
                 const std::exception_ptr& failure) {
    // The slot is this thread's until the runs are over, however they end.
    const Activation activation(activeSlot, slot, outer);
    SectionTracker& tracker = *slot.tracker;
    tracker.EndRun(failure == nullptr, slot.lastMustFinish);
    if (failure != nullptr) {
        try {
            std::rethrow_exception(failure);
        } catch (const TestFailure& ended) {
            AddToTest(ended);
        }
    }
    while (!tracker.Done() && !context.ShouldStop()) {
        RunAgain(testCase, context, tracker, slot);
        const bool entered = tracker.EnteredThisRun();
        if (!entered) {
            // The sections left were not reached again: no further run would reach them.
            tracker.AbandonRest();
        }
        ReportUnreached(tracker);
        if (!entered) {
            break;
        }
    }
}

// The failures of a body that expected them go to the run's stream instead; one that should have
// failed and did not fails.
void Settle(const Slot& slot, TestContext& context) {
    UTF16String name;
    RunningTest::DisplayName(name);
    RunningTest::Close();
    if (RunningTest::HasFailures()) {
        for (const UTF16String& line : RunningTest::TakeFailures()) {
            if (context.HasTraceOut()) {
                context.TraceOut() << UTF16String(u"    expected failure: ") << line << LineEnd;
            }
        }
    } else if (slot.expectation == section::Expectation::kShouldFail) {
        UTF16String line = u"the test passed, but it should fail; function: ";
        line += name;
        throw TestFailure(std::move(line));
    }
}

// The runs of the body in the slot that RunBody made the thread's.
void RunInSlot(TestCaseBase& testCase, TestContext& context, Slot*& active, Slot& slot, Slot* outer) {
    std::exception_ptr failure;
    try {
        testCase.RunTest(context);
    } catch (const TestFailure&) {
        if (slot.tracker == nullptr || (slot.rules != nullptr && slot.rules->fatalEndsTest)) {
            active = outer;
            delete slot.tracker;
            slot.tracker = nullptr;
            throw;
        }
        failure = std::current_exception();
    } catch (...) {
        active = outer;
        delete slot.tracker;
        slot.tracker = nullptr;
        throw;
    }
    if (slot.tracker == nullptr) {
        active = outer;
        return;
    }
    RunSections(testCase, context, slot, outer, failure);
}

}  // namespace

void RunBody(TestCaseBase& testCase, TestContext& context) {
    // One look-up of this thread's slot, and a slot with nothing to destroy, for a body without
    // sections.
    Slot*& active = activeSlot;
    Slot slot;
    Slot* const outer = active;
    active = &slot;
    try {
        RunInSlot(testCase, context, active, slot, outer);
    } catch (const TestFailure& ended) {
        if (slot.rules != nullptr) {
            ApplyCaseRules(*slot.rules, slot.ruled, &ended);
            return;
        }
        if (slot.expectation == section::Expectation::kPass) {
            throw;
        }
        AddToTest(ended);
    }
    if (slot.rules != nullptr) {
        ApplyCaseRules(*slot.rules, slot.ruled, nullptr);
    } else if (slot.expectation != section::Expectation::kPass) {
        Settle(slot, context);
    }
}

bool SectionPathOfThisThread(std::string& path) {
    const Slot* slot = activeSlot;
    if (slot == nullptr || slot->tracker == nullptr || !slot->tracker->EnteredThisRun()) {
        return false;
    }
    path = slot->tracker->RunPath();
    return true;
}

}  // namespace internal

namespace section {

bool Enter(const char* name, std::size_t size) {
    internal::Slot* slot = internal::activeSlot;
    if (slot == nullptr) {
        return true;
    }
    if (slot->tracker == nullptr) {
        // The first section of this body's first run.
        auto made = std::make_unique<internal::SectionTracker>();
        made->StartRun();
        slot->tracker = made.release();
    }
    return slot->tracker->Enter(name == nullptr ? "" : name, size);
}

void Leave() noexcept {
    const internal::Slot* slot = internal::activeSlot;
    if (slot != nullptr && slot->tracker != nullptr) {
        slot->tracker->Leave();
    }
}

GeneratorState* MeetGenerator(const char* name, std::size_t size) {
    internal::Slot* slot = internal::activeSlot;
    if (slot == nullptr) {
        return nullptr;
    }
    if (slot->tracker == nullptr) {
        auto made = std::make_unique<internal::SectionTracker>();
        made->StartRun();
        slot->tracker = made.release();
    }
    return &slot->tracker->Generate(name == nullptr ? "" : name, size);
}

void Expect(Expectation expectation) noexcept {
    internal::Slot* slot = internal::activeSlot;
    if (slot != nullptr) {
        slot->expectation = expectation;
    }
}

void RunAgainAfterFailure() noexcept {
    internal::Slot* slot = internal::activeSlot;
    if (slot != nullptr) {
        slot->lastMustFinish = true;
    }
}

}  // namespace section
}  // namespace zuvunittesting

namespace zuvunittesting {

void SetCaseRules(const CaseRules& rules) noexcept {
    internal::Slot* slot = internal::activeSlot;
    if (slot != nullptr && slot->rules == nullptr) {
        slot->rules = &rules;
        slot->ruled = std::chrono::steady_clock::now();
    }
}

}  // namespace zuvunittesting
