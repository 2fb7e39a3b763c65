#include "core/Pool.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <new>

#include "core/Assert.h"
#include "platform/shell/MechanismSwitch.h"

namespace Pool {

namespace Detail {

constexpr std::size_t CHUNK_BYTES = 32 * 1024;

void* heads[LIST_COUNT] = {};
Unused unused[LIST_COUNT] = {};

namespace {

// Chunks are cut from regions, in small pages: memory becomes resident where blocks are taken. A
// region comes from the heap, a few chunks at a time: memory a screen freed (its pictures' and
// texts' blocks, kept by the heap) serves the next screen's objects before memory never touched,
// which in a virtual machine costs 10-200 us a page when the machine is busy. Without the heap
// ("pool-in-heap" off), regions are mappings of their own. As huge pages, each region was
// cleared whole at its first touch, inside the frame that builds a screen: in a virtual machine
// up to 5 ms a region.
constexpr std::size_t HEAP_REGION_BYTES = 256 * 1024;
constexpr std::size_t MAPPED_REGION_BYTES = 2 * 1024 * 1024;

char* regionBegin = nullptr;
char* regionEnd = nullptr;

// A new region of at least the given bytes.
char* NewRegion(std::size_t bytes) {
    if (!MechanismOff(Mechanism::POOL_IN_HEAP)) {
        void* taken = std::malloc(std::max(bytes, HEAP_REGION_BYTES));
        if (taken == nullptr) throw std::bad_alloc();
        regionEnd = static_cast<char*>(taken) + std::max(bytes, HEAP_REGION_BYTES);
        return static_cast<char*>(taken);
    }
    const std::size_t size = std::max(bytes, MAPPED_REGION_BYTES);
    void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    // Where the system gives huge pages to every mapping, not to this one.
    madvise(mapped, size, MADV_NOHUGEPAGE);
    regionEnd = static_cast<char*>(mapped) + size;
    return static_cast<char*>(mapped);
}

char* CutChunk(std::size_t bytes) {
    if (static_cast<std::size_t>(regionEnd - regionBegin) < bytes) regionBegin = NewRegion(bytes);
    char* chunk = regionBegin;
    regionBegin += bytes;
    return chunk;
}

}  // namespace

void* TakeFromNewChunk(std::size_t size) {
    const std::size_t stride = Stride(size);
    // Small blocks come in chunks of about 32 KB, so that a large tree asks for memory seldom.
    const std::size_t blocks = std::max(CHUNK_BLOCKS, CHUNK_BYTES / stride);
    char* chunk = CutChunk(blocks * stride);
    unused[size].begin = chunk;
    unused[size].end = chunk + (blocks - 1) * stride;
    return unused[size].end;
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
