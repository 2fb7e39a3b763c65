// The picture cursor: where each of its four pictures lies against the mouse position, and the
// system cursor's show and hide.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/render/PngFile.h"
#include "shell/Cursor.h"
#include "tests/shell/RecordingDeviceFixture.h"
#include "tests/support/TestSupport.h"

namespace {

// One cursor picture file with its pixel size. SetUp writes a PNG of exactly this size, and the
// offset test checks the drawn quad's width and height against it.
struct CursorPicture {
    const char* file;
    unsigned width;
    unsigned height;
};

// Pictures of four different sizes, so that a picture drawn with another's offset shows.
const CursorPicture PICTURES[] = {
    {"cursor_normal.png", 12, 20}, {"cursor_active.png", 16, 24}, {"cursor_pressed.png", 18, 22},
    {"cursor_forbidden.png", 30, 28}};

// Records draws, starts SDL video on the offscreen driver, and writes four all-white PNGs into a
// fresh textures folder. It then makes that temporary folder current, so the cursor's pictures are
// read from there by relative path.
class CursorTest : public RecordingDeviceTest {
protected:
    void SetUp() override {
        RecordingDeviceTest::SetUp();
        // The last argument 0 keeps a video driver already chosen in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        // Saved before the folder changes, so TearDown can return to it; otherwise later tests
        // would run inside the temporary folder.
        previous = std::filesystem::current_path();
        const std::string dir = testing_support::MakeTempDir("cursor");
        std::filesystem::create_directories(dir + "textures");
        for (const CursorPicture& p : PICTURES) {
            render_layer::PngPicture png;
            png.width = p.width;
            png.height = p.height;
            // Only the sizes matter, so every pixel is opaque white. The width is widened to
            // size_t before the multiplication, so the product is taken in size_t.
            png.pixels.assign(static_cast<size_t>(p.width) * p.height, 0xFFFFFFFFu);
            std::string error;
            ASSERT_TRUE(render_layer::WritePng(dir + "textures/" + p.file, png, true, &error)) << error;
        }
        // The folder is entered last, so a failed write above returns from SetUp with the current
        // folder untouched.
        std::filesystem::current_path(dir);
    }
    // Undoes SetUp in reverse order: folder, SDL video, then the recording device.
    void TearDown() override {
        std::filesystem::current_path(previous);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        RecordingDeviceTest::TearDown();
    }

    std::filesystem::path previous;
};

// The bottom-left corner and the size of a recorded quad, in logical units.
struct Quad {
    float left, bottom, width, height;
};

// Takes the bounding box of all vertices, so the result does not depend on their order. For
// vertices spanning x 396..408 and y 281..301, the result is left 396, bottom 281, width 12,
// height 20.
Quad DrawnQuad(const render_layer::RecordedDraw& draw) {
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    for (const auto& v : draw.vertices) {
        left = std::min(left, v.x);
        right = std::max(right, v.x);
        bottom = std::min(bottom, v.y);
        top = std::max(top, v.y);
    }
    return {left, bottom, right - left, top - bottom};
}

// Each case sets _current directly and draws once at each of two mouse positions. For the normal
// picture at (400, 300): left 400 - 4 = 396, bottom 300 - 20 + 1 = 281, size 12 x 20.
TEST_F(CursorTest, EachPictureLiesAtItsOwnOffsetFromTheMouse) {
    Cursor cursor;
    struct Case {
        RectangleTexture* picture;
        const CursorPicture& file;
        int dx;
        int dy;
    } cases[] = {
        {&cursor._normal, PICTURES[0], -4, 1},
        {&cursor._active, PICTURES[1], -7, 1},
        {&cursor._pressed, PICTURES[2], -7, 1},
        {&cursor._forbidden, PICTURES[3], -15, 15},
    };
    // A fresh cursor starts on the normal picture.
    EXPECT_EQ(&cursor._normal, cursor._current);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.file);
        // The second position lies near the left edge. The forbidden picture there has left 3 - 15
        // = -12, so the quad is not clamped to the screen.
        for (const int x : {400, 3}) {
            const int y = x == 400 ? 300 : 590;
            cursor._current = c.picture;
            // Cleared before each draw, so draws[0] is this Draw's quad and the count shows one
            // quad per call.
            recording->draws.clear();
            cursor.Draw(x, y);
            ASSERT_EQ(1u, recording->draws.size());
            const Quad q = DrawnQuad(recording->draws[0]);
            // Bottom-left corner at (x + dx, y - height + dy), the picture at its own size.
            EXPECT_FLOAT_EQ(static_cast<float>(x + c.dx), q.left);
            EXPECT_FLOAT_EQ(static_cast<float>(y - static_cast<int>(c.file.height) + c.dy), q.bottom);
            EXPECT_FLOAT_EQ(static_cast<float>(c.file.width), q.width);
            EXPECT_FLOAT_EQ(static_cast<float>(c.file.height), q.height);
            EXPECT_NE(nullptr, recording->draws[0].texture);
        }
    }
    // Frees the cursor's textures while the recording device from SetUp still exists.
    cursor.ReleaseTextures();
}

// SDL_ShowCursor(SDL_QUERY) reports the current state without changing it, so each check reads
// what the last Cursor call left.
TEST_F(CursorTest, DrawingHidesTheSystemCursorAndOneShowOrHideSettlesItsState) {
    Cursor cursor;
    Cursor::ShowSystemCursor();
    ASSERT_EQ(SDL_ENABLE, SDL_ShowCursor(SDL_QUERY));
    cursor.Draw(100, 100);
    EXPECT_EQ(SDL_DISABLE, SDL_ShowCursor(SDL_QUERY));
    // However often either runs, the last one decides.
    for (int i = 0; i < 3; ++i) Cursor::ShowSystemCursor();
    EXPECT_EQ(SDL_ENABLE, SDL_ShowCursor(SDL_QUERY));
    Cursor::HideSystemCursor();
    EXPECT_EQ(SDL_DISABLE, SDL_ShowCursor(SDL_QUERY));
    for (int i = 0; i < 3; ++i) Cursor::HideSystemCursor();
    Cursor::ShowSystemCursor();
    EXPECT_EQ(SDL_ENABLE, SDL_ShowCursor(SDL_QUERY));
    // Setting the system cursor's shape shows it again.
    Cursor::HideSystemCursor();
    // Setting the system cursor's shape turns the system cursor back on.
    cursor.SetSystemCursor(true);
    EXPECT_EQ(SDL_ENABLE, SDL_ShowCursor(SDL_QUERY));
    cursor.ReleaseTextures();
}

}  // namespace
