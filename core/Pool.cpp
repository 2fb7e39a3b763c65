#include "core/Pool.h"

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
// costs 10-200 us a page fault when the machine is busy. A run is made resident as it is taken, in
// one call ("pool-ahead"): what of it the heap had not touched yet is cleared at once instead of a
// fault a page as its blocks are written, and no more of it than the run. A run is never given
// back: its blocks go to the lists.
// A run: 256 KB, so that a large tree asks for memory seldom.
constexpr std::size_t RUN_BYTES = 256 * 1024;

char* NewRun() {
    void* taken = std::malloc(RUN_BYTES);
    if (taken == nullptr) throw std::bad_alloc();
    if (!MechanismOff(Mechanism::POOL_AHEAD)) MakeResident(taken, RUN_BYTES);
    return static_cast<char*>(taken);
}

}  // namespace

void* TakeFromNewRun(std::size_t size) {
    const std::size_t stride = Stride(size);
    char* run = NewRun();
    unused.begin = run;
    unused.end = run + RUN_BYTES - stride;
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
