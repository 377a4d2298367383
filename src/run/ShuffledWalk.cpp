// The seeded order of a shuffled run, and the switch that lets runs take disabled tests.
#include "run/ShuffledWalk.h"

#include <utility>
#include <vector>

#include <zuvunittesting/RunOrder.h>

namespace zuvunittesting {

namespace {

bool gShuffle = false;
std::uint64_t gSeed = 0;
bool gRunDisabled = false;

// SplitMix64: a fixed generator, so that one seed gives one order with every compiler and library
// (std::shuffle's use of its generator is the library's own).
std::uint64_t Next(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// FNV-1a over the code units of a name, continued from hash.
std::uint64_t HashName(std::uint64_t hash, const UTF16String& name) {
    for (const char16_t unit : name) {
        hash = (hash ^ static_cast<std::uint64_t>(unit)) * 0x100000001B3ULL;
    }
    // The separator, so that "a.bc" and "ab.c" differ.
    return (hash ^ u'.') * 0x100000001B3ULL;
}

bool Walk(TestSuite& suite, TestVisitor& visitor, std::uint64_t seed, std::uint64_t parentHash) {
    if (visitor.EnterSuite(suite)) {
        const std::uint64_t hash = HashName(parentHash, internal::NameOf(suite));
        std::vector<Test*> children = suite.GetChildren();
        std::uint64_t state = seed ^ hash;
        // Fisher-Yates from the end; the modulo's bias is far below anything an order could show.
        for (std::size_t i = children.size(); i > 1; --i) {
            std::swap(children[i - 1], children[Next(state) % i]);
        }
        for (Test* child : children) {
            auto* inner = dynamic_cast<TestSuite*>(child);
            if (!(inner != nullptr ? Walk(*inner, visitor, seed, hash) : child->Accept(visitor))) {
                break;
            }
        }
    }
    return visitor.LeaveSuite(suite);
}

}  // namespace

void SetShuffle(bool shuffle, std::uint64_t seed) {
    gShuffle = shuffle;
    gSeed = seed;
}

void SetRunDisabled(bool runDisabled) {
    gRunDisabled = runDisabled;
}

namespace internal {

bool Shuffles() noexcept {
    return gShuffle;
}

std::uint64_t ShuffleSeed() noexcept {
    return gSeed;
}

bool RunsDisabled() noexcept {
    return gRunDisabled;
}

bool WalkShuffled(TestSuite& suite, TestVisitor& visitor, std::uint64_t seed) {
    return Walk(suite, visitor, seed, 0xCBF29CE484222325ULL);
}

}  // namespace internal
}  // namespace zuvunittesting
