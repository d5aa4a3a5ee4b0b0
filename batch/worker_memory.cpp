#include "batch/worker_memory.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace {
// Room for a worker's sessions (about 1 MB each at the default grid) in the first growth.
[[maybe_unused]] constexpr int kArenaPadBytes = 16 << 20;
}  // namespace

// Both are glibc's; elsewhere the allocator keeps its own ways.
void PadAllocatorForWorkers() {
#if defined(M_TOP_PAD)
    mallopt(M_TOP_PAD, kArenaPadBytes);
#endif
}

void ReturnWorkerMemory() {
#if defined(M_TOP_PAD)
    malloc_trim(0);
#endif
}
