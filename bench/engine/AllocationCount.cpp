// AllocationCount.cpp: every heap allocation of the benchmark program counted, so loads can report
// their allocations per sprite.
#include "AllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialized, so it is ready before any static constructor allocates. Relaxed order is
// enough because the count guards no other data.
std::atomic<int64_t> allocations{0};

void* Allocate(size_t bytes)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which the throwing operator new would take for a failure, so an
    // empty request asks for one byte.
    return std::malloc(bytes ? bytes : 1);
}

void* AllocateAligned(size_t bytes, std::align_val_t align)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    size_t a = static_cast<size_t>(align);
    // The size is rounded up to a multiple of the alignment, as aligned_alloc expects: 100 bytes
    // at 64 become 163 / 64 * 64 = 128.
    return std::aligned_alloc(a, (bytes + a - 1) / a * a);
}

}  // namespace

int64_t AllocationCount() { return allocations.load(std::memory_order_relaxed); }

void* operator new(size_t n)
{
    void* p = Allocate(n);
    if (!p) {
        throw std::bad_alloc();
    }
    return p;
}
// Forwards to the single-object form, which does the counting, so an array allocation counts once.
void* operator new[](size_t n) { return operator new(n); }
// The nothrow forms hand a null straight back instead of throwing.
void* operator new(size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new(size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return AllocateAligned(n, a); }
void* operator new[](size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return AllocateAligned(n, a); }
void* operator new(size_t n, std::align_val_t a)
{
    void* p = AllocateAligned(n, a);
    if (!p) {
        throw std::bad_alloc();
    }
    return p;
}
void* operator new[](size_t n, std::align_val_t a) { return operator new(n, a); }
// Both malloc and aligned_alloc memory is released with free, so every delete form can ignore its
// size and alignment. Keep the whole set replaced together: a block from these allocators must not
// reach another delete.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
