#pragma once
// The mechanisms kept for speed or memory, each of which a run can go without, so that a benchmark
// (bench_game_scenes) shows what it buys: the environment's MARIVEL_OFF names those to leave out,
// separated by commas. A name there that is none of theirs is told once on the standard error
// stream.

enum class Mechanism {
    HEAP_KEPT,        // freed memory stays with the heap (platform/shell/HeapSettings.h)
    HEAP_TRIM,        // the heap's free pages go back after the driver's first compiles, the
                      // start's loading, the driver's preparation and the game's end (the same)
    DECODE_AHEAD,     // pictures decoded ahead on a thread of their own (shell/ImagePrefetch.h)
    PICTURE_BUFFERS,  // the picture buffers' pages go back after a frame that used them (shell/Image.h)
    TEXEL_CENTRES,    // batches whose every pixel samples a texel's centre drawn with nearest
                      // sampling instead of linear filtering (platform/render/GlDevice.cpp)
    GROWTH_AHEAD,     // the memory of a page's growth made resident in steps, one call each,
                      // before its pictures arrive (platform/render/GlTextures.cpp); only where the
                      // heap keeps a freed block for the next allocation (HEAP_KEPT in effect)
    POOL_AHEAD,       // the pool's runs made resident in one call as they are taken
                      // (core/Pool.cpp), instead of a page fault a page
    COUNT
};

// Their names in MARIVEL_OFF, in the order above: the one list, which the benchmark reads too.
inline constexpr const char* MECHANISM_NAMES[static_cast<int>(Mechanism::COUNT)] = {
    "heap-kept", "heap-trim", "decode-ahead", "picture-buffers", "texel-centres", "growth-ahead", "pool-ahead"};
static_assert(MECHANISM_NAMES[static_cast<int>(Mechanism::COUNT) - 1] != nullptr, "a mechanism without a name");

// Whether MARIVEL_OFF names the mechanism.
bool MechanismOff(Mechanism mechanism);
