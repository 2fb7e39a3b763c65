#include "platform/shell/HeapSettings.h"

#include "platform/shell/MechanismSwitch.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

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

bool MakeResident(void* block, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    static std::atomic<bool> refused{false};
    if (refused || bytes == 0) return false;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t begin = at & ~(page - 1);
    const std::uintptr_t end = (at + bytes + page - 1) & ~(page - 1);
    if (madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE) == 0) return true;
    if (errno == EINVAL) refused = true;
    return false;
#else
    (void)block;
    (void)bytes;
    return false;
#endif
}
