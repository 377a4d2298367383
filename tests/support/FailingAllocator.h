// Test-only replacement of the global operator new: counts live blocks and fails allocations on demand.
#ifndef ZUV_TESTS_RELIABILITY_FAILINGALLOCATOR_H
#define ZUV_TESTS_RELIABILITY_FAILINGALLOCATOR_H

#include <cstddef>

namespace zuvtest {
namespace allocation {

// How an armed allocator fails: only the Nth allocation, or the Nth and every one after it.
enum class FailureMode { kOnce, kFromThenOn };

// Blocks handed out by any form of operator new and not yet given back to operator delete.
long LiveBlocks();
// Blocks handed out by operator new since the program started.
long AllocationCount();
// Bytes requested from operator new since the program started, successful requests only.
unsigned long long RequestedBytes();

// Counts allocations from now on and fails the nth (1-based) one, and in kFromThenOn mode all later
// ones too, by throwing std::bad_alloc (or returning null from the nothrow forms).
void Arm(long nth, FailureMode mode);
// Stops failing. Returns how many allocations were attempted since Arm.
long Disarm();
// True when an armed allocator has failed at least one allocation since Arm.
bool HasFailed();

// Arms the allocator for the life of a scope and disarms it when the scope is left.
class ArmedScope {
public:
    ArmedScope(long nth, FailureMode mode) { Arm(nth, mode); }
    ArmedScope(const ArmedScope&) = delete;
    ArmedScope& operator=(const ArmedScope&) = delete;
    ~ArmedScope() { Disarm(); }
};

}  // namespace allocation
}  // namespace zuvtest

#endif
