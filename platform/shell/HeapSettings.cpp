#include "platform/shell/HeapSettings.h"

#include "platform/shell/MechanismSwitch.h"

#include <malloc.h>
#include <unistd.h>

#include <cstddef>

namespace {

// Blocks up to this size come from the heap (the largest the library accepts).
constexpr int MAPPING_THRESHOLD = 32 * 1024 * 1024;
// Free memory at the heap top up to this much stays with the process.
constexpr int TRIM_THRESHOLD = 512 * 1024 * 1024;

bool heapKept = false;

}  // namespace

bool KeepHeapGrown() {
    heapKept = false;
    if (MechanismOff(Mechanism::HEAP_KEPT)) return false;
    // Either may be refused (a sanitizer's allocator has no such settings): the defaults then stay.
    const bool mapping = mallopt(M_MMAP_THRESHOLD, MAPPING_THRESHOLD) == 1;
    const bool trim = mallopt(M_TRIM_THRESHOLD, TRIM_THRESHOLD) == 1;
    // A large block comes back from the heap only with both.
    heapKept = mapping && trim;
    return mapping || trim;
}

bool HeapKeepsFreedBlocks() { return heapKept; }

void GiveBackFreeHeap() {
    if (!MechanismOff(Mechanism::HEAP_TRIM)) malloc_trim(0);
}

void WriteEveryPage(char* block, std::size_t bytes) {
    static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    for (std::size_t at = 0; at < bytes; at += page) static_cast<volatile char*>(block)[at] = 0;
}
