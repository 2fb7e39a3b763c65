#pragma once
// The options request: a box saying the screensaver has nothing to set, drawn by the launcher in a
// window of its own, or a line on standard output when there is no display to show it on. A game
// beside the launcher that cannot be started is told in the box as well as on standard error.

#include <string>
#include <vector>

#include "screensaver/CommandLine.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace screensaver {

class LauncherDisplay;

extern const char* const optionsText;

// The box's text: the options sentence, then the game's failure (from CheckGame) when there is one.
std::string OptionsBoxText(const std::string& gameFailure);

// Where the box's parts lie, in pixels of its window, after the dialog of the Windows launcher (two
// pixels a dialog unit): the text wrapped to its width, grown downwards when it needs more lines.
struct OptionsBoxLayout {
    int width = 0;
    int height = 0;
    int textX = 0;
    int textY = 0;
    int lineHeight = 0;
    std::vector<std::string> lines;
    int buttonX = 0;
    int buttonY = 0;
    int buttonWidth = 0;
    int buttonHeight = 0;
};
OptionsBoxLayout LayOutOptionsBox(const std::string& text);

// The glyphs of the box's font as a texture of the renderer; null when it cannot be made.
SDL_Texture* MakeOptionsFontTexture(SDL_Renderer* renderer);
// Draws the box (the button sunk while pressed) and presents it; false when a step fails.
bool PaintOptionsBox(SDL_Renderer* renderer, SDL_Texture* font, const OptionsBoxLayout& layout, bool pressed);

// Returns when the box is closed (its OK, Enter, Escape, Space or the window's close). The parent
// window is not used: a box of its own is shown; on a display that shows nothing (a headless run)
// its text goes to standard output. selfPath is the launcher's own path, by which the game beside
// it is checked.
void ShowOptionsBox(LauncherDisplay& display, WindowHandle parent, const char* selfPath);

}  // namespace screensaver
