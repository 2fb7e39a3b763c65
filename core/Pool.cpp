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
// regions mapped on their own, in small pages. From the start's end on ("pool-huge"), where the
// process gets huge pages, each run is a region of its own of one huge page: what a screen's
// objects take new comes a huge page in one page fault, and what a region holds beyond them serves
// the next screens' (it never goes back, so none of it is cleared for nothing).
constexpr std::size_t REGION_BYTES = 2 * 1024 * 1024;
// A run from the heap: 256 KB, so that a large tree asks for memory seldom.
constexpr std::size_t RUN_BYTES = 256 * 1024;

// A region of `bytes` of its own, aligned to them.
char* NewRegion(std::size_t bytes) {
    void* mapped = mmap(nullptr, 2 * bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t begin = (at + bytes - 1) & ~(bytes - 1);
    if (begin > at) munmap(mapped, begin - at);
    munmap(reinterpret_cast<void*>(begin + bytes), at + bytes - begin);
    return reinterpret_cast<char*>(begin);
}

// A region of one huge page (none larger than REGION_BYTES), or nullptr where the process gets
// none or the kernel refuses it: then it goes back.
char* NewHugeRegion() {
    if (!HugePagesStarted() || MechanismOff(Mechanism::POOL_HUGE)) return nullptr;
    const std::size_t bytes = HugePageBytes();
    if (bytes == 0 || bytes > REGION_BYTES) return nullptr;
    char* region = NewRegion(bytes);
    if (AskForHugePages(region, bytes)) return region;
    munmap(region, bytes);
    return nullptr;
}

char* NewRun(std::size_t& bytes) {
    if (char* region = NewHugeRegion()) {
        bytes = HugePageBytes();
        return region;
    }
    if (!MechanismOff(Mechanism::POOL_IN_HEAP)) {
        void* taken = std::malloc(RUN_BYTES);
        if (taken == nullptr) throw std::bad_alloc();
        bytes = RUN_BYTES;
        return static_cast<char*>(taken);
    }
    // Advised against huge pages, where the system would give them to every mapping.
    char* region = NewRegion(REGION_BYTES);
    madvise(region, REGION_BYTES, MADV_NOHUGEPAGE);
    bytes = REGION_BYTES;
    return region;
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
