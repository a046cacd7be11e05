#pragma once

#include <cstdint>

namespace Engine {

/// How many times the main thread has called `operator new` so far. Zero where a sanitizer owns the heap.
int64_t AllocationCount();

/// True where `AllocationCount` really counts.
bool AllocationsAreCounted();

} // namespace Engine
