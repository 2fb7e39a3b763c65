#include "core/Pool.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

#include "core/Assert.h"
#include "platform/shell/HeapSettings.h"
#include "platform/shell/MechanismSwitch.h"

namespace Pool {

namespace Detail {

void* heads[LIST_COUNT] = {};
Unused unused = {};

namespace {

// A run comes from the heap: memory a screen freed (its pictures' and texts' blocks, which the heap
// keeps) serves the next screen's objects before memory never touched, which in a virtual machine
// costs 10-200 us a page when the machine is busy. Without the heap ("pool-in-heap" off), runs are
// regions mapped on their own, in small pages. From the start's end on ("pool-huge"), they are
// regions of their own in huge pages: what a screen's build takes new comes 2 MB in one page fault
// (the heap's free blocks left by the start are in small pages and no longer resident), and the
// part of the last region its entry did not take goes back when the entry is over.
constexpr std::size_t REGION_BYTES = 2 * 1024 * 1024;
// A run from the heap: 256 KB, so that a large tree asks for memory seldom.
constexpr std::size_t RUN_BYTES = 256 * 1024;

// Whether a screen's objects are being made (from GrowInHugePages to EndHugePages) and take regions
// in huge pages, and whether the current run is one whose rest has not gone back.
bool objectsInHugePages = false;
bool runInHugePages = false;

// A region of its own, in huge pages or advised against them (where the system gives huge pages to
// every mapping); one in huge pages lies in a whole one.
char* NewRegion(bool huge) {
    void* mapped = mmap(nullptr, 2 * REGION_BYTES, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t begin = (at + REGION_BYTES - 1) & ~(REGION_BYTES - 1);
    if (begin > at) munmap(mapped, begin - at);
    munmap(reinterpret_cast<void*>(begin + REGION_BYTES), at + REGION_BYTES - begin);
    madvise(reinterpret_cast<void*>(begin), REGION_BYTES, huge ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
    return reinterpret_cast<char*>(begin);
}

bool RegionsInHugePages() { return HugePagesStarted() && !MechanismOff(Mechanism::POOL_HUGE); }

char* NewRun(std::size_t& bytes) {
    runInHugePages = objectsInHugePages;
    if (!runInHugePages && !MechanismOff(Mechanism::POOL_IN_HEAP)) {
        void* taken = std::malloc(RUN_BYTES);
        if (taken == nullptr) throw std::bad_alloc();
        bytes = RUN_BYTES;
        return static_cast<char*>(taken);
    }
    bytes = REGION_BYTES;
    return NewRegion(runInHugePages);
}

}  // namespace

void* TakeFromNewRun(std::size_t size) {
    const std::size_t stride = Stride(size);
    std::size_t bytes = 0;
    char* run = NewRun(bytes);
    unused.begin = run;
    unused.end = run + bytes - stride;
    return unused.end;
}

void* AllocateOther(std::size_t size) {
    Assert(size >= sizeof(void*), "size-from-sizeof-void");
    if (size < sizeof(void*)) {
        // Too small for the link: a block of the smallest list.
        return Allocate(sizeof(void*));
    }
    void* block = std::calloc(1, size);
    if (!block) throw std::bad_alloc();
    return block;
}

void ReleaseOther(void* block, std::size_t size) {
    Assert(size >= sizeof(void*), "size-from-sizeof-void");
    if (size < sizeof(void*)) {
        return;  // cannot hold the link; keep it out of the lists
    }
    std::memset(block, 0xFE, size);
    std::free(block);
}

}  // namespace Detail

void** Heads() { return Detail::heads; }

void GrowInHugePages(bool objects) {
    GrowHeapInHugePages();
    if (!objects || !Detail::RegionsInHugePages()) return;
    Detail::objectsInHugePages = true;
    // The rest of a run in small pages is left: the screen's blocks come from a region in huge pages.
    if (!Detail::runInHugePages) Detail::unused = {};
}

void EndHugePages() {
    EndHugeHeap();
    Detail::objectsInHugePages = false;
    if (!Detail::runInHugePages) return;
    GiveBackUntouched(Detail::unused.begin, static_cast<std::size_t>(Detail::unused.end - Detail::unused.begin));
    Detail::runInHugePages = false;
}

}  // namespace Pool

#ifdef MARIVEL_NO_POOL
// Out of line, so that the compiler does not pair the class's new with the heap's free.
void* Poolable::operator new(std::size_t size) {
    void* block = std::calloc(1, size);
    if (!block) throw std::bad_alloc();
    return block;
}

void Poolable::operator delete(void* block, std::size_t) { std::free(block); }
#endif
