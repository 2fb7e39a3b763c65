#pragma once
// The preview request: the 152 x 112 preview picture stretched over a window until it closes.

#include "screensaver/CommandLine.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace screensaver {

class LauncherDisplay;

// The picture built into the program; the caller frees it. Null when it cannot be read.
SDL_Surface* LoadPreviewPicture();

// Stretches the whole picture over the renderer's whole output and presents it. False when the
// output is empty or a step fails: the preview then ends.
bool PaintPreview(SDL_Renderer* renderer, SDL_Texture* picture);

// With the X11 video driver and a parent window id, draws into that window; otherwise into a window
// of its own. Returns when the window closes or goes, the program is asked to quit or painting
// fails: false, with one line on standard error, when the preview could not be shown at all (a
// window that does not exist, or cannot be drawn into).
bool ShowPreview(LauncherDisplay& display, WindowHandle parent);

}  // namespace screensaver
