#pragma once
// A block of the heap whose pages a thread of its own faults in ahead of a large block that a
// library on the main thread will soon ask for and fill at once (a texture the driver clears).
// Freed just before that, it leaves present pages where the library's block goes: the main thread
// then pays no page faults for it. One block at a time; called from the main thread only.

#include <cstddef>

namespace WarmBlock {

// Takes a block of about `bytes` from the heap and starts faulting it in; a block taken before is
// freed first.
void Prepare(std::size_t bytes);
// Frees the block (once its faulting is done), if there is one.
void Free();

}  // namespace WarmBlock
