// SectionTracker: the tree of a body's sections and the choice of what each run enters.
#include "run/SectionTracker.h"

#include <exception>
#include <utility>

namespace zuvunittesting {
namespace internal {

void SectionTracker::StartRun() noexcept {
    ++run_;
    current_ = &root_;
    leftOne_ = false;
    runPath_.clear();
    inFlight_.clear();
}

void SectionTracker::EndRun(bool finished, bool lastMustFinish) noexcept {
    root_.finished = (root_.finished && !lastMustFinish) || finished;
    LeaveGenerators(finished);
}

SectionTracker::Node::~Node() {
    if (generator != nullptr && generator->destroy != nullptr) {
        generator->destroy(generator->values);
    }
}

GeneratorState& SectionTracker::Generate(const char* name, std::size_t size) {
    Node* found = nullptr;
    for (const std::unique_ptr<Node>& child : current_->children) {
        if (child->generator != nullptr && child->name.size() == size &&
            child->name.compare(0, size, name, size) == 0) {
            found = child.get();
            break;
        }
    }
    if (found == nullptr) {
        auto made = std::make_unique<Node>();
        made->name.assign(name, size);
        made->generator = std::make_unique<GeneratorState>();
        made->parent = current_;
        found = made.get();
        current_->children.push_back(std::move(made));
    }
    runPath_.reserve(runPath_.size() + 1);
    if (leftOne_ || found->done) {
        // The sections after it cannot be entered in this run, but they belong to it.
        found->passiveIn = run_;
    } else {
        runPath_.push_back(found);
        current_->childEnteredIn = run_;
    }
    current_ = found;
    return *found->generator;
}

void SectionTracker::LeaveGenerators(bool finished) noexcept {
    while (current_->generator != nullptr) {
        Node* left = current_;
        current_ = left->parent;
        if (left->passiveIn == run_) {
            continue;
        }
        // A run that a failure ended before any section inside it is the whole run of this value.
        if (left->childEnteredIn != run_ || (finished && AllDone(*left))) {
            GeneratorState& state = *left->generator;
            if (state.index + 1 < state.count) {
                ++state.index;
                left->children.clear();
            } else {
                left->done = true;
                // The rest of the block it stands in is inside it: that block is known now.
                current_->finished = true;
            }
        }
        leftOne_ = true;
    }
}

bool SectionTracker::Enter(const char* name, std::size_t size) {
    Node* found = nullptr;
    for (const std::unique_ptr<Node>& child : current_->children) {
        if (child->name.size() == size && child->name.compare(0, size, name, size) == 0) {
            found = child.get();
            break;
        }
    }
    if (found == nullptr) {
        auto made = std::make_unique<Node>();
        made->name.assign(name, size);
        made->parent = current_;
        found = made.get();
        current_->children.push_back(std::move(made));
    }
    if (leftOne_ || found->done) {
        return false;
    }
    inFlight_.reserve(inFlight_.size() + 1);
    runPath_.push_back(found);
    inFlight_.push_back(std::uncaught_exceptions());
    current_->childEnteredIn = run_;
    current_ = found;
    return true;
}

void SectionTracker::Leave() noexcept {
    if (inFlight_.empty()) {
        return;
    }
    const bool finished = std::uncaught_exceptions() <= inFlight_.back();
    LeaveGenerators(finished);
    Node* left = current_;
    if (left->parent == nullptr) {
        return;
    }
    if (finished) {
        left->finished = true;
    }
    inFlight_.pop_back();
    // Its unfinished sections, if any, were not reached by a run that entered nothing inside it:
    // they cannot be reached from here, and waiting for them would repeat this run for ever.
    if (left->childEnteredIn != run_) {
        NoteUnreached(*left);
    }
    left->done = left->childEnteredIn != run_ || (left->finished && AllDone(*left));
    leftOne_ = true;
    current_ = left->parent;
}

bool SectionTracker::AllDone(const Node& node) noexcept {
    for (const std::unique_ptr<Node>& child : node.children) {
        if (!child->done) {
            return false;
        }
    }
    return true;
}

bool SectionTracker::Done() const noexcept {
    return root_.finished && AllDone(root_);
}

void SectionTracker::NoteUnreached(const Node& node) noexcept {
    for (const std::unique_ptr<Node>& child : node.children) {
        if (!child->done) {
            try {
                unreached_.push_back(child.get());
            } catch (...) {  // NOLINT(bugprone-empty-catch): only the report of it is lost.
            }
        }
    }
}

void SectionTracker::AbandonRest() {
    NoteUnreached(root_);
    for (const std::unique_ptr<Node>& child : root_.children) {
        child->done = true;
    }
}

std::vector<std::string> SectionTracker::TakeUnreached() {
    std::vector<std::string> paths;
    for (const Node* node : unreached_) {
        paths.push_back(PathOf(*node));
    }
    unreached_.clear();
    return paths;
}

std::string SectionTracker::PathOf(const Node& node) {
    std::string path = node.name;
    for (const Node* outer = node.parent; outer != nullptr && outer->parent != nullptr; outer = outer->parent) {
        path.insert(0, (outer->generator != nullptr ? outer->generator->shown : outer->name) + " / ");
    }
    return path;
}

std::string SectionTracker::RunPath() const {
    std::string path;
    for (const Node* node : runPath_) {
        if (node != runPath_.front()) {
            path += " / ";
        }
        path += node->generator != nullptr ? node->generator->shown : node->name;
    }
    return path;
}

}  // namespace internal
}  // namespace zuvunittesting
