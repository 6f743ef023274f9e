// Memory for the build's big tables: faulted in as huge pages where the system
// allows it, since faulting them in 4 KiB at a time costs more than filling
// them (on virtual machines several times more).
#pragma once

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace tarvik::index {

inline constexpr size_t kHugePage = 2 << 20;
// Smaller tables would waste most of a huge page.
inline constexpr size_t kHugeFrom = kHugePage / 2;

// bytes at a multiple of alignment (a power of two); freed with std::free.
inline void* AllocateLarge(size_t bytes, size_t alignment) {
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

// A table that only grows, of plain values: growing remaps its pages to a
// longer range (mremap) instead of copying them to fresh memory, which would
// fault in twice what it holds and copy it all.
template <typename T>
class GrowingArray {
    static_assert(std::is_trivially_copyable_v<T>);

  public:
    GrowingArray() = default;
    ~GrowingArray() { Release(); }
    GrowingArray(GrowingArray&& other) noexcept { *this = std::move(other); }
    GrowingArray& operator=(GrowingArray&& other) noexcept {
        if (this != &other) {
            Release();
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
            capacity_ = std::exchange(other.capacity_, 0);
            mapped_ = std::exchange(other.mapped_, 0);
        }
        return *this;
    }
    GrowingArray(const GrowingArray&) = delete;
    GrowingArray& operator=(const GrowingArray&) = delete;

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }

    void reserve(size_t n) {
        if (n > capacity_) Grow(n);
    }
    void push_back(const T& value) {
        if (size_ == capacity_) Grow(size_ + 1);
        data_[size_++] = value;
    }
    void append(const T* first, size_t n) {
        if (n == 0) return;
        if (size_ + n > capacity_) Grow(size_ + n);
        std::memcpy(static_cast<void*>(data_ + size_), first, n * sizeof(T));
        size_ += n;
    }
    void resize(size_t n, const T& value = T{}) {
        reserve(n);
        if (n > size_) std::fill(data_ + size_, data_ + n, value);
        size_ = n;
    }

  private:
    void Grow(size_t atLeast) {
        // Huge pages for what is worth one; the first steps in small ones.
        constexpr size_t kPage = 4096;
        const size_t want = std::max(atLeast, capacity_ * 2) * sizeof(T);
        const size_t unit = want >= kHugeFrom ? kHugePage : kPage;
        const size_t bytes = (want + unit - 1) & ~(unit - 1);
        void* p = data_ == nullptr ? ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                                            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                                   : ::mremap(data_, mapped_, bytes, MREMAP_MAYMOVE);
        if (p == MAP_FAILED) throw std::bad_alloc();
        if (unit == kHugePage) ::madvise(p, bytes, MADV_HUGEPAGE);
        data_ = static_cast<T*>(p);
        mapped_ = bytes;
        capacity_ = bytes / sizeof(T);
    }
    void Release() {
        if (data_ != nullptr) ::munmap(data_, mapped_);
        data_ = nullptr;
        size_ = capacity_ = mapped_ = 0;
    }

    T* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
    size_t mapped_ = 0;  // bytes
};

}  // namespace tarvik::index
