/*
 * Writes and reads reels of equally sized RGB frames. The writer turns each frame into one signed
 * step count per channel against a running kept frame and deflates those counts into one zlib
 * stream after a one-line text head. The reader inflates exactly one frame's worth of counts per
 * Next and applies them to its own kept frame. Both kept frames start at zero and use the same
 * step and clamp, so the reader gets back the very values the writer kept. The first failure is
 * kept as text, after which Add and Next do nothing; Finish ends the stream and closes the file.
 */
#include "tests/support/FrameReel.h"

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <sstream>

namespace testing_support {
namespace {

const char* const REEL_HEAD = "marivel-reel";
const int REEL_VERSION = 1;

// Three bytes a pixel; the size_t casts keep the product from overflowing int for large frames.
std::size_t ReelFrameBytes(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
}

}  // namespace

struct FrameReelWriter::State {
    std::ofstream file;
    std::string path;
    z_stream stream{};
    bool deflating = false;
    std::size_t bytes = 0;
    int bound = 0;
    std::string kept;  // the last frame as the reel gives it back
    std::string error;

    // The bytes given deflated into the file, to the stream's end with Z_FINISH.
    void Deflate(std::string& input, int flush) {
        stream.next_in = reinterpret_cast<Bytef*>(input.data());
        stream.avail_in = static_cast<uInt>(input.size());
        char out[1 << 16];
        int result = Z_OK;
        // A full output buffer means deflate may have more to give, so the loop repeats; once it
        // stops with room left, all input has been consumed and the caller's string is no longer
        // read. With Z_FINISH it also repeats until deflate stops returning Z_OK, that is until
        // Z_STREAM_END.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out);
            stream.avail_out = sizeof out;
            result = deflate(&stream, flush);
            file.write(out, static_cast<std::streamsize>(sizeof out - stream.avail_out));
        } while (stream.avail_out == 0 || (flush == Z_FINISH && result == Z_OK));
        // Only the first error is kept; a later failure leaves the earlier message in place.
        if (result == Z_STREAM_ERROR && error.empty()) error = path + ": the compression failed";
    }
};

FrameReelWriter::FrameReelWriter(const std::string& path, int width, int height, int bound)
    : _state(std::make_unique<State>()) {
    State& state = *_state;
    state.path = path;
    state.bytes = ReelFrameBytes(width, height);
    state.bound = bound;
    // The kept frame starts at all zeros, as the reader's does, so the first frame's steps are its
    // own values rounded.
    state.kept.assign(state.bytes, '\0');
    state.file.open(path, std::ios::binary | std::ios::trunc);
    // The head is plain text ended by '\n'; the reader takes the deflated data to start right
    // after the first newline.
    state.file << REEL_HEAD << ' ' << REEL_VERSION << ' ' << width << ' ' << height << ' ' << bound << '\n';
    state.deflating = deflateInit(&state.stream, Z_BEST_COMPRESSION) == Z_OK;
    // A failed open or deflateInit is recorded here, so Add ignores every frame and Finish reports
    // it.
    if (!state.file || !state.deflating) state.error = path + ": cannot be written";
}

FrameReelWriter::~FrameReelWriter() {
    // deflateEnd only after a successful deflateInit, whether or not Finish ran.
    if (_state->deflating) deflateEnd(&_state->stream);
}

void FrameReelWriter::Add(const std::string& pixels) {
    State& state = *_state;
    if (!state.error.empty()) return;
    if (pixels.size() != state.bytes) {
        state.error = state.path + ": a frame of another size";
        return;
    }
    // Each channel's difference from the kept frame in steps of 2 * bound + 1, rounded to the
    // nearest, so that the kept channel lies within the bound of the frame's (the range clamps
    // towards the frame's own value).
    const int step = 2 * state.bound + 1;
    std::string steps(pixels.size(), '\0');
    for (std::size_t at = 0; at < pixels.size(); ++at) {
        const int kept = static_cast<unsigned char>(state.kept[at]);
        const int difference = static_cast<unsigned char>(pixels[at]) - kept;
        // With bound 2 (step 5): kept 0 and pixel 7 give (7 + 2) / 5 = 1 and kept 5; pixel 8 gives
        // 2 and kept 10; kept 10 and pixel 3 give -((2 + 7) / 5) = -1 and kept 5, each within 2 of
        // the pixel. Negatives round on the magnitude because integer division truncates towards
        // zero.
        const int count = difference >= 0 ? (difference + state.bound) / step : -((state.bound - difference) / step);
        steps[at] = static_cast<char>(static_cast<signed char>(count));
        // The writer updates its kept frame with the same clamp the reader applies, so the two
        // stay equal.
        state.kept[at] = static_cast<char>(std::clamp(kept + count * step, 0, 255));
    }
    // Z_NO_FLUSH lets deflate carry its window across frames, so a frame that barely differs costs
    // little.
    state.Deflate(steps, Z_NO_FLUSH);
}

bool FrameReelWriter::Finish(std::string* error) {
    State& state = *_state;
    // After an earlier failure the stream is not finished; only the error is returned.
    if (state.error.empty()) {
        std::string none;
        state.Deflate(none, Z_FINISH);
        state.file.close();
        // close sets the stream's failbit when the buffered bytes cannot be written out.
        if (!state.file && state.error.empty()) state.error = state.path + ": cannot be written";
    }
    *error = state.error;
    return state.error.empty();
}

struct FrameReelReader::State {
    // The whole file, held for the reader's life because the inflate stream's input points into
    // it.
    std::string bytes;
    z_stream stream{};
    bool inflating = false;
    bool ended = false;
    int width = 0;
    int height = 0;
    int bound = 0;
    std::string kept;
    std::string error;
};

FrameReelReader::FrameReelReader(const std::string& path) : _state(std::make_unique<State>()) {
    State& state = *_state;
    std::ifstream file(path, std::ios::binary);
    state.bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    const std::size_t headEnd = state.bytes.find('\n');
    // Without a newline the head is empty, so the parse fails and the constructor returns before
    // headEnd + 1 is used.
    std::istringstream head(state.bytes.substr(0, headEnd == std::string::npos ? 0 : headEnd));
    std::string name;
    int version = 0;
    head >> name >> version >> state.width >> state.height >> state.bound;
    if (!file.is_open() || !head || name != REEL_HEAD || version != REEL_VERSION || state.width <= 0 ||
        state.height <= 0 || state.bound < 0) {
        state.error = path + ": no reel of frames";
        return;
    }
    state.kept.assign(ReelFrameBytes(state.width, state.height), '\0');
    state.stream.next_in = reinterpret_cast<Bytef*>(state.bytes.data() + headEnd + 1);
    state.stream.avail_in = static_cast<uInt>(state.bytes.size() - headEnd - 1);
    state.inflating = inflateInit(&state.stream) == Z_OK;
    // Until here Opened stays false, and Next returns false at once.
    if (!state.inflating) state.error = path + ": cannot be inflated";
}

FrameReelReader::~FrameReelReader() {
    if (_state->inflating) inflateEnd(&_state->stream);
}

bool FrameReelReader::Opened() const { return _state->inflating; }
const std::string& FrameReelReader::Error() const { return _state->error; }
int FrameReelReader::Width() const { return _state->width; }
int FrameReelReader::Height() const { return _state->height; }
int FrameReelReader::Bound() const { return _state->bound; }

bool FrameReelReader::Next(std::string* pixels) {
    State& state = *_state;
    if (!state.inflating || state.ended || !state.error.empty()) return false;
    std::string steps(state.kept.size(), '\0');
    state.stream.next_out = reinterpret_cast<Bytef*>(steps.data());
    state.stream.avail_out = static_cast<uInt>(steps.size());
    // Inflate until a whole frame of counts is filled, the stream ends, or inflate returns
    // anything else (Z_BUF_ERROR when the input runs out).
    int result = Z_OK;
    while (state.stream.avail_out > 0 && result == Z_OK) result = inflate(&state.stream, Z_NO_FLUSH);
    state.ended = result == Z_STREAM_END;
    // A stream that ends with nothing more to give is the reel's clean end: false with no error.
    if (state.stream.avail_out == steps.size() && state.ended) return false;
    // A partly filled frame or any other result marks the reel damaged; the error sticks and later
    // calls return false.
    if (state.stream.avail_out > 0 || (result != Z_OK && result != Z_STREAM_END)) {
        state.error = "the reel ends inside a frame or is damaged";
        return false;
    }
    const int step = 2 * state.bound + 1;
    for (std::size_t at = 0; at < steps.size(); ++at) {
        // Same update as the writer's: the signed count times 2 * bound + 1 added to the kept
        // channel, then clamped to 0..255.
        const int kept = static_cast<unsigned char>(state.kept[at]) + static_cast<signed char>(steps[at]) * step;
        state.kept[at] = static_cast<char>(std::clamp(kept, 0, 255));
    }
    *pixels = state.kept;
    return true;
}

}  // namespace testing_support
