#pragma once
// A reel: frames of one size kept whole in a small file, as references a test compares pixel by
// pixel. Each channel of a frame is kept within a bound of its own value: written as its difference
// from the previous frame as the reel gives it back, in steps of twice the bound and one, and
// deflated (a frame that changes little costs little). A text line heads the file:
// "marivel-reel 1 <width> <height> <bound>".

#include <memory>
#include <string>

namespace testing_support {

class FrameReelWriter {
public:
    // A reel of frames of the size (three bytes a pixel, top row first), each channel within bound.
    FrameReelWriter(const std::string& path, int width, int height, int bound);
    ~FrameReelWriter();
    FrameReelWriter(const FrameReelWriter&) = delete;
    FrameReelWriter& operator=(const FrameReelWriter&) = delete;

    // The next frame; a frame of another size fails the reel.
    void Add(const std::string& pixels);
    // The reel written; false with the reason when a frame or the file failed it.
    bool Finish(std::string* error);

private:
    struct State;
    std::unique_ptr<State> _state;
};

class FrameReelReader {
public:
    explicit FrameReelReader(const std::string& path);
    ~FrameReelReader();
    FrameReelReader(const FrameReelReader&) = delete;
    FrameReelReader& operator=(const FrameReelReader&) = delete;

    // The file's head read; else the reason.
    bool Opened() const;
    const std::string& Error() const;
    int Width() const;
    int Height() const;
    int Bound() const;
    // The next frame as the reel keeps it; false at the reel's end or at a fault (Error tells it).
    bool Next(std::string* pixels);

private:
    struct State;
    std::unique_ptr<State> _state;
};

}  // namespace testing_support
