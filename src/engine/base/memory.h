#pragma once

#include <cstdint>

/// The process's heap.
namespace Engine::Memory {

/// Bytes handed out by the allocator and not yet freed.
int64_t HeapBytesInUse();
/// Hands freed heap back to the system.
void ReleaseFreed();

} // namespace Engine::Memory
