#pragma once

#include <cstdint>

/// The process's heap.
namespace Engine::Memory {

/// Bytes handed out by the allocator and not yet freed.
int64_t HeapBytesInUse();
/// Hands freed heap back to the system.
void ReleaseFreed();
/// How many blocks the main thread has asked for so far; 0 where the sanitizer's allocator is in place, or where the
/// heap does not round requests as the blocks kept at hand need and none are kept.
int64_t MainThreadAllocations();

} // namespace Engine::Memory
