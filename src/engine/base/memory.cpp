#include "engine/base/memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Engine::Memory {

int64_t HeapBytesInUse() {
#if defined(__GLIBC__)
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
