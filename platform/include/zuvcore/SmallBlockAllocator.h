// The core library's allocator, used by every string of the core library.
#ifndef ZUVCORE_SMALLBLOCKALLOCATOR_H
#define ZUVCORE_SMALLBLOCKALLOCATOR_H

#include <cstddef>
#include <new>
#include <type_traits>

namespace zuvcore {
namespace utility {

// Allocation service for small blocks. It forwards to the global operator new and delete, which are
// thread-safe, so the allocator is stateless and all its instances are interchangeable.
class SmallBlockAllocator {
public:
    // Standard allocator over SmallBlockAllocator. Throws std::bad_alloc when memory runs out.
    template <class T>
    class STLAllocator {
    public:
        using value_type = T;
        using propagate_on_container_move_assignment = std::true_type;
        using is_always_equal = std::true_type;

        STLAllocator() noexcept = default;
        template <class U>
        STLAllocator(const STLAllocator<U>&) noexcept {}  // NOLINT(google-explicit-constructor)

        T* allocate(std::size_t count) {
            if (count > static_cast<std::size_t>(-1) / sizeof(T)) {
                throw std::bad_array_new_length();
            }
            return static_cast<T*>(::operator new(count * sizeof(T)));
        }
        void deallocate(T* block, std::size_t) noexcept { ::operator delete(block); }

        template <class U>
        bool operator==(const STLAllocator<U>&) const noexcept {
            return true;
        }
        template <class U>
        bool operator!=(const STLAllocator<U>&) const noexcept {
            return false;
        }
    };
};

}  // namespace utility
}  // namespace zuvcore

#endif
