#pragma once
// The mechanisms kept for speed or memory, each of which a run can go without, so that a benchmark
// (bench_game_scenes) shows what it buys: the environment's MARIVEL_OFF names those to leave out,
// separated by commas.
//   heap-kept        freed memory stays with the heap (platform/shell/HeapSettings.h)
//   heap-trim        the heap's free pages go back once the start's loading is done (the same)
//   huge-pages       page textures and the pool's later regions as huge pages (the same)
//   decode-ahead     pictures decoded ahead on a thread of their own (shell/ImagePrefetch.h)
//   picture-buffers  the picture buffers' pages go back after a frame that used them (shell/Image.h)
//   texel-centres    batches whose every pixel samples a texel's centre drawn with nearest
//                    sampling instead of linear filtering (platform/render/GlDevice.cpp)

// Whether MARIVEL_OFF names the mechanism.
bool MechanismOff(const char* name);
