// The runs of a body with sections, and the ZUV_SECTION statements' way to the body's tracker.
#include "run/SectionRuns.h"

#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include <zuvcore/TextConversion.h>
#include <zuvunittesting/Sections.h>
#include <zuvunittesting/TestFailure.h>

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
void RunAgain(TestCaseBase& testCase, TestContext& context, SectionTracker& tracker) {
    tracker.StartRun();
    try {
        testCase.RunTest(context);
        tracker.EndRun(true);
    } catch (const TestFailure& failure) {
        tracker.EndRun(false);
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
    tracker.EndRun(failure == nullptr);
    if (failure != nullptr) {
        try {
            std::rethrow_exception(failure);
        } catch (const TestFailure& ended) {
            AddToTest(ended);
        }
    }
    while (!tracker.Done() && !context.ShouldStop()) {
        RunAgain(testCase, context, tracker);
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

}  // namespace

void RunBody(TestCaseBase& testCase, TestContext& context) {
    // One look-up of this thread's slot, and a slot with nothing to destroy, for a body without
    // sections.
    Slot*& active = activeSlot;
    Slot slot;
    Slot* const outer = active;
    active = &slot;
    std::exception_ptr failure;
    try {
        testCase.RunTest(context);
    } catch (const TestFailure&) {
        if (slot.tracker == nullptr) {
            active = outer;
            throw;
        }
        failure = std::current_exception();
    } catch (...) {
        active = outer;
        delete slot.tracker;
        throw;
    }
    if (slot.tracker == nullptr) {
        active = outer;
        return;
    }
    RunSections(testCase, context, slot, outer, failure);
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

}  // namespace section
}  // namespace zuvunittesting
