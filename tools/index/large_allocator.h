// Memory for the build's big tables: faulted in as huge pages where the system
// allows it, since faulting them in 4 KiB at a time costs more than filling
// them (on virtual machines several times more).
#pragma once

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

namespace tarvik::index {

// bytes at a multiple of alignment (a power of two); freed with std::free.
inline void* AllocateLarge(size_t bytes, size_t alignment) {
    constexpr size_t kHugePage = 2 << 20;
    // Smaller ones would waste most of a huge page.
    constexpr size_t kHugeFrom = kHugePage / 2;
    if (bytes >= kHugeFrom) alignment = std::max(alignment, kHugePage);
    alignment = std::max(alignment, alignof(std::max_align_t));
    const size_t rounded = (std::max<size_t>(bytes, 1) + alignment - 1) & ~(alignment - 1);
    void* p = std::aligned_alloc(alignment, rounded);
    if (p == nullptr) throw std::bad_alloc();
    if (bytes >= kHugeFrom) ::madvise(p, rounded, MADV_HUGEPAGE);
    return p;
}

template <typename T>
struct LargeAllocator {
    using value_type = T;

    LargeAllocator() = default;
    template <typename U>
    LargeAllocator(const LargeAllocator<U>&) {}

    T* allocate(size_t n) { return static_cast<T*>(AllocateLarge(n * sizeof(T), alignof(T))); }
    void deallocate(T* p, size_t) { std::free(p); }

    template <typename U>
    bool operator==(const LargeAllocator<U>&) const {
        return true;
    }
};

template <typename T>
using LargeVector = std::vector<T, LargeAllocator<T>>;

}  // namespace tarvik::index
