#include "engine/base/memory.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// Under the address sanitizer the heap is the sanitizer's own, which the C library's figures do not see.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRISQUAY_SANITIZED_HEAP 1
#include <sanitizer/allocator_interface.h>
#endif
#endif

#if defined(__GLIBC__) && !defined(BRISQUAY_SANITIZED_HEAP)
#define BRISQUAY_KEPT_BLOCKS 1
#endif

namespace Engine::Memory {

#if defined(BRISQUAY_KEPT_BLOCKS)
namespace {

/// Requests are grouped in steps of 16 bytes; a block kept for a step serves the largest request of it.
constexpr size_t Step = 16;
constexpr size_t Largest = 1000;
/// The step of a request of `bytes`.
constexpr size_t StepOf(size_t bytes) {
    return (bytes + 8 + Step - 1) / Step;
}
/// The largest step whose every request fits in `usable` bytes.
constexpr size_t StepServedBy(size_t usable) {
    return (usable + 8) / Step;
}
constexpr size_t Sizes = StepOf(Largest) + 1;
static_assert(StepOf(0) == 1 && StepOf(8) == 1 && StepOf(9) == 2 && StepOf(24) == 2 && StepOf(25) == 3);
static_assert(StepServedBy(24) == 2 && StepServedBy(39) == 2 && StepServedBy(40) == 3 && StepOf(Largest) == 63);

/// The main thread keeps some of the small blocks that it frees, by size, and hands them to the next requests of that
/// size: a frame allocates and frees thousands of small objects (strings, event listeners, jobs, the routines'
/// bookkeeping), and a block kept at hand costs a few instructions either way. The blocks stay the heap's, so that
/// any thread may free one, and how much is kept is bounded.
struct KeptBlocks {
    /// At most this many bytes are kept of each size, and never more than `MostOfOneSize` blocks.
    static constexpr size_t BytesOfEachSize = 2 * 1024;
    static constexpr uint16_t MostOfOneSize = 16;

    struct Block {
        Block* next;
    };

    Block* first[Sizes];
    uint16_t count[Sizes];
    int64_t allocations;

    static constexpr uint16_t MostOf(size_t step) {
        return step == 0 ? 0 : static_cast<uint16_t>(std::min<size_t>(MostOfOneSize, BytesOfEachSize / (step * Step)));
    }

    void* Take(size_t step) {
        Block* block = first[step];
        if (!block)
            return nullptr;
        first[step] = block->next;
        --count[step];
        return block;
    }
    /// False where that size holds its most already.
    bool Keep(void* memory, size_t step) {
        if (count[step] >= MostOf(step))
            return false;
        first[step] = new (memory) Block{first[step]};
        ++count[step];
        return true;
    }
    void ReleaseAll() {
        for (size_t step = 0; step < Sizes; ++step) {
            while (void* block = Take(step))
                std::free(block);
        }
    }
    /// At most what the blocks kept take up: the smallest are counted at half their size.
    size_t BytesKept() const {
        size_t bytes = 0;
        for (size_t step = 0; step < Sizes; ++step)
            bytes += count[step] * step * Step;
        return bytes;
    }
};

constinit KeptBlocks mainThreadBlocks{};
/// Whether the heap gives the smallest request of every step room for the largest, as a block given back with its size
/// is kept for that size's step without being asked how large it is. The heap that the program is built with rounds
/// that way; another one put in its place when the program starts, or the heap's own checks, may not, and then nothing
/// is kept. A larger request is taken to get no smaller block.
bool EveryStepFitsItsLargest() {
    for (size_t step = 1; step < Sizes; ++step) {
        // A step's smallest request is one byte more than the largest of the step before; the heap is never asked
        // for no bytes.
        const size_t largest = step * Step - 8, smallest = step == 1 ? 1 : largest - Step + 1;
        void* block = std::malloc(smallest);
        const bool fits = block && malloc_usable_size(block) >= largest;
        std::free(block);
        if (!fits)
            return false;
    }
    return true;
}

/// Set on the main thread alone, by a static initialiser; other threads go to the heap directly.
thread_local constinit KeptBlocks* keptBlocks = nullptr;
[[maybe_unused]] const bool onMainThread = EveryStepFitsItsLargest() && (keptBlocks = &mainThreadBlocks, true);

[[gnu::noinline]] void* AllocateSlowly(size_t bytes, bool throws) {
    for (;;) {
        if (void* memory = std::malloc(bytes ? bytes : 1))
            return memory;
        const std::new_handler handler = std::get_new_handler();
        if (!handler) {
            if (throws)
                throw std::bad_alloc();
            return nullptr;
        }
        handler();
    }
}

inline void* Allocate(size_t bytes, bool throws) {
    if (KeptBlocks* kept = keptBlocks) {
        ++kept->allocations;
        if (bytes <= Largest) {
            if (void* memory = kept->Take(StepOf(bytes)))
                return memory;
        }
    }
    if (void* memory = std::malloc(bytes ? bytes : 1)) [[likely]]
        return memory;
    return AllocateSlowly(bytes, throws);
}

/// A block asked for with `bytes`, and so as large as the largest request of that step.
inline void FreeSized(void* memory, size_t bytes) {
    if (!memory)
        return;
    if (KeptBlocks* kept = keptBlocks; kept && bytes <= Largest && kept->Keep(memory, StepOf(bytes)))
        return;
    std::free(memory);
}

/// Without its size, the block is asked how large it is.
inline void Free(void* memory) {
    if (!memory)
        return;
    if (KeptBlocks* kept = keptBlocks) {
        const size_t step = StepServedBy(malloc_usable_size(memory));
        if (step < Sizes && kept->Keep(memory, step))
            return;
    }
    std::free(memory);
}

} // namespace
#endif

int64_t HeapBytesInUse() {
#if defined(BRISQUAY_SANITIZED_HEAP)
    return int64_t(__sanitizer_get_current_allocated_bytes());
#elif defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    int64_t bytes = int64_t(info.uordblks + info.hblkhd);
#if defined(BRISQUAY_KEPT_BLOCKS)
    // Those kept for the next requests are free to the program.
    if (keptBlocks)
        bytes -= int64_t(keptBlocks->BytesKept());
#endif
    return bytes;
#else
    return 0;
#endif
}

int64_t MainThreadAllocations() {
#if defined(BRISQUAY_KEPT_BLOCKS)
    return mainThreadBlocks.allocations;
#else
    return 0;
#endif
}

void ReleaseFreed() {
#if defined(BRISQUAY_KEPT_BLOCKS)
    if (keptBlocks)
        keptBlocks->ReleaseAll();
#endif
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace Engine::Memory

#if defined(BRISQUAY_KEPT_BLOCKS)
// The program's own allocation functions, which every new and delete of the program and of the libraries it loads
// comes to. Those that take an alignment are left as they are: they never meet these blocks. They are called, never
// inlined: at every one of their many callers they would add megabytes of code to the program, all of it resident.
[[gnu::noinline]] void* operator new(size_t bytes) {
    return Engine::Memory::Allocate(bytes, true);
}
[[gnu::noinline]] void* operator new[](size_t bytes) {
    return Engine::Memory::Allocate(bytes, true);
}
[[gnu::noinline]] void* operator new(size_t bytes, const std::nothrow_t&) noexcept {
    return Engine::Memory::Allocate(bytes, false);
}
[[gnu::noinline]] void* operator new[](size_t bytes, const std::nothrow_t&) noexcept {
    return Engine::Memory::Allocate(bytes, false);
}
[[gnu::noinline]] void operator delete(void* memory) noexcept {
    Engine::Memory::Free(memory);
}
[[gnu::noinline]] void operator delete[](void* memory) noexcept {
    Engine::Memory::Free(memory);
}
[[gnu::noinline]] void operator delete(void* memory, size_t bytes) noexcept {
    Engine::Memory::FreeSized(memory, bytes);
}
[[gnu::noinline]] void operator delete[](void* memory, size_t bytes) noexcept {
    Engine::Memory::FreeSized(memory, bytes);
}
[[gnu::noinline]] void operator delete(void* memory, const std::nothrow_t&) noexcept {
    Engine::Memory::Free(memory);
}
[[gnu::noinline]] void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    Engine::Memory::Free(memory);
}
#endif
