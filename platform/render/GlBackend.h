#pragma once
// What the files of the OpenGL 2.1 (compatibility profile) backend share; internal to
// platform/render/. The backend's files, one job each:
//   GlWindow.cpp        the SDL window, its GL context and the adapter that makes devices on it
//   GlDevice.cpp        the device: the vertex queue and its draws, clears, presents, back buffer
//   GlDeviceState.cpp   the GL state of a batch's draw key, stage 0 in the fixed function
//   GlStageProgram.cpp  stage 0 as a GLSL program: its text and its compile
//   GlTextures.cpp      textures and the shared pages small ones lie in (PagePacker)
//
// Vertices are taken through the world and texture transforms on submission and queued once,
// with indices for the primitives' triangles; the queue is one batch of the device core, drawn
// with one glDrawRangeElements when a call's draw key differs, on Clear, EndScene, Present and
// read-back. View, projection, viewport, clip planes and the texture stage of the batch's key are
// applied to GL when it is drawn. The texture stage runs as a small GLSL program where GLSL 1.30
// is there (else, or with MARIVEL_GL_FIXED_FUNCTION set in the environment, the fixed function);
// the programs take linear fog from the vertices (colour and factor), so that fog colours and
// switches do not split batches. Textures of at most PAGED_MAX_AREA texels lie in shared page
// textures with their edges repeated around them: drawn with clamped addressing, pictures of one
// page join one batch, and so do draws without a texture whose stage turns white into their colour
// (they sample a white picture in the page); other addressing draws from a texture of the
// picture's own.
//
// Every GL call runs with the device's context current (MakeCurrent); code that binds a texture
// for its own work binds the device's one again before it returns, and what the device has
// queued is drawn (GlContext::flush) before the pixels or the place of a picture change.

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>

#include <cstddef>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "platform/render/DeviceCore.h"
#include "platform/render/PagePacker.h"

namespace render_layer {
namespace gl {

struct GlPage {
    GLuint id = 0;
    PagePacker packer{0, 0};
    int live = 0;
    GLint applied[2] = {-1, -1};  // minifying and magnifying filter given to GL
};

// Where a picture lies in a page: its first texel (inside the border), and its place with the
// border.
struct PageSlot {
    GlPage* page = nullptr;
    PageRect place;
    int x = 0;
    int y = 0;
};

struct GlContext {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool alive = false;
    // Counts deleted textures: a new texture can take a deleted one's address and GL name.
    unsigned deletions = 0;
    // Draws what the owning device has queued (before a texture's pixels change).
    std::function<void()> flush;
    std::vector<std::unique_ptr<GlPage>> pages;
    // Texels (borders included) of pictures announced as on their way that no page holds yet.
    long long reserved = 0;
    // Memory for the texture that the last page grows to for those pictures (or a new page's),
    // made resident in steps before they arrive and given to the driver for that texture.
    struct Growth {
        Growth() = default;
        Growth(const Growth&) = delete;
        Growth& operator=(const Growth&) = delete;
        ~Growth() { std::free(block); }
        char* block = nullptr;
        std::size_t bytes = 0;
        std::size_t resident = 0;  // bytes from the block's start written once
        int rows = 0;              // the page's height it is for
    } growth;
};

// The context last made current; null once its device is gone.
extern GlContext* currentContext;

// Whether a texture filter samples between texels (GL's linear filtering).
inline bool SamplesBetweenTexels(DWORD filter) { return filter != D3DTEXF_POINT && filter != D3DTEXF_NONE; }

inline void MakeCurrent(GlContext* context) {
    if (currentContext != context && context->alive) {
        SDL_GL_MakeCurrent(context->window, context->context);
        currentContext = context;
    }
}

inline void ColorOf(D3DCOLOR c, GLfloat out[4]) {
    out[0] = static_cast<GLfloat>((c >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<GLfloat>((c >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<GLfloat>(c & 0xFF) / 255.0f;
    out[3] = static_cast<GLfloat>((c >> 24) & 0xFF) / 255.0f;
}

// A picture on the device: a texture of its own, or a place in a page (GlTextures.cpp).
class GlTexture : public TextureCore {
public:
    // own: a texture of its own whatever the size.
    GlTexture(std::shared_ptr<GlContext> context, UINT width, UINT height, D3DFORMAT format, bool own = false);

    bool Paged() const { return _slot.page != nullptr; }
    GlPage* Page() const { return _slot.page; }
    // Texture coordinates of this picture in its page, held to the picture (a draw from a page is
    // clamped): beyond its border lie other pictures, which a draw of this one never shows.
    float PageU(float u) const {
        return (static_cast<float>(_slot.x) + ToPicture(u) * static_cast<float>(Width())) /
               static_cast<float>(_slot.page->packer.Width());
    }
    float PageV(float v) const {
        return (static_cast<float>(_slot.y) + ToPicture(v) * static_cast<float>(Height())) /
               static_cast<float>(_slot.page->packer.Height());
    }
    // A coordinate held to 0..1; not a number is 0.
    static float ToPicture(float c) { return c > 0.0f ? (c < 1.0f ? c : 1.0f) : 0.0f; }
    // Puts the pixels into the page if they have never been there.
    void EnsureInPage() {
        if (!_inPage) UploadToPage(nullptr);
    }
    // The picture's texture of its own, made when first asked for.
    GLuint OwnId();
    // Sampler settings last given to GL for the own texture.
    GLint applied[4] = {-1, -1, -1, -1};

protected:
    ~GlTexture() override;

    void OnPixelsChanged(const RECT& rect) override;
    void RestorePixels(std::vector<D3DCOLOR>& pixels) override;

private:
    void MakeOwnTexture();
    void Upload(const RECT& rect);
    // The changed part into the page (all of it with the border when null or at an edge); a
    // picture without alpha is opaque there. Pixels with alpha go straight from the picture.
    void UploadToPage(const RECT* changed);
    // The texels of rect (which may reach into the border, where the nearest edge texel goes),
    // opaque for a picture without alpha, into the bound page.
    void PutTexels(const RECT& rect);

    std::shared_ptr<GlContext> _context;
    GLuint _id = 0;
    PageSlot _slot;
    // The pixels have been put into the page.
    bool _inPage = false;
};

// Pictures of these sizes are on their way; when the last page will grow for them, the memory of
// its grown texture is set aside (GlTextures.cpp).
void ReservePages(GlContext& context, const std::vector<std::pair<UINT, UINT>>& sizes);

// Makes the memory of the growth set aside resident, up to the given bytes a call (MakeResident),
// and then, in a step of its own, grows the page into it; true once no growth waits. Where the
// kernel cannot, the growth is dropped (GlTextures.cpp).
bool PrepareGrowth(GlContext& context, std::size_t bytes);

// Gives the memory set aside for a growth back to the heap.
void DropGrowth(GlContext& context);

// The program for stage 0 (the texture's operations), with linear fog from the vertices: the fog
// colour as the secondary colour, the factor as the fog coordinate (1 none); 0 when it does not
// build (GlStageProgram.cpp).
GLuint BuildStageProgram(bool linear, DWORD colorOp, DWORD colorArg1, DWORD colorArg2, DWORD alphaOp, DWORD alphaArg1,
                         DWORD alphaArg2);
// Whether the context compiles GLSL 1.30 (noperspective varyings).
bool HasGlsl130();

}  // namespace gl
}  // namespace render_layer
