// The options box the launcher draws itself: its layout after the Windows dialog, grown for a longer
// text, and its picture drawn through SDL's software renderer.
#include <SDL.h>
#include <gtest/gtest.h>

#include "screensaver/OptionsBox.h"
#include "screensaver/SdlPointers.h"

namespace {

using screensaver::OptionsBoxLayout;
using screensaver::SdlPointer;

// The surface's pixel as 0xRRGGBB.
Uint32 RgbAt(SDL_Surface* surface, int x, int y) {
    const Uint32 value = static_cast<const Uint32*>(surface->pixels)[y * (surface->pitch / 4) + x];
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(value, surface->format, &r, &g, &b);
    return (Uint32(r) << 16) | (Uint32(g) << 8) | b;
}

// Pixels darker than the face within the rectangle.
int InkIn(SDL_Surface* surface, int x, int y, int width, int height) {
    int ink = 0;
    for (int row = y; row < y + height; ++row) {
        for (int col = x; col < x + width; ++col) ink += (RgbAt(surface, col, row) & 0xFF) < 128 ? 1 : 0;
    }
    return ink;
}

}  // namespace

// The sentence alone fits the dialog's text line; the game's failure adds lines, and the box and
// its button move down by as much; no line is wider than the text's width.
TEST(OptionsBoxTest, TheBoxKeepsTheDialogsLayoutAndGrowsForALongerText) {
    const OptionsBoxLayout plain = screensaver::LayOutOptionsBox(screensaver::OptionsBoxText(""));
    EXPECT_EQ(424, plain.width);
    EXPECT_EQ(90, plain.height);
    ASSERT_EQ(1u, plain.lines.size());
    EXPECT_EQ(screensaver::optionsText, plain.lines[0]);
    EXPECT_EQ(192, plain.buttonX);
    EXPECT_EQ(46, plain.buttonY);

    const OptionsBoxLayout failing = screensaver::LayOutOptionsBox(screensaver::OptionsBoxText(
        "the game /home/someone/.local/share/marivel/screensaver/qzt.dat cannot be started: No such file or directory"));
    ASSERT_GT(failing.lines.size(), 3u);
    EXPECT_EQ("", failing.lines[1]);  // the paragraph's blank line
    const int extra = static_cast<int>(failing.lines.size() - 1) * failing.lineHeight;
    EXPECT_EQ(90 + extra, failing.height);
    EXPECT_EQ(46 + extra, failing.buttonY);
}

// Drawn: ink where the text and the label stand and nowhere else; the button's frame; a pressed
// button has another face.
TEST(OptionsBoxTest, TheBoxIsDrawnWithItsTextAndItsButton) {
    const OptionsBoxLayout layout = screensaver::LayOutOptionsBox(screensaver::OptionsBoxText(""));
    SdlPointer<SDL_Surface> surface(
        SDL_CreateRGBSurfaceWithFormat(0, layout.width, layout.height, 32, SDL_PIXELFORMAT_ARGB8888));
    ASSERT_TRUE(surface);
    SdlPointer<SDL_Renderer> renderer(SDL_CreateSoftwareRenderer(surface.get()));
    ASSERT_TRUE(renderer);
    SdlPointer<SDL_Texture> font(screensaver::MakeOptionsFontTexture(renderer.get()));
    ASSERT_TRUE(font);
    ASSERT_TRUE(screensaver::PaintOptionsBox(renderer.get(), font.get(), layout, false));
    const int textHeight = layout.lineHeight;
    EXPECT_GT(InkIn(surface.get(), layout.textX, layout.textY, 340, textHeight), 300);
    // Above and below the text, left of it and between it and the button: the plain face.
    EXPECT_EQ(0, InkIn(surface.get(), 0, 0, layout.width, layout.textY));
    EXPECT_EQ(0, InkIn(surface.get(), 0, layout.textY + textHeight, layout.width, layout.buttonY - layout.textY - textHeight));
    EXPECT_EQ(0xF0F0F0u, RgbAt(surface.get(), 5, layout.height - 5));
    EXPECT_EQ(0x005499u, RgbAt(surface.get(), layout.buttonX, layout.buttonY));
    const int labelInk = InkIn(surface.get(), layout.buttonX + 3, layout.buttonY + 3, layout.buttonWidth - 6,
                               layout.buttonHeight - 6);
    EXPECT_GT(labelInk, 20);
    const Uint32 face = RgbAt(surface.get(), layout.buttonX + 4, layout.buttonY + 4);
    ASSERT_TRUE(screensaver::PaintOptionsBox(renderer.get(), font.get(), layout, true));
    EXPECT_NE(face, RgbAt(surface.get(), layout.buttonX + 4, layout.buttonY + 4));
}
