// Counts the heap allocations of the whole test program, so that a test can see a frame that makes none.

#include "engine/base/allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRISQUAY_HEAP_IS_SANITIZED 1
#endif
#endif

#ifdef BRISQUAY_HEAP_IS_SANITIZED

// The sanitizer's own allocator stays in place.
int64_t Engine::AllocationCount() {
    return 0;
}

bool Engine::AllocationsAreCounted() {
    return false;
}

#else

namespace {

std::atomic<int64_t> allocations{0};

void* Allocate(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

} // namespace

int64_t Engine::AllocationCount() {
    return allocations.load(std::memory_order_relaxed);
}

bool Engine::AllocationsAreCounted() {
    return true;
}

void* operator new(std::size_t size) {
    return Allocate(size);
}

void* operator new[](std::size_t size) {
    return Allocate(size);
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete[](void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}

#endif
