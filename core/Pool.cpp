#include "core/Pool.h"

#include <sys/mman.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "core/Assert.h"

namespace Pool {

namespace Detail {

constexpr std::size_t CHUNK_BYTES = 32 * 1024;

void* heads[LIST_COUNT] = {};
Unused unused[LIST_COUNT] = {};

namespace {

// Chunks are cut from regions of this size, aligned to it. Regions after the first are offered to
// the kernel as huge pages, so that a large tree touches fresh memory a region at a time rather
// than a page at a time. The first holds what every screen needs and fills while the game loads:
// as a huge page it would be resident whole from the start; its rest is made resident once the
// game's frames begin.
constexpr std::size_t REGION_BYTES = 2 * 1024 * 1024;

constexpr std::uintptr_t PAGE_BYTES = 4096;

// The first multiple of `alignment` (a power of two) at or after `at`.
std::uintptr_t AlignUp(std::uintptr_t at, std::uintptr_t alignment) { return (at + alignment - 1) & ~(alignment - 1); }

// Makes the whole pages of [begin, end) resident, without changing what they hold (a kernel
// without the advice leaves them as they are).
void Populate(char* begin, char* end) {
    const std::uintptr_t from = AlignUp(reinterpret_cast<std::uintptr_t>(begin), PAGE_BYTES);
    const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(end) & ~(PAGE_BYTES - 1);
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
}

// A region, mapped on its own (aligned to its size) and offered as a huge page; nullptr when the
// system has no memory for it.
char* MapRegion() {
    void* mapped = ::mmap(nullptr, 2 * REGION_BYTES, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t begin = AlignUp(at, REGION_BYTES);
    if (begin > at) ::munmap(mapped, begin - at);
    ::munmap(reinterpret_cast<void*>(begin + REGION_BYTES), at + REGION_BYTES - begin);
    char* region = reinterpret_cast<char*>(begin);
    ::madvise(region, REGION_BYTES, MADV_HUGEPAGE);
    return region;
}

// The next region, made resident by a thread of its own while the current one fills: the kernel
// clears fresh memory slowly, and a screen built in one frame would wait for it region by region.
// A spare not taken by the end of the frame goes back, so that it does not stay resident.
class Reserve {
public:
    // Asks for a spare unless one is ready or on its way.
    void Ask() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (_asked) return;
            _asked = true;
            StartLocked();
        }
        _changed.notify_one();
    }

    // The spare when it is ready, else nullptr (the caller maps its own).
    char* Take() {
        std::lock_guard<std::mutex> lock(_mutex);
        char* spare = _ready;
        if (spare != nullptr) {
            _ready = nullptr;
            _asked = false;
        }
        return spare;
    }

    void Drop() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (!_asked) return;
            _asked = false;
            if (_ready != nullptr) _unmaps.push_back(_ready);
            _ready = nullptr;
        }
        _changed.notify_one();
    }

    // Makes the pages of [begin, end) resident (whole pages inside it).
    void Fill(char* begin, char* end) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _fills.emplace_back(begin, end);
            StartLocked();
        }
        _changed.notify_one();
    }

    // For tests: waits until the thread has done what it was asked; the spare, or nullptr.
    char* Settle() {
        std::unique_lock<std::mutex> lock(_mutex);
        _changed.wait(lock, [this] {
            return !_busy && _unmaps.empty() && _fills.empty() && (!_asked || _ready != nullptr);
        });
        return _ready;
    }

private:
    // With the lock held: the thread, on the first work given to it.
    void StartLocked() {
        if (!_thread.joinable()) _thread = std::thread([this] { Run(); });
    }

    void Run() {
        std::unique_lock<std::mutex> lock(_mutex);
        for (;;) {
            _changed.wait(lock, [this] { return !_unmaps.empty() || !_fills.empty() || (_asked && _ready == nullptr); });
            std::vector<char*> unmaps;
            unmaps.swap(_unmaps);
            std::vector<std::pair<char*, char*>> fills;
            fills.swap(_fills);
            const bool make = _asked && _ready == nullptr;
            _busy = true;
            lock.unlock();
            for (char* region : unmaps) ::munmap(region, REGION_BYTES);
            for (const auto& fill : fills) Populate(fill.first, fill.second);
            char* region = make ? MapRegion() : nullptr;
            if (region != nullptr && ::madvise(region, REGION_BYTES, MADV_POPULATE_WRITE) != 0) {
                // Older kernels: a write to every page (nobody else sees the region yet).
                for (std::size_t at = 0; at < REGION_BYTES; at += PAGE_BYTES) static_cast<volatile char*>(region)[at] = 0;
            }
            lock.lock();
            _busy = false;
            if (region != nullptr) {
                if (_asked && _ready == nullptr) {
                    _ready = region;
                } else {
                    _unmaps.push_back(region);  // dropped while it was being made
                }
            } else if (make) {
                _asked = false;  // no memory: the pool maps its own and fails there
            }
            _changed.notify_all();
        }
    }

    std::mutex _mutex;
    std::condition_variable _changed;
    bool _asked = false;
    bool _busy = false;
    char* _ready = nullptr;
    std::vector<char*> _unmaps;
    std::vector<std::pair<char*, char*>> _fills;
    std::thread _thread;
};

// Never destroyed: its thread waits until the process ends, and objects freed by the static
// destructors may still reach the pool.
Reserve& TheReserve() {
    static Reserve* reserve = new Reserve;
    return *reserve;
}

// Chunks cut since the end of the last frame: from this many on, the frame is building a screen.
constexpr int BURST_CUTS = 8;

char* regionBegin = nullptr;
char* regionEnd = nullptr;  // nullptr until the first region
bool inFirstRegion = false;
int cutsThisFrame = 0;
bool makeAhead = false;

char* CutChunk(std::size_t bytes) {
    if (static_cast<std::size_t>(regionEnd - regionBegin) < bytes) {
        const bool first = regionEnd == nullptr;
        char* region = nullptr;
        if (first) {
            region = static_cast<char*>(std::aligned_alloc(REGION_BYTES, REGION_BYTES));
        } else {
            region = TheReserve().Take();
            if (region == nullptr) region = MapRegion();
        }
        if (region == nullptr) throw std::bad_alloc();
        inFirstRegion = first;
        regionBegin = region;
        regionEnd = region + REGION_BYTES;
    }
    char* chunk = regionBegin;
    regionBegin += bytes;
    // While the first region is in use, the second waits ready for the first screen built after the
    // menu. Later ones are made in a frame that builds a screen, once the current one is half used;
    // other frames cut a chunk now and then, and a spare made for them would only be resident for
    // nothing.
    const std::size_t room = static_cast<std::size_t>(regionEnd - regionBegin);
    const bool building = ++cutsThisFrame >= BURST_CUTS;
    if (makeAhead && (inFirstRegion || (building && room < REGION_BYTES / 2))) TheReserve().Ask();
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

char* SettleSpare() { return TheReserve().Settle(); }

}  // namespace Detail

void** Heads() { return Detail::heads; }

void MakeAhead(bool on) {
    Detail::makeAhead = on;
    if (!on) {
        Detail::TheReserve().Drop();
    } else if (Detail::inFirstRegion) {
        // The rest of the first region and the second, which the first screen built after the
        // menu takes up.
        Detail::TheReserve().Fill(Detail::regionBegin, Detail::regionEnd);
        Detail::TheReserve().Ask();
    }
}

void EndFrame() {
    Detail::cutsThisFrame = 0;
    if (!Detail::inFirstRegion) Detail::TheReserve().Drop();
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
