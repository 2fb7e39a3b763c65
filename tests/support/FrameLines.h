#pragma once
// The lines the frame library (bench/swap-times.c, preloaded into a game run) writes to the file
// named by SWAP_FRAMES, one a present, as the memory tests and the scene benchmark read them. The
// first line is the first present, which the game's --frame-times leaves out.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

struct FrameLine {
    unsigned long draws = 0;        // the GL draw calls since the last present
    double ms = 0.0;                // the presenting (main) thread's CPU milliseconds since then
    long touched = 0;               // the pages it touched first, those made resident in one call too
    unsigned long long texels = 0;  // the texels of the textures made since then
    // With SWAP_HUGE, 0 without:
    long hugeKb = 0;          // the kilobytes of huge pages the process made resident since then
    long processFaults = 0;   // the page faults of every thread since then
    long anonymousKb = 0;     // the change of the process's anonymous memory in kilobytes
    double readingMs = 0.0;   // the library's own reading of these, which the game counts in the
                              // frame that the present ends
    long traps = -1;          // the page faults the main thread took as traps; -1 where the system
                              // keeps them from the library
    long peakKb = -1;         // the process's peak resident size so far in kilobytes
    long trims = 0;           // the calls that gave the heap's free pages back (malloc_trim)

    // The faults the main thread took: its traps where they are counted (pages made resident in one
    // call of the game's own are no fault taken), else the pages it touched first.
    long Faults() const { return traps >= 0 ? traps : touched; }
};

inline std::vector<FrameLine> ReadFrameLines(const std::string& path) {
    std::vector<FrameLine> lines;
    std::ifstream file(path);
    for (std::string text; std::getline(file, text);) {
        std::istringstream fields(text);
        FrameLine line;
        fields >> line.draws >> line.ms >> line.touched >> line.texels >> line.hugeKb >> line.processFaults >>
            line.anonymousKb >> line.readingMs >> line.traps >> line.peakKb >> line.trims;
        lines.push_back(line);
    }
    return lines;
}

}  // namespace testing_support
