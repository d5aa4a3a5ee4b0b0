#include "batch/worker_memory.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

// The sanitizers bring allocators of their own: glibc's arenas are then unused, and trimming them
// from several threads at once has crashed in malloc_trim. GCC names them with macros, clang only
// through __has_feature.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZEL_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZEL_SANITIZER_ALLOCATOR 1
#endif
#endif
#if defined(M_TOP_PAD) && !defined(ZEL_SANITIZER_ALLOCATOR)
#define ZEL_TUNE_GLIBC_MALLOC 1
#endif

namespace {
// Room for a worker's sessions (about 1 MB each at the default grid) in the first growth.
[[maybe_unused]] constexpr int kArenaPadBytes = 16 << 20;
}  // namespace

// Both are glibc's; elsewhere the allocator keeps its own ways.
void PadAllocatorForWorkers() {
#if defined(ZEL_TUNE_GLIBC_MALLOC)
    mallopt(M_TOP_PAD, kArenaPadBytes);
#endif
}

void ReturnWorkerMemory() {
#if defined(ZEL_TUNE_GLIBC_MALLOC)
    malloc_trim(0);
#endif
}
