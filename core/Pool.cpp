#include "core/Pool.h"

#include <sys/mman.h>
#include <unistd.h>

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
// costs 10-200 us a page fault when the machine is busy. From the start's end on ("pool-ahead"), a
// run is made resident as it is taken, in one call: what of it the heap had not touched yet is
// cleared at once instead of a fault a page as its blocks are written, and no more of it than the
// run. Where the process gets huge pages ("pool-huge"), a run the heap would hand out of memory it
// does not hold resident comes instead from a region of the pool's own, one huge page, which arrives
// whole at the first of its runs: the objects of a screen, and the templates and trees it is built
// from, then cost a page table entry a huge page instead of one a page, which a busy virtual machine
// makes dear with every switch between processes. Without the heap ("pool-in-heap" off), runs are
// regions mapped on their own, in small pages.
constexpr std::size_t REGION_BYTES = 2 * 1024 * 1024;
// A run: 256 KB, so that a large tree asks for memory seldom.
constexpr std::size_t RUN_BYTES = 256 * 1024;

// The rest of the huge region the runs come from.
char* hugeNext = nullptr;
char* hugeEnd = nullptr;

// Whether the process gets huge pages that a region can be: of a size between a run's and
// REGION_BYTES.
bool HugeRegionsGiven() {
    const std::size_t huge = HugePageBytes();
    return huge >= RUN_BYTES && huge <= REGION_BYTES;
}

// A run from the huge region, a new region when it is used up (where HugeRegionsGiven); null where
// the kernel refused the region.
char* RunFromHugeRegion() {
    if (hugeNext == hugeEnd) {
        const std::size_t huge = HugePageBytes();
        // Twice the size, so that one whole huge page lies inside; the rest goes back unused.
        void* mapped = mmap(nullptr, 2 * huge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) return nullptr;
        const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(mapped);
        const std::uintptr_t begin = (at + huge - 1) & ~(huge - 1);
        if (begin > at) munmap(mapped, begin - at);
        munmap(reinterpret_cast<void*>(begin + huge), at + huge - begin);
        char* const region = reinterpret_cast<char*>(begin);
        if (!AskForHugePages(region, huge)) {
            munmap(region, huge);
            return nullptr;
        }
        hugeNext = region;
        hugeEnd = region + huge;
    }
    char* const run = hugeNext;
    hugeNext += RUN_BYTES;
    return run;
}

// Whether most whole pages of a run the heap handed out are resident: memory it held and a screen
// freed.
bool MostlyResident(const void* run) {
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(run);
    const std::uintptr_t begin = (at + page - 1) & ~(page - 1);
    const std::uintptr_t end = (at + RUN_BYTES) & ~(page - 1);
    // A page is 4 KB or more.
    unsigned char pages[RUN_BYTES / 4096] = {};
    const std::size_t count = end > begin ? (end - begin) / page : 0;
    if (count == 0 || mincore(reinterpret_cast<void*>(begin), end - begin, pages) != 0) return false;
    std::size_t resident = 0;
    for (std::size_t i = 0; i < count; ++i) resident += pages[i] & 1u;
    return 2 * resident >= count;
}

char* NewRun(std::size_t& bytes) {
    if (MechanismOff(Mechanism::POOL_IN_HEAP)) {
        void* mapped = mmap(nullptr, REGION_BYTES, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) throw std::bad_alloc();
        // Advised against huge pages, where the system would give them to every mapping.
        madvise(mapped, REGION_BYTES, MADV_NOHUGEPAGE);
        bytes = REGION_BYTES;
        return static_cast<char*>(mapped);
    }
    bytes = RUN_BYTES;
    void* taken = std::malloc(RUN_BYTES);
    if (taken == nullptr) throw std::bad_alloc();
    if (!MechanismOff(Mechanism::POOL_HUGE) && HugeRegionsGiven() && !MostlyResident(taken)) {
        // Its first block's first write brings the whole huge page.
        if (char* const run = RunFromHugeRegion()) {
            std::free(taken);
            return run;
        }
    }
    if (StartIsOver() && !MechanismOff(Mechanism::POOL_AHEAD)) MakeResident(taken, RUN_BYTES);
    return static_cast<char*>(taken);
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
