#pragma once
// How the program's memory behaves, for the whole program: the C library's heap and memory made
// resident ahead. Each part is a mechanism that a benchmark's run can switch off
// (platform/shell/MechanismSwitch.h): "heap-kept", "heap-trim" and "heap-huge" here.

#include <cstddef>

// Freed memory stays with the process instead of going back to the system after every large free
// (the heap top is not trimmed, and large blocks come from the heap, not from a mapping of their
// own): a frame that frees and allocates the same few megabytes no longer faults them in anew, and
// a screen built after another takes the memory the last one left. Called once at program start,
// before anything is allocated in earnest. False when the library took neither setting (a
// sanitizer's allocator has none) or the mechanism is off.
bool KeepHeapGrown();

// Gives the heap's free pages back to the system ("heap-trim"): after the driver's first compiles,
// the start's loading and the driver's preparation after it, each of which leaves a few MB free in
// the middle of the heap. Tens of milliseconds on a large heap: never inside a frame that builds a
// screen. The heap's parts asked for in huge pages (GrowHeapInHugePages) are no longer asked for.
void GiveBackFreeHeap();

// A screen is about to be built or its pictures to arrive ("heap-huge"): the heap's memory not yet
// touched, where what is new in a screen comes from (its objects, pictures, a page's growth), comes
// in huge pages from here to EndHugeHeap, each 2 MB in one page fault instead of 512. The heap's
// next block is made to begin at a huge page (the bytes before it stay a block never written nor
// freed) and the next 24 MB are asked for, again when the heap has taken half of them; nothing is
// made resident. Only where the heap keeps freed blocks, and from StartHugeHeap on: the start's
// memory goes back first, and the menu takes no more. True when it begins (the first call since
// StartHugeHeap or EndHugeHeap), whether or not "heap-huge" is off.
bool GrowHeapInHugePages();

// A screen's entry is over (its pictures and their memory are in): the heap grows in small pages
// again until the next screen, and the part of the last huge page it touched that no block holds
// goes back.
void EndHugeHeap();

// What the start leaves has gone back for the last time: what the screens built from now on take
// new comes in huge pages (GrowHeapInHugePages, and the pool's regions, core/Pool.h).
void StartHugeHeap();

// Whether the start is over (StartHugeHeap).
bool HugePagesStarted();

// Pages of [block, block + bytes) never touched (a region's part no block came from yet) go back
// and are no longer asked for in huge pages: the rest of a huge page touched for some of them held
// up to 2 MB more than what is used.
void GiveBackUntouched(void* block, std::size_t bytes);

// Whether freed memory stays with the heap: KeepHeapGrown took effect. Memory written ahead for
// a later allocation (a page's growth) serves it only then.
bool HeapKeepsFreedBlocks();

// Writes once to each memory page of [block, block + bytes).
void WriteEveryPage(char* block, std::size_t bytes);

