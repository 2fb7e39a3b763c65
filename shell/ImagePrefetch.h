#pragma once
// Decodes pictures that are soon to be loaded on a thread of its own, so that their load on the
// main thread only takes the pixels. Only a PNG or JPEG file under its own name is decoded ahead;
// whatever the thread cannot do (another form, a fault) is left to the load in place, which reports
// as ever. What a load finds is the same picture either way.

#include <cstddef>
#include <string>

namespace ImagePrefetch {

// A decoded picture in memory of its own: blue, green, red, alpha pixels, bottom row first.
class Pixels {
public:
    Pixels() = default;
    ~Pixels();
    Pixels(Pixels&& other) noexcept;
    Pixels& operator=(Pixels&& other) noexcept;
    Pixels(const Pixels&) = delete;
    Pixels& operator=(const Pixels&) = delete;

    // Room for a picture of this size; false when the memory was refused.
    bool Allocate(int width, int height);
    void Free();

    unsigned char* Data() const { return _data; }
    int Width() const { return _width; }
    int Height() const { return _height; }
    bool Empty() const { return _data == nullptr; }

private:
    unsigned char* _data = nullptr;
    std::size_t _bytes = 0;
    int _width = 0;
    int _height = 0;
};

// Queues the file for decoding; the thread stays at most a few megabytes of pixels ahead of the
// takes. A name that is neither .png nor .jpg is not queued, nor anything with MARIVEL_OFF
// "decode-ahead" (platform/shell/MechanismSwitch.h), nor anything once the system refused the
// thread (asked for once).
void Ask(const std::string& path);
// The decoded picture of the file, waiting for the thread to decode it (first, when it was still
// queued). False when it was not asked for or the thread could not decode it (the caller decodes
// in place and reports: the same picture); either way the file is no longer queued.
bool Take(const std::string& path, Pixels& pixels);
// Forgets every picture asked for and not taken.
void DropAll();
// Waits until the thread has nothing in hand and nothing it may begin.
void Settle();

}  // namespace ImagePrefetch
