#include "engine/base/memory.h"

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

namespace Engine::Memory {

int64_t HeapBytesInUse() {
#if defined(BRISQUAY_SANITIZED_HEAP)
    return int64_t(__sanitizer_get_current_allocated_bytes());
#elif defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    return int64_t(info.uordblks + info.hblkhd);
#else
    return 0;
#endif
}

void ReleaseFreed() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace Engine::Memory
