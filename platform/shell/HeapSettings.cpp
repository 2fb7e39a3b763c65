#include "platform/shell/HeapSettings.h"

#include "platform/shell/MechanismSwitch.h"
#include "platform/shell/Threads.h"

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

}  // namespace

bool KeepHeapGrown() {
    if (MechanismOff(Mechanism::HEAP_KEPT)) return false;
    // Either may be refused (a sanitizer's allocator has no such settings): the defaults then stay.
    const bool mapping = mallopt(M_MMAP_THRESHOLD, MAPPING_THRESHOLD) == 1;
    const bool trim = mallopt(M_TRIM_THRESHOLD, TRIM_THRESHOLD) == 1;
    return mapping || trim;
}

void OfferHugePages(void* block, std::size_t bytes) {
    if (MechanismOff(Mechanism::HUGE_PAGES)) return;
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t begin = (at + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
    const std::uintptr_t end = (at + bytes) & ~(HUGE_PAGE - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

void GiveBackFreeHeap() {
    if (!MechanismOff(Mechanism::HEAP_TRIM)) malloc_trim(0);
}

void OfferHugePagesFor(std::size_t bytes) {
    if (bytes < HUGE_PAGE) return;
    // A block as large, freed again, is where the heap puts the next one (at its top when no free
    // room inside takes it): the advice stays with the addresses.
    void* block = std::malloc(bytes + HUGE_PAGE);
    if (block == nullptr) return;
    OfferHugePages(block, bytes + HUGE_PAGE);
    std::free(block);
}
