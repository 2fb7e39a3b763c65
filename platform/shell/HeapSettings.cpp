#include "platform/shell/HeapSettings.h"

#include "platform/shell/MechanismSwitch.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <algorithm>

namespace {

// Blocks up to this size come from the heap (the largest the library accepts).
constexpr int MAPPING_THRESHOLD = 32 * 1024 * 1024;
// Free memory at the heap top up to this much stays with the process.
constexpr int TRIM_THRESHOLD = 512 * 1024 * 1024;

bool heapKept = false;

// The size of a huge page that a single fault maps (2 MB on x86-64 and most others).
constexpr std::uintptr_t HUGE_PAGE = 2 * 1024 * 1024;

// The heap's memory asked for in huge pages ahead of its use, below the mapping threshold (a block
// as large comes from the heap): about what a level's entry takes new.
constexpr std::uintptr_t HEAP_AHEAD = 24 * 1024 * 1024;

// The heap's part asked for in huge pages while the heap grows in them: where the block that pads
// the heap up to it ended, its end, and the page past it that the heap wrote its top's header to
// when that block was taken (a huge page there is never asked for: it would be made resident whole
// for those bytes).
struct HugeHeap {
    bool started = false;
    bool growing = false;  // from GrowHeapInHugePages to EndHugeHeap
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
    std::uintptr_t written = 0;
};
HugeHeap hugeHeap;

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
    if (MechanismOff(Mechanism::HEAP_TRIM)) return;
    // What goes back must not be gathered into huge pages again (the kernel fills a huge page's
    // missing parts when it gathers one).
    EndHugeHeap();
    malloc_trim(0);
}

namespace {

// Where the heap's next block from its top begins: the top is the heap's last part, as large as the
// library could give back (the heap is one run of memory up to the program break).
std::uintptr_t HeapTop() {
    const struct mallinfo2 info = mallinfo2();
    return reinterpret_cast<std::uintptr_t>(sbrk(0)) - info.keepcost + 2 * sizeof(std::size_t);
}

std::uintptr_t HugePageDown(std::uintptr_t at) { return at & ~(HUGE_PAGE - 1); }
std::uintptr_t HugePageUp(std::uintptr_t at) { return (at + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1); }

}  // namespace

void StartHugeHeap() { hugeHeap.started = true; }

bool HugePagesStarted() { return hugeHeap.started; }

bool GrowHeapInHugePages() {
    if (!hugeHeap.started) return false;
    const bool fresh = !hugeHeap.growing;
    hugeHeap.growing = true;
    if (!heapKept || MechanismOff(Mechanism::HEAP_HUGE)) return fresh;
    const std::uintptr_t top = HeapTop();
    // Well inside the part asked for already.
    if (hugeHeap.begin <= top && top + HEAP_AHEAD / 2 <= hugeHeap.end) return fresh;
    // A block as large as nothing in the middle of the heap holds comes from its top, and is cut
    // down to end where a huge page begins (past the page of an earlier such block's header): the
    // heap's blocks lie in chunks of a multiple of 16 bytes whose header (16 bytes) comes before the
    // block, so the next block starts at that huge page. Never freed: its pages are never touched.
    constexpr std::uintptr_t HEADER = 16;
    void* const taken = std::malloc(HEAP_AHEAD + 2 * HUGE_PAGE);
    if (taken == nullptr) return fresh;
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(taken);
    // Where the heap writes the header of its top past the block taken, and where it did so before.
    const std::uintptr_t written = at + HEAP_AHEAD + 2 * HUGE_PAGE;
    const std::uintptr_t before = hugeHeap.written;
    std::uintptr_t begin = HugePageUp(at + 2 * HEADER);
    std::uintptr_t end = HugePageDown(written);
    if (before >= at && before < written) {
        if (HugePageDown(before) < begin + HEAP_AHEAD / 2) {
            begin = HugePageUp(before + 1);
        } else {
            end = HugePageDown(before);
        }
    }
    void* const pad = std::realloc(taken, begin - at - HEADER / 2);
    hugeHeap.written = written;
    if (reinterpret_cast<std::uintptr_t>(pad) != at ||
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE) != 0) {
        return fresh;  // a block cut down stays where it lies: never so in a heap that keeps its blocks
    }
    // The pad may lie in a huge page the heap made resident before: its pages go back.
    GiveBackUntouched(pad, begin - at - HEADER);
    hugeHeap.begin = begin;
    hugeHeap.end = end;
    return true;
}

void GiveBackUntouched(void* block, std::size_t bytes) {
    static const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t begin = (at + page - 1) & ~(page - 1);
    const std::uintptr_t end = (at + bytes) & ~(page - 1);
    if (end <= begin) return;
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_NOHUGEPAGE);
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

void EndHugeHeap() {
    hugeHeap.growing = false;
    if (hugeHeap.end <= hugeHeap.begin) return;
    const std::uintptr_t top = std::max(HeapTop(), hugeHeap.begin);
    // No longer asked for from the huge page the top lies in on: none is gathered there again; the
    // rest of that page goes back (the top's own header lies before the top).
    const std::uintptr_t from = HugePageDown(top);
    if (from < hugeHeap.end) {
        madvise(reinterpret_cast<void*>(from), hugeHeap.end - from, MADV_NOHUGEPAGE);
        GiveBackUntouched(reinterpret_cast<void*>(top), std::min(HugePageUp(top), hugeHeap.end) - top);
    }
    hugeHeap.begin = hugeHeap.end = 0;
}

void WriteEveryPage(char* block, std::size_t bytes) {
    static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    for (std::size_t at = 0; at < bytes; at += page) static_cast<volatile char*>(block)[at] = 0;
}
