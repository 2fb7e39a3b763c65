#pragma once

#include <cstddef>
// How the C library's heap behaves for the whole program: called once at program start, before
// anything is allocated in earnest.

// Freed memory stays with the process instead of going back to the system after every large free
// (the heap top is not trimmed, and large blocks come from the heap, not from a mapping of their
// own): a frame that frees and allocates the same few megabytes no longer faults them in anew.
void KeepHeapGrown();

// Gives the heap's free pages back to the system once it has grown by more than `slack` bytes since
// the last time (or since the first call). For a program that frees and allocates blocks every
// frame whose mix slowly scatters the free room, so that the heap creeps upward although what is in
// use does not; called every few hundred frames, its cost (a walk of the free blocks, and faults
// for the pages taken again) stays out of the frames in between. Does nothing under a sanitizer's
// allocator.
void GiveBackHeapGrowth(unsigned long slack);

// Offers the heap's next block of about `bytes` to the kernel as huge pages, before a library is
// asked for a block that large which it will fill at once (a texture the driver clears): the
// fresh memory then faults in 2 MB at a time instead of 4 KB at a time.
void OfferHugePagesFor(std::size_t bytes);
