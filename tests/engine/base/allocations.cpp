// The heap allocations of the main thread, so that a test can see a frame that makes none.

#include "engine/base/allocations.h"

#include "engine/base/memory.h"

int64_t Engine::AllocationCount() {
    return Memory::MainThreadAllocations();
}

bool Engine::AllocationsAreCounted() {
    // The test program has allocated long before a test asks, unless the sanitizer's allocator is in place.
    return Memory::MainThreadAllocations() > 0;
}
