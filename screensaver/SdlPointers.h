#pragma once
// SDL objects owned by a scope: destroyed with it.

#include <SDL.h>

#include <memory>

namespace screensaver {

struct SdlDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
template <class T>
using SdlPointer = std::unique_ptr<T, SdlDeleter>;

}  // namespace screensaver
