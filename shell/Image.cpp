/*
 * Holds the page-aligned static buffers that pictures are worked on in, gives Image copies that
 * share pixels without owning them, and expands a picture to power-of-two sides. Callers reach the
 * buffers through ImageBuffers, which marks them as used. GiveBack later hands their pages back to
 * the system unless nothing used them or the PICTURE_BUFFERS mechanism is off. ExpandToPowerOfTwo
 * works in place on the picture buffer, copying from the scratch buffer, and only then updates the
 * image's sides.
 */
#include "shell/Image.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "core/Assert.h"
#include "platform/shell/MechanismSwitch.h"

namespace {
// Four bytes per pixel, aligned to 4096 so that whole pages can be released.
alignas(4096) unsigned char pictureBuffer[static_cast<std::size_t>(MAX_SQUARE) * 4];
alignas(4096) unsigned char scratchBuffer[static_cast<std::size_t>(MAX_SQUARE) * 4];
unsigned char* pngRowTable[MAX_ROWS];
unsigned char* jpegRowTable[MAX_ROWS];
// Whether the buffers were handed out since their pages last went back.
bool buffersUsed = false;

void GiveBackPages(unsigned char* buffer, std::size_t size) {
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    // Begin rounds up and end rounds down to page bounds, so only pages lying wholly inside the
    // buffer are released.
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(buffer) + page - 1) & ~(page - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(buffer) + size) & ~(page - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

const int MAX_EXPANDED_SIDE = 4096;

// Doubles from 1 until the value is reached: 300 gives 512, and 4096 stays 4096.
int NextPowerOfTwo(int value) {
    int result = 1;
    while (result < value && result < MAX_EXPANDED_SIDE * 2) result <<= 1;
    return result;
}
}  // namespace

namespace ImageBuffers {
unsigned char* Picture() {
    buffersUsed = true;
    return pictureBuffer;
}
unsigned char* Scratch() {
    buffersUsed = true;
    return scratchBuffer;
}
unsigned char** PngRows() { return pngRowTable; }
unsigned char** JpegRows() { return jpegRowTable; }
void GiveBack() {
    if (!buffersUsed || MechanismOff(Mechanism::PICTURE_BUFFERS)) return;
    GiveBackPages(pictureBuffer, sizeof pictureBuffer);
    GiveBackPages(scratchBuffer, sizeof scratchBuffer);
    buffersUsed = false;
}
}  // namespace ImageBuffers

// The copy shares the pixels and owns none of them, so only an owning source deletes them.
Image::Image(const Image& other)
    : ownsData(false),
      alphaChannel(other.alphaChannel),
      data(other.data),
      width(other.width),
      height(other.height),
      components(other.components) {}

Image& Image::operator=(const Image& other) {
    if (this != &other) {
        FreeData();
        ownsData = false;
        alphaChannel = other.alphaChannel;
        data = other.data;
        width = other.width;
        height = other.height;
        components = other.components;
    }
    return *this;
}

Image::~Image() { FreeData(); }

void Image::FreeData() {
    if (ownsData) {
        delete[] data;
        data = nullptr;
    }
}

void Image::ExpandToPowerOfTwo(Image& image) {
    const int oldWidth = image.width;
    const int oldHeight = image.height;
    Assert(oldWidth > 0 && oldHeight > 0);
    Assert(oldWidth <= MAX_EXPANDED_SIDE && oldHeight <= MAX_EXPANDED_SIDE);
    if (oldWidth <= 0 || oldHeight <= 0 || oldWidth > MAX_EXPANDED_SIDE || oldHeight > MAX_EXPANDED_SIDE) {
        return;
    }
    Assert(static_cast<long long>(oldWidth) * oldHeight <= MAX_SQUARE);
    const int newWidth = NextPowerOfTwo(oldWidth);
    const int newHeight = NextPowerOfTwo(oldHeight);
    const long long newSquare = static_cast<long long>(newWidth) * newHeight;
    // Refused: the expanded picture would not fit the picture buffer.
    Assert(newSquare <= MAX_SQUARE);
    if (newSquare > MAX_SQUARE || static_cast<long long>(oldWidth) * oldHeight > MAX_SQUARE) {
        return;
    }
    if (newWidth == oldWidth && newHeight == oldHeight) {
        return;
    }
    const std::size_t oldRow = static_cast<std::size_t>(oldWidth) * 4;
    const std::size_t newRow = static_cast<std::size_t>(newWidth) * 4;
    // Both buffers are written here without going through Picture or Scratch, so the flag is set
    // by hand for GiveBack.
    buffersUsed = true;
    std::memcpy(scratchBuffer, pictureBuffer, oldRow * oldHeight);
    std::memset(pictureBuffer, 0, newRow * newHeight);
    // Each row moves to the wider stride: 300 by 200 expanded to 512 by 256 puts rows of 1200
    // bytes 2048 bytes apart, and the new right and bottom parts stay zero.
    for (int row = 0; row < oldHeight; ++row) {
        std::memcpy(pictureBuffer + newRow * row, scratchBuffer + oldRow * row, oldRow);
    }
    image.width = newWidth;
    image.height = newHeight;
}
