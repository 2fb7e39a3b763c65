/*
 * Draws the options box with a font built into the program: the font's bytes become one texture of
 * glyphs side by side, the text is wrapped into a layout of fixed pixel positions, and each paint
 * fills the face, copies glyphs line by line and draws the OK button. ShowOptionsBox checks the
 * game, then runs the box in a window of its own or prints the options sentence to standard
 * output. The drawing helpers share one ok flag, so the first failed SDL call stops the rest.
 */
#include "screensaver/OptionsBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "screensaver/Display.h"
#include "screensaver/GameLaunch.h"
#include "screensaver/Launcher.h"
#include "screensaver/OptionsFontData.h"
#include "screensaver/SdlPointers.h"

namespace screensaver {

const char* const optionsText = "This screen saver has no options that you can set.";

namespace {

// The built-in font (see tools/launcher-font/MakeLauncherFont.cpp for its bytes).
struct Font {
    int cellWidth = 0;
    int cellHeight = 0;
    int first = 0;
    int count = 0;
    const unsigned char* advances = nullptr;
    const unsigned char* cells = nullptr;

    // Bytes 4 and 5 give the cell width and height, 7 and 8 the first code and the glyph count;
    // one advance byte a glyph follows, then one coverage byte a cell pixel. The size must match
    // exactly: 8 x 16 cells and 95 glyphs need 9 + 95 + 95 * 128 = 12264 bytes.
    bool Read() {
        const unsigned char* data = optionsFontBin;
        if (optionsFontBinSize < 9 || std::memcmp(data, "MVF1", 4) != 0) return false;
        cellWidth = data[4];
        cellHeight = data[5];
        first = data[7];
        count = data[8];
        advances = data + 9;
        cells = advances + count;
        return optionsFontBinSize == static_cast<std::size_t>(9 + count + count * cellWidth * cellHeight);
    }
    // Characters outside the font are drawn as "?".
    int Index(char c) const {
        const int code = static_cast<unsigned char>(c);
        // With first 32 and count 95, codes 32 to 126 map to 0 to 94; any other byte, those of 128
        // and up included, takes the slot of '?'.
        return code >= first && code < first + count ? code - first : '?' - first;
    }
    int Width(const std::string& text) const {
        int width = 0;
        for (char c : text) width += advances[Index(c)];
        return width;
    }
};

const Font& TheFont() {
    // Read runs once, on the first call; a font too short or without its tag leaves count at 0,
    // which MakeOptionsFontTexture checks.
    static Font font;
    static const bool read = font.Read();
    (void)read;
    return font;
}

// Whole words within the width; each line feed of the text starts a new line.
std::vector<std::string> Wrap(const Font& font, const std::string& text, int width) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line;
        std::size_t at = start;
        while (at < end) {
            std::size_t wordEnd = text.find(' ', at);
            if (wordEnd == std::string::npos || wordEnd > end) wordEnd = end;
            const std::string word = text.substr(at, wordEnd - at);
            const std::string joined = line.empty() ? word : line + " " + word;
            if (!line.empty() && font.Width(joined) > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = joined;
            }
            at = wordEnd + 1;
        }
        lines.push_back(line);
        // Past the line feed: a text ending in one gets a last empty line, since start then equals
        // the size and the loop runs once more.
        start = end + 1;
    }
    return lines;
}

void Fill(SDL_Renderer* renderer, int x, int y, int width, int height, Uint8 r, Uint8 g, Uint8 b, bool& ok) {
    const SDL_Rect rect = {x, y, width, height};
    // Once ok is false the && skips every later SDL call, so SDL's error from the failing step
    // stays the one reported.
    ok = ok && SDL_SetRenderDrawColor(renderer, r, g, b, 255) == 0 && SDL_RenderFillRect(renderer, &rect) == 0;
}

void Text(SDL_Renderer* renderer, SDL_Texture* glyphs, const Font& font, int x, int y, const std::string& text,
          bool& ok) {
    for (char c : text) {
        const int index = font.Index(c);
        // The whole cell is copied, but the pen moves by the glyph's own advance, so narrow glyphs
        // sit closer.
        const SDL_Rect from = {index * font.cellWidth, 0, font.cellWidth, font.cellHeight};
        const SDL_Rect to = {x, y, font.cellWidth, font.cellHeight};
        ok = ok && SDL_RenderCopy(renderer, glyphs, &from, &to) == 0;
        x += font.advances[index];
    }
}

// Draws the box in a window of its own until it is closed or goes. False when no window or drawing
// could be made (said on standard error).
bool ShowOwnBox(LauncherDisplay& display, const std::string& text) {
    const OptionsBoxLayout layout = LayOutOptionsBox(text);
    SdlPointer<SDL_Window> window(SDL_CreateWindow(launcherTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                                   layout.width, layout.height, 0));
    if (!window) {
        ReportLauncherFailure(std::string("the options box has no window: ") + SDL_GetError());
        return false;
    }
    // Watched so that an X error about this window ends the loop below.
    display.Watch(window.get());
    SdlPointer<SDL_Renderer> renderer(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
    SdlPointer<SDL_Texture> font(renderer ? MakeOptionsFontTexture(renderer.get()) : nullptr);
    if (!font || !PaintOptionsBox(renderer.get(), font.get(), layout, false)) {
        ReportLauncherFailure(std::string("the options box cannot be drawn: ") + SDL_GetError());
        return false;
    }
    const SDL_Rect button = {layout.buttonX, layout.buttonY, layout.buttonWidth, layout.buttonHeight};
    // Set only by a left press inside the button; a release inside while it is set closes the box,
    // and a release elsewhere raises the button again.
    bool pressed = false;
    while (!display.WatchedWindowFailed()) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, 250) == 0) {
            // A window can go away unannounced; drawing into it finds out.
            PaintOptionsBox(renderer.get(), font.get(), layout, pressed);
            continue;
        }
        if (event.type == SDL_QUIT) break;
        if (event.type == SDL_WINDOWEVENT) {
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) break;
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED) PaintOptionsBox(renderer.get(), font.get(), layout, pressed);
        } else if (event.type == SDL_KEYDOWN) {
            const SDL_Keycode key = event.key.keysym.sym;
            if (key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_ESCAPE || key == SDLK_SPACE) break;
        } else if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) {
            const SDL_Point at = {event.button.x, event.button.y};
            pressed = SDL_PointInRect(&at, &button) == SDL_TRUE;
            PaintOptionsBox(renderer.get(), font.get(), layout, pressed);
        } else if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT) {
            const SDL_Point at = {event.button.x, event.button.y};
            if (pressed && SDL_PointInRect(&at, &button) == SDL_TRUE) break;
            pressed = false;
            PaintOptionsBox(renderer.get(), font.get(), layout, pressed);
        }
    }
    return true;
}

}  // namespace

std::string OptionsBoxText(const std::string& gameFailure) {
    std::string text = optionsText;
    // With a failure "x" the text is the sentence, an empty line, then "The screensaver cannot
    // run: x.".
    if (!gameFailure.empty()) text += "\n\nThe screensaver cannot run: " + gameFailure + ".";
    return text;
}

OptionsBoxLayout LayOutOptionsBox(const std::string& text) {
    // The dialog: 212 x 45 units, its text at 13, 6 and 170 units wide, OK at 96, 23, 34 x 15 units.
    const Font& font = TheFont();
    OptionsBoxLayout layout;
    layout.textX = 26;
    layout.textY = 12;
    layout.lineHeight = font.cellHeight;
    layout.lines = Wrap(font, text, 340);
    // Each line past the first grows the box and moves the button down by a line height: with
    // 16-pixel cells, three lines give extra 32, a 122-pixel box and the button at 78.
    const int extra = (static_cast<int>(layout.lines.size()) - 1) * layout.lineHeight;
    layout.width = 424;
    layout.height = 90 + extra;
    layout.buttonX = 192;
    layout.buttonY = 46 + extra;
    layout.buttonWidth = 68;
    layout.buttonHeight = 30;
    return layout;
}

SDL_Texture* MakeOptionsFontTexture(SDL_Renderer* renderer) {
    const Font& font = TheFont();
    if (font.count == 0) {
        SDL_SetError("the built-in font cannot be read");
        return nullptr;
    }
    // The glyphs side by side, black, their coverage as opacity.
    const int width = font.cellWidth * font.count;
    // One row of cells, glyph g starting at x = g * cellWidth, where Text takes its source
    // rectangle.
    SdlPointer<SDL_Surface> surface(SDL_CreateRGBSurfaceWithFormat(0, width, font.cellHeight, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface) return nullptr;
    for (int g = 0; g < font.count; ++g) {
        const unsigned char* cell = font.cells + g * font.cellWidth * font.cellHeight;
        for (int y = 0; y < font.cellHeight; ++y) {
            // Rows are found through pitch, which can exceed width * 4.
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
            for (int x = 0; x < font.cellWidth; ++x) row[g * font.cellWidth + x] = Uint32(cell[y * font.cellWidth + x]) << 24;
        }
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface.get());
    // Blending lets the glyphs' alpha mix with the face behind them; without it each cell would
    // copy as a black box.
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

bool PaintOptionsBox(SDL_Renderer* renderer, SDL_Texture* fontTexture, const OptionsBoxLayout& layout, bool pressed) {
    const Font& font = TheFont();
    bool ok = true;
    // The dialog face, the text, and the default button: a dark frame around a raised face.
    Fill(renderer, 0, 0, layout.width, layout.height, 240, 240, 240, ok);
    int y = layout.textY;
    for (const std::string& line : layout.lines) {
        Text(renderer, fontTexture, font, layout.textX, y, line, ok);
        y += layout.lineHeight;
    }
    const int x = layout.buttonX;
    const int by = layout.buttonY;
    const int w = layout.buttonWidth;
    const int h = layout.buttonHeight;
    Fill(renderer, x, by, w, h, 0, 84, 153, ok);
    // A two-pixel dark frame around the face; pressed lightens the face to blue and shifts the
    // label one pixel down and right.
    Fill(renderer, x + 2, by + 2, w - 4, h - 4, pressed ? 204 : 225, pressed ? 228 : 225, pressed ? 247 : 225, ok);
    const int labelWidth = font.Width("OK");
    Text(renderer, fontTexture, font, x + (w - labelWidth) / 2 + (pressed ? 1 : 0),
         by + (h - font.cellHeight) / 2 + (pressed ? 1 : 0), "OK", ok);
    if (ok) SDL_RenderPresent(renderer);
    return ok;
}

void ShowOptionsBox(LauncherDisplay& display, WindowHandle, const char* selfPath) {
    // The game's failure goes to standard error and into the box, but the line on standard output
    // carries only the options sentence.
    const std::string failure = CheckGame(selfPath);
    if (!failure.empty()) ReportLauncherFailure(failure);
    // A display that shows nothing falls through to the line on standard output, as does a box
    // whose window or drawing fails.
    if (display.IsHeadless()) {
        const char* driver = SDL_GetCurrentVideoDriver();
        ReportLauncherFailure(std::string("no display for the options box (the video driver is ") +
                              (driver ? driver : "none") + "); its text goes to standard output");
    } else if (ShowOwnBox(display, OptionsBoxText(failure))) {
        return;
    }
    std::printf("%s: %s\n", launcherTitle, optionsText);
    std::fflush(stdout);
}

}  // namespace screensaver
