#pragma once
// How the program's memory behaves, for the whole program: the C library's heap and memory made
// resident ahead. Each part is a mechanism that a benchmark's run can switch off
// (platform/shell/MechanismSwitch.h): "heap-kept" and "heap-trim" here.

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
// screen.
void GiveBackFreeHeap();

// Whether freed memory stays with the heap: KeepHeapGrown took effect. Memory written ahead for
// a later allocation (a page's growth) serves it only then.
bool HeapKeepsFreedBlocks();

// Writes once to each memory page of [block, block + bytes).
void WriteEveryPage(char* block, std::size_t bytes);
