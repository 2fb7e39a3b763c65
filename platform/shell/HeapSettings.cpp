#include "platform/shell/HeapSettings.h"

#include "platform/shell/MechanismSwitch.h"
#include "platform/shell/Threads.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>

namespace {

// Blocks up to this size come from the heap (the largest the library accepts).
constexpr int MAPPING_THRESHOLD = 32 * 1024 * 1024;
// Free memory at the heap top up to this much stays with the process.
constexpr int TRIM_THRESHOLD = 512 * 1024 * 1024;

}  // namespace

bool KeepHeapGrown() {
    if (MechanismOff(Mechanism::HEAP_KEPT)) return false;
    // Either may be refused (a sanitizer's allocator has no such settings): the defaults then stay.
    const bool mapping = mallopt(M_MMAP_THRESHOLD, MAPPING_THRESHOLD) == 1;
    const bool trim = mallopt(M_TRIM_THRESHOLD, TRIM_THRESHOLD) == 1;
    return mapping || trim;
}

void GiveBackFreeHeap() {
    if (!MechanismOff(Mechanism::HEAP_TRIM)) malloc_trim(0);
}

std::size_t WriteEveryPage(char* block, std::size_t bytes, double seconds) {
    static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // The clock read every 64 KB: a few microseconds of faults each.
    constexpr std::size_t PIECE = 64 * 1024;
    const auto start = std::chrono::steady_clock::now();
    std::size_t written = 0;
    do {
        const std::size_t end = std::min(bytes, written + PIECE);
        for (std::size_t at = written; at < end; at += page) static_cast<volatile char*>(block)[at] = 0;
        written = end;
    } while (written < bytes && std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds);
    return written;
}
