// Which sections of a test body each run through it enters, so that every leaf runs exactly once.
#ifndef ZUVUNITTESTING_SRC_RUN_SECTIONTRACKER_H
#define ZUVUNITTESTING_SRC_RUN_SECTIONTRACKER_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <zuvunittesting/Generated.h>

namespace zuvunittesting {
namespace internal {

// The sections found so far in one test's body, as a tree in the order they were first met, and the
// run through the body that is going on. Sections are known by their names at their level. A run
// enters every section it meets that is not done until it leaves one; from then on it enters none, so
// each run ends one leaf. A section is done when it is left having entered no section inside it (a
// leaf, or one whose unfinished sections this run did not reach), or when every section inside it is
// done and some run has gone through its whole block, so that all of them are known: a run that a
// failure ended inside a section leaves the sections after it unmet. The body itself is the same.
// Each run that enters a section finishes at least one, so the runs come to an end.
class SectionTracker {
public:
    SectionTracker() = default;
    SectionTracker(const SectionTracker&) = delete;
    SectionTracker& operator=(const SectionTracker&) = delete;

    // Begins a run through the body from its top.
    void StartRun() noexcept;
    // Meets the section of this name (UTF-8) inside the innermost entered one; true when the run
    // enters it, and Leave must follow.
    bool Enter(const char* name, std::size_t size);
    // Leaves the innermost entered section, by its block's end or by an exception; the generators
    // met inside it are left with it.
    void Leave() noexcept;
    // Meets the generator of this name (UTF-8) inside the innermost entered section or generator:
    // the sections and generators met after it until its section ends nest in it, and each of its
    // values has runs of its own through all of them. Its state keeps the value this run takes.
    GeneratorState& Generate(const char* name, std::size_t size);
    // Ends the current run: finished when the body returned rather than threw. With lastMustFinish,
    // the body counts as gone through only when this run finished: one that a failure ended is
    // followed by another, as Catch2 does.
    void EndRun(bool finished, bool lastMustFinish = false) noexcept;

    // Whether any run has met a section.
    bool HasSections() const noexcept { return !root_.children.empty(); }
    // Whether the current run has entered a section.
    bool EnteredThisRun() const noexcept { return !runPath_.empty(); }
    // Whether the body has returned in some run and every section met so far is done: no run is left
    // to make.
    bool Done() const noexcept;
    // The sections that the current run has entered, outermost first, " / " between names; empty
    // before it enters one. It keeps the leaf's path after the run has left it.
    std::string RunPath() const;
    // Gives up the sections that are not done at the top level, for a run that met none of them.
    void AbandonRest();
    // The paths of the sections given up since the last call, for a run that did not meet them again
    // (a section inside a condition that held only once): they never ran.
    std::vector<std::string> TakeUnreached();

private:
    struct Node {
        ~Node();
        std::string name;
        // Null for a section.
        std::unique_ptr<GeneratorState> generator;
        // The run that met this generator after the run had left its leaf: it keeps its value.
        std::uint64_t passiveIn = 0;
        Node* parent = nullptr;
        std::vector<std::unique_ptr<Node>> children;
        bool done = false;
        // Whether a run has gone through its whole block (for the root: the body has returned).
        bool finished = false;
        // The run that last entered a section inside this one.
        std::uint64_t childEnteredIn = 0;
    };

    static bool AllDone(const Node& node) noexcept;
    // Leaves the generators that stand innermost, up to the innermost section, as a run that
    // finished their block or not; the one whose values' runs are all done takes its next value.
    void LeaveGenerators(bool finished) noexcept;
    static std::string PathOf(const Node& node);
    // Notes the sections of node that are not done as unreached; no-throw, since Leave is.
    void NoteUnreached(const Node& node) noexcept;

    Node root_;
    Node* current_ = &root_;
    std::uint64_t run_ = 0;
    bool leftOne_ = false;
    std::vector<const Node*> runPath_;
    // The exceptions in flight when each entered section was entered, innermost last: more at its
    // leaving means an exception is leaving it.
    std::vector<int> inFlight_;
    std::vector<const Node*> unreached_;
};

}  // namespace internal
}  // namespace zuvunittesting

#endif
