#include "platform/shell/HeapSettings.h"

#include "platform/shell/MechanismSwitch.h"
#include "platform/shell/Threads.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

// Blocks up to this size come from the heap (the largest the library accepts).
constexpr int MAPPING_THRESHOLD = 32 * 1024 * 1024;
// Free memory at the heap top up to this much stays with the process.
constexpr int TRIM_THRESHOLD = 512 * 1024 * 1024;

constexpr std::uintptr_t HUGE_PAGE = 2 * 1024 * 1024;

// Whether the heap keeps what is freed (KeepHeapGrown took both settings).
bool heapKept = false;

}  // namespace

bool KeepHeapGrown() {
    if (MechanismOff(Mechanism::HEAP_KEPT)) return false;
    // Either may be refused (a sanitizer's allocator has no such settings): the defaults then stay.
    const bool mapping = mallopt(M_MMAP_THRESHOLD, MAPPING_THRESHOLD) == 1;
    const bool trim = mallopt(M_TRIM_THRESHOLD, TRIM_THRESHOLD) == 1;
    heapKept = mapping && trim;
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

void WriteEveryPage(void* block, std::size_t bytes) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    for (std::size_t at = 0; at < bytes; at += page) static_cast<volatile char*>(block)[at] = 0;
}

void ResidentAhead::Start(std::size_t bytes) {
    Release();
    if (!heapKept || MechanismOff(Mechanism::HEAP_AHEAD)) return;
    // As large as the block OfferHugePagesFor places.
    char* block = static_cast<char*>(std::malloc(bytes + HUGE_PAGE));
    if (block == nullptr) return;
    OfferHugePages(block, bytes + HUGE_PAGE);
    // At the thread's normal priority: at idle priority level 1's click frame came out slower.
    if (!StartThread(_thread, "making memory resident ahead", [block, bytes] { WriteEveryPage(block, bytes); })) {
        // The driver faults the memory in itself.
        std::free(block);
        return;
    }
    _block = block;
}

void ResidentAhead::Release() {
    if (_thread.joinable()) _thread.join();
    std::free(_block);
    _block = nullptr;
}
