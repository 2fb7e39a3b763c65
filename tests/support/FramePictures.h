#pragma once
// The pictures the frame library (bench/swap-times.c, SWAP_PICTURES) writes of presented frames,
// for the tests and the benchmarks that compare frames: binary PPM files of three bytes a pixel,
// named by their swap.

#include <cstddef>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

namespace testing_support {

// A frame picture: its size and its pixels, three bytes each, top row first; empty when it cannot
// be read.
struct FramePicture {
    int width = 0;
    int height = 0;
    std::string pixels;
};

inline FramePicture ReadFramePicture(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // After the header's three lines: "P6", the size, the largest value.
    std::size_t start = 0;
    for (int lines = 0; lines < 3 && start < bytes.size(); ++start) {
        if (bytes[start] == '\n') ++lines;
    }
    FramePicture picture;
    std::istringstream header(bytes.substr(0, start));
    std::string magic;
    header >> magic >> picture.width >> picture.height;
    picture.pixels = bytes.substr(start);
    const bool whole = magic == "P6" && picture.width > 0 && picture.height > 0 &&
                       picture.pixels.size() == static_cast<std::size_t>(picture.width * picture.height) * 3;
    if (!whole) return FramePicture();
    return picture;
}

inline std::string FramePicturePixels(const std::string& path) { return ReadFramePicture(path).pixels; }

// The pixels of two frame pictures of one size whose channels differ by more than the tolerance
// (the tests', 24, unless told); pictures of two sizes differ in every pixel of the larger.
inline long PixelsOff(const std::string& a, const std::string& b, int tolerance = 24) {
    if (a.size() != b.size()) return static_cast<long>((a.size() > b.size() ? a.size() : b.size()) / 3);
    long off = 0;
    for (std::size_t at = 0; at + 2 < a.size(); at += 3) {
        for (std::size_t channel = 0; channel < 3; ++channel) {
            const int difference = static_cast<unsigned char>(a[at + channel]) - static_cast<unsigned char>(b[at + channel]);
            if (difference > tolerance || difference < -tolerance) {
                ++off;
                break;
            }
        }
    }
    return off;
}

// The swap that presented each frame of the main loop, by the game's --frame-times file (whose
// lines follow the swaps after the first one; the first swap is 1).
inline std::map<int, std::size_t> SwapsOfFrames(const std::string& frameTimes) {
    std::map<int, std::size_t> swaps;
    std::ifstream file(frameTimes);
    std::size_t swap = 1;
    for (std::string line; std::getline(file, line);) {
        ++swap;
        std::istringstream fields(line);
        int frame = 0;
        double ms = 0.0;
        std::string phase;
        if (fields >> frame >> ms >> phase && phase == "run") swaps[frame] = swap;
    }
    return swaps;
}

}  // namespace testing_support
