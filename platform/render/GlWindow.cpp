// The window and its GL context: the SDL window the device draws in (an OpenGL 2.1 compatibility
// context, double-buffered, 8 bits a colour channel, a 16-bit depth buffer) and the adapter that
// reports the desktop's display mode and makes a GL context and a device on a window. Full
// screen covers the display at the desktop's own resolution: the monitor's mode never changes.
// Whether the window is full screen is the window's business, not the device's.

#include "platform/render/GlDevice.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/render/DriverLeaks.h"

namespace render_layer {
namespace gl {
namespace {

// Maps an SDL pixel format to a D3D format by its size. Four bytes a pixel split on whether the
// format carries alpha, and 24, 16 and 15 bits map to the packed formats. Anything else is
// unknown, and the constructor then keeps its X8R8G8B8 fallback.
D3DFORMAT FormatOf(Uint32 sdlFormat) {
    if (SDL_BYTESPERPIXEL(sdlFormat) == 4) {
        return SDL_ISPIXELFORMAT_ALPHA(sdlFormat) ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    }
    if (SDL_BITSPERPIXEL(sdlFormat) == 24) return D3DFMT_R8G8B8;
    if (SDL_BITSPERPIXEL(sdlFormat) == 16) return D3DFMT_R5G6B5;
    if (SDL_BITSPERPIXEL(sdlFormat) == 15) return D3DFMT_X1R5G5B5;
    return D3DFMT_UNKNOWN;
}

// A reference-counted adapter that starts with one reference. It starts SDL's video subsystem in
// its constructor and quits it in its destructor only if that start succeeded, so each start is
// matched by one quit.
class GlDirect3D : public IDirect3D8 {
public:
    GlDirect3D() {
        DriverLeakScope driver;
        // A failed start still builds the object: GetAdapterDisplayMode then reports
        // D3DERR_NOTAVAILABLE and CreateDevice refuses.
        _videoStarted = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (!_videoStarted) std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
        // Fallback mode of 1024 x 768, kept when video did not start or the desktop mode of
        // display 0 is unusable.
        _desktop.Width = 1024;
        _desktop.Height = 768;
        _desktop.Format = D3DFMT_X8R8G8B8;
        SDL_DisplayMode mode;
        // Only display 0 is asked, and a mode of zero width or height is not taken.
        if (_videoStarted && SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
            _desktop.Width = static_cast<UINT>(mode.w);
            _desktop.Height = static_cast<UINT>(mode.h);
            // SDL reports 0 for an unknown rate; a negative value is clamped to 0 as well.
            _desktop.RefreshRate = static_cast<UINT>(std::max(mode.refresh_rate, 0));
            const D3DFORMAT format = FormatOf(mode.format);
            if (format != D3DFMT_UNKNOWN) _desktop.Format = format;
        }
        // Full screen never switches the monitor's mode: the one mode offered is the desktop's.
        _modes.push_back(_desktop);
    }

    ULONG AddRef() override { return static_cast<ULONG>(++_references); }
    ULONG Release() override {
        // The object is deleted at zero; a count pushed below zero by extra releases reports 0.
        const int left = --_references;
        if (left == 0) delete this;
        return static_cast<ULONG>(left < 0 ? 0 : left);
    }

    UINT GetAdapterModeCount(UINT adapter) override {
        // Only the default adapter has modes, and it has exactly the one pushed in the
        // constructor.
        return adapter == D3DADAPTER_DEFAULT ? static_cast<UINT>(_modes.size()) : 0;
    }

    HRESULT EnumAdapterModes(UINT adapter, UINT index, D3DDISPLAYMODE* mode) override {
        if (adapter != D3DADAPTER_DEFAULT || mode == nullptr || index >= _modes.size()) return D3DERR_INVALIDCALL;
        *mode = _modes[index];
        return D3D_OK;
    }

    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override {
        if (adapter != D3DADAPTER_DEFAULT || mode == nullptr) return D3DERR_INVALIDCALL;
        *mode = _desktop;
        return _videoStarted ? D3D_OK : D3DERR_NOTAVAILABLE;
    }

    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND window, DWORD flags, D3DPRESENT_PARAMETERS* parameters,
                         IDirect3DDevice8** device) override {
        (void)type;
        (void)flags;
        // The device pointer is checked before it is cleared, so a null one is never written
        // through.
        if (device == nullptr) return D3DERR_INVALIDCALL;
        *device = nullptr;
        if (adapter != D3DADAPTER_DEFAULT || parameters == nullptr) return D3DERR_INVALIDCALL;
        // A null window argument falls back to the window in the present parameters.
        if (window == nullptr) window = parameters->hDeviceWindow;
        if (window == nullptr || !_videoStarted) return D3DERR_INVALIDCALL;
        // The context is shared: textures keep it and test alive before touching GL.
        auto context = std::make_shared<GlContext>();
        context->window = window;
        DriverLeakScope driver;
        // SDL makes the new context current, so the glGetIntegerv calls below query this context.
        context->context = SDL_GL_CreateContext(window);
        if (context->context == nullptr) {
            std::fprintf(stderr, "SDL GL context: %s\n", SDL_GetError());
            return D3DERR_NOTAVAILABLE;
        }
        context->alive = true;
        currentContext = context.get();
        D3DCAPS8 caps;
        GLint value = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
        // A negative answer becomes 0, which also applies to the clip-plane count below.
        caps.MaxTextureWidth = caps.MaxTextureHeight = static_cast<DWORD>(std::max(value, 0));
        glGetIntegerv(GL_MAX_CLIP_PLANES, &value);
        // The count is capped at MAX_USER_CLIP_PLANES even when the driver offers more.
        caps.MaxUserClipPlanes = std::min<DWORD>(static_cast<DWORD>(std::max(value, 0)), MAX_USER_CLIP_PLANES);
        caps.MaxTextureBlendStages = 1;
        caps.MaxSimultaneousTextures = 1;
        // OpenGL 2.0 and later take textures of any size.
        caps.TextureCaps = 0;
        // A copy, so the caller's parameters stay as given. A zero back-buffer size is taken from
        // the drawable size in pixels.
        D3DPRESENT_PARAMETERS p = *parameters;
        int w = 0;
        int h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        if (p.BackBufferWidth == 0) p.BackBufferWidth = static_cast<UINT>(std::max(w, 0));
        if (p.BackBufferHeight == 0) p.BackBufferHeight = static_cast<UINT>(std::max(h, 0));
        p.hDeviceWindow = window;
        GlDevice* created = new GlDevice(context, p, caps);
        // On failure the device is released rather than returned, and *device stays null.
        if (!created->CanHaveBackBuffer(p)) {
            std::fprintf(stderr, "SDL GL: no framebuffer objects for a back buffer of %u x %u\n", p.BackBufferWidth,
                         p.BackBufferHeight);
            created->Release();
            return D3DERR_NOTAVAILABLE;
        }
        *device = created;
        return D3D_OK;
    }

private:
    // Private, so only Release deletes the adapter.
    ~GlDirect3D() override {
        DriverLeakScope driver;
        if (_videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    int _references = 1;
    bool _videoStarted = false;
    D3DDISPLAYMODE _desktop;
    std::vector<D3DDISPLAYMODE> _modes;
};

}  // namespace
}  // namespace gl
}  // namespace render_layer

IDirect3D8* Direct3DCreate8(UINT sdkVersion) {
    // Any other SDK version gets null. The new adapter comes with its one reference.
    if (sdkVersion != D3D_SDK_VERSION) return nullptr;
    return new render_layer::gl::GlDirect3D();
}

HWND CreateDeviceWindow(const char* title, int width, int height) {
    render_layer::DriverLeakScope driver;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
        return nullptr;
    }
    // GL attributes must be set before the window is created, because SDL applies them when it
    // makes the window. A profile mask of 0 asks for no particular profile.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr) {
        std::fprintf(stderr, "SDL window: %s\n", SDL_GetError());
        // Undoes this call's own start of the subsystem, and null is returned.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // The SDL window is the HWND that CreateDevice hands to SDL_GL_CreateContext.
    return window;
}
