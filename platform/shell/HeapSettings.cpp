#include "platform/shell/HeapSettings.h"

#include <malloc.h>

namespace {

// Blocks up to this size come from the heap (the largest the library accepts).
constexpr int MAPPING_THRESHOLD = 32 * 1024 * 1024;
// Free memory at the heap top up to this much stays with the process.
constexpr int TRIM_THRESHOLD = 512 * 1024 * 1024;

// The heap's size (all arenas) after the last give-back; 0 before the first call.
unsigned long heapAfterGiveBack = 0;

}  // namespace

void KeepHeapGrown() {
    // Either may be refused (a sanitizer's allocator has no such settings): the defaults then stay.
    mallopt(M_MMAP_THRESHOLD, MAPPING_THRESHOLD);
    mallopt(M_TRIM_THRESHOLD, TRIM_THRESHOLD);
}

void GiveBackHeapGrowth(unsigned long slack) {
    const unsigned long heap = mallinfo2().arena;
    if (heapAfterGiveBack == 0) heapAfterGiveBack = heap;
    if (heap <= heapAfterGiveBack + slack) return;
    malloc_trim(0);
    heapAfterGiveBack = mallinfo2().arena;
}
