#include "core/Pool.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "core/Assert.h"
#include "platform/shell/HeapSettings.h"
#include "platform/shell/MechanismSwitch.h"

namespace Pool {

namespace Detail {

constexpr std::size_t CHUNK_BYTES = 32 * 1024;

void* heads[LIST_COUNT] = {};
Unused unused[LIST_COUNT] = {};

namespace {

// Chunks are cut from regions of this size, aligned to it. Regions after the first are offered to
// the kernel as huge pages, so that a large tree touches fresh memory a region at a time rather
// than a page at a time. The first holds what every screen needs and fills slowly: as a huge page
// it would be resident whole from the start, and the main menu uses half of it.
constexpr std::size_t REGION_BYTES = 2 * 1024 * 1024;

char* regionBegin = nullptr;
char* regionEnd = nullptr;
// The current region is resident from its start up to here (made so ahead, or used).
char* residentTo = nullptr;

// A region mapped on its own, aligned to its size, so that it lies in a whole huge page.
char* NewRegion() {
    void* mapped = mmap(nullptr, 2 * REGION_BYTES, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t begin = (at + REGION_BYTES - 1) & ~(REGION_BYTES - 1);
    if (begin > at) munmap(mapped, begin - at);
    munmap(reinterpret_cast<void*>(begin + REGION_BYTES), at + REGION_BYTES - begin);
    char* region = reinterpret_cast<char*>(begin);
    if (regionEnd != nullptr) OfferHugePages(region, REGION_BYTES);
    return region;
}

char* CutChunk(std::size_t bytes) {
    if (static_cast<std::size_t>(regionEnd - regionBegin) < bytes) {
        regionBegin = NewRegion();
        regionEnd = regionBegin + REGION_BYTES;
        residentTo = regionBegin;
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

bool PrepareAhead(double seconds) {
    using namespace Detail;
    if (regionEnd == nullptr || MechanismOff(Mechanism::POOL_AHEAD)) return true;
    char* const from = std::max(regionBegin, residentTo);
    if (from >= regionEnd) return true;
    residentTo = from + WriteEveryPage(from, static_cast<std::size_t>(regionEnd - from), seconds);
    return residentTo >= regionEnd;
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
