#include "core/Pool.h"

#include <sys/mman.h>

#include <algorithm>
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
char* spare = nullptr;

namespace {

// Chunks are cut from regions of this size, aligned to it. Regions after the first are offered to
// the kernel as huge pages, so that a large tree touches fresh memory a region at a time rather
// than a page at a time. The first holds what every screen needs and fills slowly: as a huge page
// it would be resident whole from the start, and the main menu uses half of it.
constexpr std::size_t REGION_BYTES = 2 * 1024 * 1024;
constexpr std::size_t PAGE_BYTES = 4096;

// Chunks cut in a frame: from this many on, the frame is building a screen.
constexpr int BUILDING_CUTS = 8;

char* regionBegin = nullptr;
char* regionEnd = nullptr;
bool firstRegion = true;
int cutsThisFrame = 0;

char* NewRegion() {
    void* region = std::aligned_alloc(REGION_BYTES, REGION_BYTES);
    if (!region) throw std::bad_alloc();
    return static_cast<char*>(region);
}

char* CutChunk(std::size_t bytes) {
    ++cutsThisFrame;
    if (static_cast<std::size_t>(regionEnd - regionBegin) < bytes) {
        char* region = spare;
        spare = nullptr;
        if (region == nullptr) {
            region = NewRegion();
            if (!firstRegion) OfferHugePages(region, REGION_BYTES);
        }
        firstRegion = false;
        regionBegin = region;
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

void EndFrame() {
    using namespace Detail;
    const bool building = cutsThisFrame >= BUILDING_CUTS;
    cutsThisFrame = 0;
    if (building || spare != nullptr || firstRegion ||
        static_cast<std::size_t>(regionEnd - regionBegin) >= REGION_BYTES / 2 || MechanismOff("pool-ahead")) {
        return;
    }
    spare = NewRegion();
    OfferHugePages(spare, REGION_BYTES);
    // Older kernels lack the advice: a write to every page instead (nothing is in the region yet).
    if (madvise(spare, REGION_BYTES, MADV_POPULATE_WRITE) != 0) {
        for (std::size_t at = 0; at < REGION_BYTES; at += PAGE_BYTES) static_cast<volatile char*>(spare)[at] = 0;
    }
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
