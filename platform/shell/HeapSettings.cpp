#include "platform/shell/HeapSettings.h"

#include "platform/shell/MechanismSwitch.h"

#include <malloc.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Blocks up to this size come from the heap (the largest the library accepts).
constexpr int MAPPING_THRESHOLD = 32 * 1024 * 1024;
// Free memory at the heap top up to this much stays with the process.
constexpr int TRIM_THRESHOLD = 512 * 1024 * 1024;

bool heapKept = false;
std::atomic<bool> startOver{false};
// Set by the first advice the kernel refused.
std::atomic<bool> hugePagesRefused{false};

std::string TextOf(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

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
    if (!MechanismOff(Mechanism::HEAP_TRIM)) malloc_trim(0);
}

void MarkStartOver() { startOver = true; }

bool StartIsOver() { return startOver; }

bool MakeResident(void* block, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    static std::atomic<bool> refused{false};
    if (refused || bytes == 0) return false;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t begin = at & ~(page - 1);
    const std::uintptr_t end = (at + bytes + page - 1) & ~(page - 1);
    if (madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE) == 0) return true;
    if (errno == EINVAL) refused = true;
    return false;
#else
    (void)block;
    (void)bytes;
    return false;
#endif
}

// ---- whether the process gets huge pages

HugePageFacts ReadHugePageFacts() {
    const std::string folder = "/sys/kernel/mm/transparent_hugepage/";
    HugePageFacts facts;
    facts.pageBytes = TextOf(folder + "hpage_pmd_size");
    facts.mode = TextOf(folder + "enabled");
    const unsigned long kb = std::strtoul(facts.pageBytes.c_str(), nullptr, 10) / 1024;
    if (kb > 0) facts.sizeMode = TextOf(folder + "hugepages-" + std::to_string(kb) + "kB/enabled");
    facts.status = TextOf("/proc/self/status");
    const int disabled = prctl(PR_GET_THP_DISABLE, 0ul, 0ul, 0ul, 0ul);
    facts.disabled = disabled > 0 ? disabled : 0;
    return facts;
}

HugePageMode ParseHugePageMode(const std::string& text) {
    if (text.empty()) return HugePageMode::NONE;
    const struct {
        const char* mark;
        HugePageMode mode;
    } marks[] = {{"[always]", HugePageMode::ALWAYS},
                 {"[madvise]", HugePageMode::MADVISE},
                 {"[never]", HugePageMode::NEVER},
                 {"[inherit]", HugePageMode::INHERIT}};
    for (const auto& m : marks) {
        if (text.find(m.mark) != std::string::npos) return m.mode;
    }
    return HugePageMode::UNKNOWN;
}

HugePageMode ProcessHugePageMode(const HugePageFacts& facts) {
    HugePageMode general = ParseHugePageMode(facts.mode);
    if (general == HugePageMode::INHERIT) general = HugePageMode::UNKNOWN;
    const HugePageMode own = ParseHugePageMode(facts.sizeMode);
    const HugePageMode mode = own == HugePageMode::NONE || own == HugePageMode::INHERIT ? general : own;
    if (mode != HugePageMode::MADVISE && mode != HugePageMode::ALWAYS) return mode;
    constexpr int OFF = 1;
    constexpr int EXCEPT_ASKED = 2;
    const std::size_t line = facts.status.find("THP_enabled:");
    const bool statusOff = line != std::string::npos && std::strtol(facts.status.c_str() + line + 12, nullptr, 10) == 0;
    if ((facts.disabled & EXCEPT_ASKED) != 0) return HugePageMode::MADVISE;
    if ((facts.disabled & OFF) != 0 || statusOff) return HugePageMode::NEVER;
    return mode;
}

std::size_t HugePageBytesGiven(const HugePageFacts& facts) {
    const HugePageMode mode = ProcessHugePageMode(facts);
    if (mode != HugePageMode::MADVISE && mode != HugePageMode::ALWAYS) return 0;
    const unsigned long long bytes = std::strtoull(facts.pageBytes.c_str(), nullptr, 10);
    const auto page = static_cast<unsigned long long>(sysconf(_SC_PAGESIZE));
    // A size that is no power of two larger than a page is no huge page's.
    if (bytes <= page || (bytes & (bytes - 1)) != 0) return 0;
    return static_cast<std::size_t>(bytes);
}

std::size_t HugePageBytes() {
    static const std::size_t given = HugePageBytesGiven(ReadHugePageFacts());
    return hugePagesRefused ? 0 : given;
}

bool AskForHugePages(void* block, std::size_t bytes) {
    const std::uintptr_t huge = HugePageBytes();
    if (huge == 0) return false;
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t begin = (at + huge - 1) & ~(huge - 1);
    const std::uintptr_t end = (at + bytes) & ~(huge - 1);
    if (end <= begin) return false;
    if (madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE) == 0) return true;
    // A kernel built without them refuses every such advice.
    if (errno == EINVAL) hugePagesRefused = true;
    return false;
}

void WriteEveryPage(char* block, std::size_t bytes) {
    static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    for (std::size_t at = 0; at < bytes; at += page) static_cast<volatile char*>(block)[at] = 0;
}
