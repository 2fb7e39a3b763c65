#pragma once
// How the program's memory behaves, for the whole program: the C library's heap, memory made
// resident ahead and the huge pages asked for. Each part is a mechanism that a benchmark's run can
// switch off (platform/shell/MechanismSwitch.h): "heap-kept" and "heap-trim" here; the huge pages
// serve "growth-huge" (platform/render/GlTextures.cpp) and "pool-huge", memory made resident at once
// "pool-ahead" (both core/Pool.cpp). Only memory the code holds is ever advised, made resident or given back: never
// the heap's own.

#include <cstddef>
#include <string>

// Freed memory stays with the process instead of going back to the system after every large free
// (the heap top is not trimmed, and large blocks come from the heap, not from a mapping of their
// own): a frame that frees and allocates the same few megabytes no longer faults them in anew, and
// a screen built after another takes the memory the last one left. Called once at program start,
// before anything is allocated in earnest. False when the library took neither setting (a
// sanitizer's allocator has none) or the mechanism is off.
bool KeepHeapGrown();

// Whether freed memory stays with the heap: KeepHeapGrown took effect. Memory written ahead for
// a later allocation (a page's growth) serves it only then.
bool HeapKeepsFreedBlocks();

// Gives the heap's free pages back to the system ("heap-trim"): after the driver's first compiles,
// the start's loading and the driver's preparation after it, each of which leaves a few MB free in
// the middle of the heap, and once the game has ended, before the libraries' teardown. Tens of
// milliseconds on a large heap: never inside a frame that builds a screen.
void GiveBackFreeHeap();

// The start's memory has gone back for the last time (GiveBackFreeHeap is not called again before
// the exit): from here on the pool's runs are made resident as they are taken (core/Pool.cpp), and
// a page's growth comes with a huge page more (platform/render/GlTextures.cpp), whose part past the
// texture the heap keeps.
void MarkStartOver();
bool StartIsOver();

// Makes the pages that hold [block, block + bytes), memory the caller holds and will write, resident
// in one call (MADV_POPULATE_WRITE, Linux 5.14 on): the kernel clears them as the faults of their first
// writes would, without a fault each; pages already resident stay as they are. False where the
// kernel cannot (the pages then come as they are written); refused once, it is asked no more in the
// run.
bool MakeResident(void* block, std::size_t bytes);

// What decides whether this process gets transparent huge pages where it asks for them: the
// kernel's files (/sys/kernel/mm/transparent_hugepage, absent on a kernel without them) and the
// process's own switch, which it inherits from its parent (PR_SET_THP_DISABLE: a service manager
// or a container may set it).
struct HugePageFacts {
    std::string pageBytes;  // hpage_pmd_size: the bytes one fault maps
    std::string mode;       // enabled: "always [madvise] never"
    std::string sizeMode;   // hugepages-<kB>kB/enabled, that size's own: "always [inherit] madvise never"
    std::string status;     // /proc/self/status, whose "THP_enabled:" is 0 where the process's are off
    int disabled = 0;       // PR_GET_THP_DISABLE: 1 off, 3 off except where asked for (Linux 6.18)
};
HugePageFacts ReadHugePageFacts();

// A mode as its file marks it in brackets; NONE where there is no file, INHERIT where a size takes
// the general mode.
enum class HugePageMode { NONE, NEVER, MADVISE, ALWAYS, INHERIT, UNKNOWN };
HugePageMode ParseHugePageMode(const std::string& text);

// The mode the process meets for the huge page's size: its own or the general one, "never" where
// the process's are off, "madvise" where they are off except where asked for.
HugePageMode ProcessHugePageMode(const HugePageFacts& facts);

// The bytes of a huge page the facts give where a program asks for them ("madvise" or "always"),
// else 0.
std::size_t HugePageBytesGiven(const HugePageFacts& facts);

// The same for this process as it runs: read once, and 0 from the first advice the kernel refused
// on (a kernel without them: EINVAL).
std::size_t HugePageBytes();

// Asks for the whole huge pages within [block, block + bytes), memory the caller holds and will
// write whole (the bytes before the first and after the last whole huge page are left as they are):
// each then comes in one page fault, cleared once, instead of page by page. Only where the process
// gets them (HugePageBytes); true when asked for. Refused, nothing more is asked for in the run.
bool AskForHugePages(void* block, std::size_t bytes);

// Writes once to each memory page of [block, block + bytes).
void WriteEveryPage(char* block, std::size_t bytes);
