#pragma once
// Counts heap allocations: the global operator new and Bullet's allocator. Include it in exactly one source
// file of a program, because it replaces the global operator new and delete.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include <execinfo.h>
#include <unistd.h>

#include <LinearMath/btAlignedAllocator.h>

namespace KccAllocations {

inline std::atomic<uint64_t> count{0};

// With `Arm()`, the first allocation after it keeps its call stack, which `PrintFirst()` writes out: the
// place to look when a count that should be zero is not.
inline std::atomic<bool> armed{false};
inline void* first[48];
inline int firstDepth = 0;

inline void Note() noexcept {
    count.fetch_add(1, std::memory_order_relaxed);
    if (armed.exchange(false, std::memory_order_relaxed)) firstDepth = ::backtrace(first, 48);
}
inline void Arm() {
    void* warm[1];
    ::backtrace(warm, 1);  // its first call loads the unwinder, which allocates
    firstDepth = 0;
    armed.store(true);
}
inline void PrintFirst() {
    armed.store(false);
    if (firstDepth > 0) ::backtrace_symbols_fd(first, firstDepth, STDERR_FILENO);
}

inline void* TryAllocate(std::size_t size) noexcept {
    Note();
    return std::malloc(size ? size : 1);
}
inline void* Allocate(std::size_t size) {
    if (void* p = TryAllocate(size)) return p;
    throw std::bad_alloc();
}
inline void* TryAllocateAligned(std::size_t size, std::align_val_t alignment) noexcept {
    Note();
    const auto a = static_cast<std::size_t>(alignment);
    return std::aligned_alloc(a, ((size ? size : 1) + a - 1) / a * a);  // a multiple of the alignment
}
inline void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    if (void* p = TryAllocateAligned(size, alignment)) return p;
    throw std::bad_alloc();
}

inline void* BulletAllocate(std::size_t size) {
    Note();
    return std::malloc(size);
}
inline void BulletFree(void* p) {
    std::free(p);
}

// Bullet's allocations go through its own hook, not operator new. The hook only changes the raw allocation
// under Bullet's alignment, so blocks allocated before it was set are still freed correctly.
inline const bool bulletHooked = [] {
    btAlignedAllocSetCustom(&BulletAllocate, &BulletFree);
    return true;
}();

}  // namespace KccAllocations

// The whole set is replaced, so no block from another allocator ever reaches these deletes.
void* operator new(std::size_t size) {
    return KccAllocations::Allocate(size);
}
void* operator new[](std::size_t size) {
    return KccAllocations::Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return KccAllocations::TryAllocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return KccAllocations::TryAllocate(size);
}
void* operator new(std::size_t size, std::align_val_t a) {
    return KccAllocations::AllocateAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return KccAllocations::AllocateAligned(size, a);
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return KccAllocations::TryAllocateAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return KccAllocations::TryAllocateAligned(size, a);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
