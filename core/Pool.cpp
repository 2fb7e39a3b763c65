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

// A chunk comes from the heap: memory a screen freed (its pictures' and texts' blocks, which the
// heap keeps) serves the next screen's objects before memory never touched, which in a virtual
// machine costs 10-200 us a page when the machine is busy. Without the heap ("pool-in-heap" off),
// chunks are cut from regions mapped on their own, in small pages: memory becomes resident where
// blocks are taken (as huge pages, each region was cleared whole at its first touch, inside the
// frame that builds a screen: in a virtual machine up to 5 ms a region).
constexpr std::size_t REGION_BYTES = 2 * 1024 * 1024;

char* regionBegin = nullptr;
char* regionEnd = nullptr;

char* NewRegion() {
    void* mapped = mmap(nullptr, REGION_BYTES, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    // Where the system gives huge pages to every mapping, not to this one.
    madvise(mapped, REGION_BYTES, MADV_NOHUGEPAGE);
    return static_cast<char*>(mapped);
}

char* NewChunk(std::size_t bytes) {
    if (!MechanismOff(Mechanism::POOL_IN_HEAP)) {
        void* taken = std::malloc(bytes);
        if (taken == nullptr) throw std::bad_alloc();
        return static_cast<char*>(taken);
    }
    if (static_cast<std::size_t>(regionEnd - regionBegin) < bytes) {
        regionBegin = NewRegion();
        regionEnd = regionBegin + REGION_BYTES;
    }
    char* chunk = regionBegin;
    regionBegin += bytes;
    return chunk;
}

}  // namespace

void* TakeFromNewChunk(std::size_t size) {
    const std::size_t stride = Stride(size);
    // Small blocks come in chunks of about 32 KB, so that a large tree asks for memory seldom.
    const std::size_t blocks = std::max(CHUNK_BLOCKS, CHUNK_BYTES / stride);
    char* chunk = NewChunk(blocks * stride);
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
