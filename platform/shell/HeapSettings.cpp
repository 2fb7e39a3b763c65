#include "platform/shell/HeapSettings.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace {

// Blocks up to this size come from the heap (the largest the library accepts).
constexpr int MAPPING_THRESHOLD = 32 * 1024 * 1024;
// Free memory at the heap top up to this much stays with the process.
constexpr int TRIM_THRESHOLD = 512 * 1024 * 1024;

constexpr std::uintptr_t HUGE_PAGE = 2 * 1024 * 1024;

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

void OfferHugePagesFor(std::size_t bytes) {
    if (bytes < HUGE_PAGE) return;
    // A block as large, freed again, is where the heap puts the next one (at its top when no free
    // room inside takes it): the advice stays with the addresses.
    void* block = std::malloc(bytes + HUGE_PAGE);
    if (block == nullptr) return;
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t begin = (at + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
    const std::uintptr_t end = (at + bytes + HUGE_PAGE) & ~(HUGE_PAGE - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    std::free(block);
}
