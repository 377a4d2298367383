// Test-only replacement of the global operator new: counts live blocks and fails allocations on demand.
//
// Every replaceable form is defined here, in a file of its own, so that no translation unit sees both a
// new-expression and the matching delete inline. Under AddressSanitizer the program's definitions take
// the place of the sanitizer's, and the blocks still come from its malloc, so leaks stay visible to it.
#include "FailingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace zuvtest {
namespace allocation {

namespace {

// Routes every replaceable form of new through Allocate and every form of delete through Release,
// so the counters see a block whichever form is used. Allocate first asks ShouldFail, which
// decides from the armed state, and reports a failure as null; the throwing forms turn that into
// std::bad_alloc. A test calls Arm, runs its work, then reads HasFailed and Disarm, while the
// block and byte counters run whether armed or not. The atomics are constant-initialised, so
// allocations made while other static objects are constructed already find them ready.
std::atomic<long> gLiveBlocks{0};
std::atomic<long> gAllocations{0};
std::atomic<unsigned long long> gRequestedBytes{0};
std::atomic<bool> gArmed{false};
std::atomic<long> gAttempts{0};
std::atomic<long> gFailAt{0};
std::atomic<bool> gFromThenOn{false};
std::atomic<bool> gFailed{false};

// Decides whether this allocation is to fail; counts it while armed.
bool ShouldFail() {
    if (!gArmed.load(std::memory_order_relaxed)) {
        return false;
    }
    const long attempt = gAttempts.fetch_add(1, std::memory_order_relaxed) + 1;
    const long failAt = gFailAt.load(std::memory_order_relaxed);
    // With failAt 3, attempts 1 and 2 succeed and 3 fails in both modes; attempt 4 succeeds again
    // in kOnce mode and fails in kFromThenOn.
    const bool fail = gFromThenOn.load(std::memory_order_relaxed) ? attempt >= failAt : attempt == failAt;
    if (fail) {
        gFailed.store(true, std::memory_order_relaxed);
    }
    return fail;
}

void* Allocate(std::size_t size, std::size_t alignment) noexcept {
    if (ShouldFail()) {
        return nullptr;
    }
    if (size == 0) {
        // malloc(0) may return null, which the callers would take for a failure, while operator
        // new must give a real pointer even for size 0. Such a request therefore counts as one
        // byte.
        size = 1;
    }
    void* block = nullptr;
    // The plain forms pass alignment 0 and so land here. Only stricter alignments need
    // posix_memalign, whose blocks free accepts as well.
    if (alignment <= alignof(std::max_align_t)) {
        block = std::malloc(size);
    } else if (posix_memalign(&block, alignment, size) != 0) {
        // posix_memalign reports failure by its return value and need not leave the pointer null.
        block = nullptr;
    }
    // A failed request, injected or real, leaves all three counters as they were.
    if (block != nullptr) {
        gLiveBlocks.fetch_add(1, std::memory_order_relaxed);
        gAllocations.fetch_add(1, std::memory_order_relaxed);
        gRequestedBytes.fetch_add(size, std::memory_order_relaxed);
    }
    return block;
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment) {
    void* block = Allocate(size, alignment);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

// Needs neither size nor alignment, since free handles blocks from both allocation paths. Deleting
// null is legal and must not lower the live count.
void Release(void* block) noexcept {
    if (block != nullptr) {
        gLiveBlocks.fetch_sub(1, std::memory_order_relaxed);
        std::free(block);
    }
}

}  // namespace

long LiveBlocks() {
    return gLiveBlocks.load(std::memory_order_relaxed);
}

long AllocationCount() {
    return gAllocations.load(std::memory_order_relaxed);
}

unsigned long long RequestedBytes() {
    return gRequestedBytes.load(std::memory_order_relaxed);
}

void Arm(long nth, FailureMode mode) {
    // Restarts the numbering, so nth counts from this call and not from an earlier arming.
    gAttempts.store(0, std::memory_order_relaxed);
    gFailAt.store(nth, std::memory_order_relaxed);
    gFromThenOn.store(mode == FailureMode::kFromThenOn, std::memory_order_relaxed);
    gFailed.store(false, std::memory_order_relaxed);
    gArmed.store(true, std::memory_order_seq_cst);
}

long Disarm() {
    gArmed.store(false, std::memory_order_seq_cst);
    // The attempt count and the failure flag outlive disarming and are cleared only by the next
    // Arm, so HasFailed can be asked before or after this call.
    return gAttempts.load(std::memory_order_relaxed);
}

bool HasFailed() {
    return gFailed.load(std::memory_order_relaxed);
}

}  // namespace allocation
}  // namespace zuvtest

using zuvtest::allocation::Allocate;
using zuvtest::allocation::AllocateOrThrow;
using zuvtest::allocation::Release;

void* operator new(std::size_t size) {
    return AllocateOrThrow(size, 0);
}
void* operator new[](std::size_t size) {
    return AllocateOrThrow(size, 0);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // Hands on the null from Allocate; throwing from this noexcept form would end the program.
    return Allocate(size, 0);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size, 0);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return AllocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return AllocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<std::size_t>(alignment));
}

void operator delete(void* block) noexcept {
    Release(block);
}
void operator delete[](void* block) noexcept {
    Release(block);
}
// The size is ignored because the byte total only ever grows.
void operator delete(void* block, std::size_t) noexcept {
    Release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    Release(block);
}
// A new-expression calls the nothrow deletes itself when the constructor throws after a nothrow
// new; without the release here that block would stay counted as live.
void operator delete(void* block, const std::nothrow_t&) noexcept {
    Release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    Release(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
    Release(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
    Release(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
    Release(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
    Release(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    Release(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    Release(block);
}
