#include "platform/shell/HeapSettings.h"

#include "platform/shell/MechanismSwitch.h"

#include <malloc.h>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <system_error>

namespace {

// Blocks up to this size come from the heap (the largest the library accepts).
constexpr int MAPPING_THRESHOLD = 32 * 1024 * 1024;
// Free memory at the heap top up to this much stays with the process.
constexpr int TRIM_THRESHOLD = 512 * 1024 * 1024;

constexpr std::uintptr_t HUGE_PAGE = 2 * 1024 * 1024;

// Whether the heap keeps what is freed (KeepHeapGrown took a setting).
bool heapKept = false;

// Faults in the block's pages for writing, on a core the frame leaves idle.
void MakeResident(char* block, std::size_t bytes) {
    const sched_param idle = {};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
    const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t begin = (at + page - 1) & ~(page - 1);
    const std::uintptr_t end = (at + bytes) & ~(page - 1);
    if (end <= begin) return;
    if (madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE) == 0) return;
    // An older kernel: a write to every page.
    for (std::uintptr_t p = begin; p < end; p += page) *reinterpret_cast<volatile char*>(p) = 0;
}

}  // namespace

bool KeepHeapGrown() {
    if (MechanismOff("heap-kept")) return false;
    // Either may be refused (a sanitizer's allocator has no such settings): the defaults then stay.
    const bool mapping = mallopt(M_MMAP_THRESHOLD, MAPPING_THRESHOLD) == 1;
    const bool trim = mallopt(M_TRIM_THRESHOLD, TRIM_THRESHOLD) == 1;
    heapKept = mapping && trim;
    return mapping || trim;
}

void OfferHugePages(void* block, std::size_t bytes) {
    if (MechanismOff("huge-pages")) return;
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t begin = (at + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
    const std::uintptr_t end = (at + bytes) & ~(HUGE_PAGE - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

void GiveBackFreeHeap() {
    if (!MechanismOff("heap-trim")) malloc_trim(0);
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

void ResidentAhead::Start(std::size_t bytes) {
    Release();
    if (!heapKept || MechanismOff("heap-ahead")) return;
    // As large as the block OfferHugePagesFor places.
    char* block = static_cast<char*>(std::malloc(bytes + HUGE_PAGE));
    if (block == nullptr) return;
    OfferHugePages(block, bytes + HUGE_PAGE);
    try {
        _thread = std::thread(MakeResident, block, bytes);
    } catch (const std::system_error&) {
        // No thread to be had: the driver faults the memory in itself.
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
