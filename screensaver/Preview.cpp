#include "screensaver/Preview.h"

#include <SDL.h>

#include <string>

#include "screensaver/Display.h"
#include "screensaver/Launcher.h"
#include "screensaver/PreviewPictureData.h"
#include "screensaver/SdlPointers.h"

namespace screensaver {

namespace {

const int pictureWidth = 152;
const int pictureHeight = 112;

std::string SdlFailure(const std::string& what) { return what + ": " + SDL_GetError(); }

// Empty when the preview ran until its window went or it was asked to quit, else what failed.
std::string RunPreview(LauncherDisplay& display, SDL_Window* window, const std::string& windowName) {
    const bool isX11 = display.IsX11();
    // Software drawing suits a window of another program whatever its visual, and a window that
    // goes away unannounced fails one request rather than a GL context.
    SdlPointer<SDL_Renderer> renderer(SDL_CreateRenderer(window, -1, isX11 ? SDL_RENDERER_SOFTWARE : 0));
    if (!renderer) renderer.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE));
    if (!renderer) return SdlFailure("no renderer for " + windowName);
    SdlPointer<SDL_Surface> picture(LoadPreviewPicture());
    if (!picture) return SdlFailure("the preview picture cannot be read");
    SdlPointer<SDL_Texture> texture(SDL_CreateTextureFromSurface(renderer.get(), picture.get()));
    if (!texture) return SdlFailure("the preview picture cannot be made a texture");

    if (!PaintPreview(renderer.get(), texture.get()) || display.WatchedWindowFailed()) {
        return windowName + " cannot be drawn into";
    }
    // From here on a failed paint or an X error means the window went away: the preview's end.
    bool stop = false;
    while (!stop && !display.WatchedWindowFailed()) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, 250) == 0) {
            // A window can go away unannounced; drawing into it finds out.
            if (isX11) stop = !PaintPreview(renderer.get(), texture.get());
            continue;
        }
        if (event.type == SDL_QUIT) {
            stop = true;
        } else if (event.type == SDL_WINDOWEVENT) {
            const Uint8 what = event.window.event;
            if (what == SDL_WINDOWEVENT_CLOSE) {
                stop = true;
            } else if (what == SDL_WINDOWEVENT_EXPOSED || what == SDL_WINDOWEVENT_SIZE_CHANGED) {
                stop = !PaintPreview(renderer.get(), texture.get());
            }
        }
    }
    return std::string();
}

}  // namespace

SDL_Surface* LoadPreviewPicture() {
    SDL_RWops* bytes = SDL_RWFromConstMem(previewPictureBmp, static_cast<int>(previewPictureBmpSize));
    if (bytes == nullptr) return nullptr;
    return SDL_LoadBMP_RW(bytes, 1);
}

bool PaintPreview(SDL_Renderer* renderer, SDL_Texture* picture) {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0) return false;
    if (SDL_QueryTexture(picture, nullptr, nullptr, nullptr, nullptr) != 0) return false;
    if (width <= 0 || height <= 0) return false;
    const SDL_Rect whole = {0, 0, width, height};
    if (SDL_RenderCopy(renderer, picture, nullptr, &whole) != 0) return false;
    SDL_RenderPresent(renderer);
    return true;
}

bool ShowPreview(LauncherDisplay& display, WindowHandle parent) {
    const bool intoParent = parent != 0 && display.IsX11();
    if (intoParent) display.Watch(static_cast<unsigned long>(parent));
    const std::string windowName = intoParent ? "the window " + std::to_string(parent) : "its own window";
    SdlPointer<SDL_Window> window(
        intoParent ? SDL_CreateWindowFrom(reinterpret_cast<void*>(parent))
                   : SDL_CreateWindow(launcherTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, pictureWidth,
                                      pictureHeight, SDL_WINDOW_RESIZABLE));
    if (window) display.Watch(window.get());
    std::string failure;
    if (intoParent && display.WatchedWindowFailed()) {
        failure = windowName + " does not exist";
    } else if (!window) {
        failure = SdlFailure("the preview cannot use " + windowName);
    } else {
        failure = RunPreview(display, window.get(), windowName);
    }
    window.reset();
    if (failure.empty()) return true;
    ReportLauncherFailure(failure);
    return false;
}

}  // namespace screensaver
