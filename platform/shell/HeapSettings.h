#pragma once
// How the program's memory behaves, for the whole program: the C library's heap, and memory made
// resident ahead. Each mechanism here and in its users can be switched off for a benchmark's run
// (platform/shell/MechanismSwitch.h, which names them all). Only memory the code holds is ever
// made resident; the heap's own free pages go back to the system only at GiveBackFreeHeap.

#include <cstddef>

// Freed memory stays with the process instead of going back to the system after every large free
// (the heap top is not trimmed, and large blocks come from the heap, not from a mapping of their
// own): a frame that frees and allocates the same few megabytes no longer faults them in anew, and
// a screen built after another takes the memory the last one left. Called once at program start,
// before anything is allocated in earnest. False when the library took neither setting (a
// sanitizer's allocator has none) or the mechanism is off.
bool KeepHeapGrown();

// Whether freed memory stays with the heap: KeepHeapGrown took effect. Memory made resident ahead
// for a later allocation (a page's growth) serves it only then.
bool HeapKeepsFreedBlocks();

// Gives the heap's free pages back to the system: after the driver's first compiles, the start's
// loading and the driver's preparation after it, each of which leaves a few MB free in the middle
// of the heap, and once the game has ended, before the libraries' teardown. Tens of milliseconds
// on a large heap: never inside a frame, nor between frames while a screen's entry is under way.
void GiveBackFreeHeap();

// Makes the pages that hold [block, block + bytes), memory the caller holds and will write, resident
// in one call (MADV_POPULATE_WRITE, Linux 5.14 on): the kernel clears them as the faults of their
// first writes would, without a fault each; pages already resident stay as they are. False where
// the kernel cannot (the pages then come as they are written); refused once, it is asked no more in
// the run.
bool MakeResident(void* block, std::size_t bytes);
