// The OpenGL device: vertices queued once through the world and texture transforms, drawn as one
// batch per draw key; clears, presents with at most FRAMES_IN_FLIGHT frames queued (an offscreen
// swap never blocks), and the back buffer, a framebuffer stretched onto the window when its size
// differs from the window's.
//
// Sections: construction and reset, the queue and its draws, clears and presents, the back
// buffer, the driver's preparation.

#include "platform/render/GlDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/render/DriverLeaks.h"
#include "platform/shell/Desktop.h"
#include "platform/shell/MechanismSwitch.h"

namespace render_layer {
namespace gl {

GlContext* currentContext = nullptr;

namespace {

// The context's major version; 2 where GL 2.1 does not know the query.
GLint MajorVersion() {
    GLint major = 2;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetError();
    return major;
}

// Whether the context has framebuffer objects with blits (GL 3.0, or the extension on 2.1).
bool HasFramebufferBlit() {
    return MajorVersion() >= 3 || SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object") == SDL_TRUE;
}

// Whether draws can be kept from the rasteriser (GL 3.0, or transform feedback's extension on 2.1).
bool HasRasterizerDiscard() {
    return MajorVersion() >= 3 || SDL_GL_ExtensionSupported("GL_EXT_transform_feedback") == SDL_TRUE;
}

// The size of the window's drawable.
void DrawableSize(SDL_Window* window, int& width, int& height) {
    width = 0;
    height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
}

// Whether the key's texture is sampled between texels.
bool Filtered(const DrawKey& key) {
    return SamplesBetweenTexels(key.stage0[D3DTSS_MINFILTER]) || SamplesBetweenTexels(key.stage0[D3DTSS_MAGFILTER]);
}

// Texel coordinates off a texel's centre by less than this sample that texel alone.
constexpr float TEXEL_CENTRE_TOLERANCE = 1.0f / 512.0f;

bool NearTexelCentre(float t) { return std::fabs(t - std::floor(t) - 0.5f) <= TEXEL_CENTRE_TOLERANCE; }

std::uint32_t Rgba(D3DCOLOR c) { return (c & 0xFF00FF00u) | ((c >> 16) & 0xFFu) | ((c & 0xFFu) << 16); }

}  // namespace

// ---- construction and reset

GlDevice::GlDevice(std::shared_ptr<GlContext> context, const D3DPRESENT_PARAMETERS& parameters, const D3DCAPS8& caps)
    : DeviceCore(parameters, caps), _context(std::move(context)) {
    _context->flush = [this] { SubmitBatch(); };
    _swapInterval = SwapIntervalOf(parameters);
    MakeCurrent(_context.get());
    ApplySwapInterval();
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_FOG_COORD_ARRAY);
    glFogi(GL_FOG_COORD_SRC, GL_FOG_COORD);
    glHint(GL_FOG_HINT, GL_NICEST);
    // Room up front: a queue grown past its room in the middle of a screen moves, and that
    // once cost the driver an 80 ms frame at a level's end.
    _queue.reserve(4 * 4096);
    _indices.reserve(6 * 4096);
    _hasSync = SDL_GL_ExtensionSupported("GL_ARB_sync") == SDL_TRUE;
    _programs = HasGlsl130() && std::getenv("MARIVEL_GL_FIXED_FUNCTION") == nullptr;
    _canReleaseCompiler = _programs && SDL_GL_ExtensionSupported("GL_ARB_ES2_compatibility") == SDL_TRUE;
    if (_programs) glEnableClientState(GL_SECONDARY_COLOR_ARRAY);
    _canStretch = HasFramebufferBlit();
    _canDiscard = HasRasterizerDiscard();
    _texelCentres = !MechanismOff(Mechanism::TEXEL_CENTRES);
    _queueOnTexelCentres = _texelCentres;
    WantBackBuffer(parameters);
    PrepareBackBuffer();
}

GlDevice::~GlDevice() {
    _context->flush = nullptr;
    _queue.clear();
    _indices.clear();
    for (IDirect3DTexture8* texture : _prepareTextures) {
        if (texture != nullptr) texture->Release();
    }
    if (_white != nullptr) _white->Release();
    // Textures bound here are released by the base; the context goes once nothing draws, and the
    // rasteriser's threads have finished with the window's buffer before it is given up.
    MakeCurrent(_context.get());
    glFinish();
    DeleteFences();
    DeleteBackBuffer();
    glUseProgram(0);
    if (_whiteTexel != 0) glDeleteTextures(1, &_whiteTexel);
    for (const auto& entry : _stagePrograms) {
        if (entry.second.id != 0) glDeleteProgram(entry.second.id);
    }
    if (currentContext == _context.get()) currentContext = nullptr;
    _context->alive = false;
    DriverLeakScope driver;
    SDL_GL_MakeCurrent(_context->window, nullptr);
    SDL_GL_DeleteContext(_context->context);
}

bool GlDevice::CanHaveBackBuffer(const D3DPRESENT_PARAMETERS& parameters) const {
    int w = 0;
    int h = 0;
    DrawableSize(_context->window, w, h);
    const bool own = (parameters.BackBufferWidth == 0 || parameters.BackBufferWidth == static_cast<UINT>(w)) &&
                     (parameters.BackBufferHeight == 0 || parameters.BackBufferHeight == static_cast<UINT>(h));
    return own || _canStretch;
}

HRESULT GlDevice::DoReset(const D3DPRESENT_PARAMETERS& parameters) {
    if (!CanHaveBackBuffer(parameters)) return D3DERR_NOTAVAILABLE;
    _swapInterval = SwapIntervalOf(parameters);
    ApplySwapInterval();
    _applied = Applied();
    WantBackBuffer(parameters);
    PrepareBackBuffer();
    return D3D_OK;
}

void GlDevice::ApplySwapInterval() {
    MakeCurrent(_context.get());
    SDL_GL_SetSwapInterval(_swapInterval);
}

// ---- the queue and its draws

TextureCore* GlDevice::WhiteTexture() {
    if (_white == nullptr) {
        _white = new GlTexture(_context, WHITE_SIDE, WHITE_SIDE, D3DFMT_A8R8G8B8);
        D3DLOCKED_RECT locked;
        if (_white->LockRect(0, &locked, nullptr, 0) == D3D_OK) {
            for (UINT row = 0; row < WHITE_SIDE; ++row) {
                D3DCOLOR* texels = reinterpret_cast<D3DCOLOR*>(static_cast<BYTE*>(locked.pBits) + row * locked.Pitch);
                std::fill(texels, texels + WHITE_SIDE, 0xFFFFFFFFu);
            }
            _white->UnlockRect(0);
        }
    }
    return _white;
}

void GlDevice::Draw(D3DPRIMITIVETYPE type, UINT primitiveCount, const BYTE* data, UINT stride, UINT vertexCount) {
    if (_queue.size() + vertexCount > MAX_QUEUED_VERTICES) SubmitAndReopen();
    const DWORD fvf = Fvf();
    const D3DXMATRIX& w = World();
    const bool texTransform = StageStateValue(0, D3DTSS_TEXTURETRANSFORMFLAGS) != D3DTTFF_DISABLE;
    const D3DXMATRIX& t = TextureTransform(0);
    // A picture in a page is drawn from there: its coordinates move into the page. A draw
    // without a texture in a textured batch samples the middle of the white picture.
    const bool white = StageTexture(0) == nullptr && BatchKey().texture != nullptr;
    GlTexture* drawn = static_cast<GlTexture*>(white ? _white : StageTexture(0));
    GlTexture* paged = nullptr;
    if (BatchKey().texture != nullptr && BatchKey().textureGroup != BatchKey().texture) {
        paged = drawn;
        MakeCurrent(_context.get());
        paged->EnsureInPage();
    } else if (BatchKey().texture != nullptr) {
        // A texture of its own is made with the pixels of now, not of when the batch is drawn.
        MakeCurrent(_context.get());
        drawn->OwnId();
    }
    const bool fog = RenderStateValue(D3DRS_FOGENABLE) && RenderStateValue(D3DRS_FOGTABLEMODE) != D3DFOG_NONE;
    const bool vertexFog = FogInVertices();
    const D3DXMATRIX* fogMatrix = fog ? &ViewProjection() : nullptr;
    const std::uint32_t fogRgba = fog && vertexFog ? Rgba(RenderStateValue(D3DRS_FOGCOLOR)) : 0u;
    // Vertices are queued once; indices make the primitives' triangles (or lines) of them.
    const GLuint base = static_cast<GLuint>(_queue.size());
    for (UINT i = 0; i < vertexCount; ++i) {
        const Vertex v = DecodeVertex(fvf, data + static_cast<size_t>(i) * stride);
        QueuedVertex q;
        q.x = v.x * w._11 + v.y * w._21 + v.z * w._31 + w._41;
        q.y = v.x * w._12 + v.y * w._22 + v.z * w._32 + w._42;
        q.z = v.x * w._13 + v.y * w._23 + v.z * w._33 + w._43;
        q.rgba = Rgba(v.color);
        if (white) {
            q.u = 0.5f;
            q.v = 0.5f;
        } else if (texTransform) {
            TransformUV(t, v.u, v.v, &q.u, &q.v);
        } else {
            q.u = v.u;
            q.v = v.v;
        }
        if (paged != nullptr) {
            q.u = paged->PageU(q.u);
            q.v = paged->PageV(q.v);
        }
        q.fogRgba = fogRgba;
        q.fog = 1.0f;
        if (fogMatrix != nullptr) {
            const D3DXMATRIX& m = *fogMatrix;
            const float cz = q.x * m._13 + q.y * m._23 + q.z * m._33 + m._43;
            const float cw = q.x * m._14 + q.y * m._24 + q.z * m._34 + m._44;
            const float depth = cw != 0.0f ? cz / cw : cz;
            q.fog = vertexFog ? LinearFogFactor(depth) : depth;
        }
        _queue.push_back(q);
    }
    // The indices are written in place: their count is known from the type.
    const size_t first = _indices.size();
    const UINT indexCount = type == D3DPT_LINESTRIP ? 2 * primitiveCount
                            : type == D3DPT_TRIANGLESTRIP || type == D3DPT_TRIANGLEFAN ? 3 * primitiveCount
                                                                                        : vertexCount;
    _indices.resize(first + indexCount);
    GLuint* index = _indices.data() + first;
    switch (type) {
        case D3DPT_POINTLIST:
        case D3DPT_LINELIST:
        case D3DPT_TRIANGLELIST:
            for (UINT i = 0; i < vertexCount; ++i) *index++ = base + i;
            break;
        case D3DPT_LINESTRIP:
            for (UINT i = 0; i < primitiveCount; ++i) {
                *index++ = base + i;
                *index++ = base + i + 1;
            }
            break;
        case D3DPT_TRIANGLESTRIP:
            for (UINT i = 0; i < primitiveCount; ++i) {
                // Odd triangles swap their first two vertices to keep the winding.
                *index++ = base + i + (i & 1);
                *index++ = base + i + 1 - (i & 1);
                *index++ = base + i + 2;
            }
            break;
        case D3DPT_TRIANGLEFAN:
            for (UINT i = 0; i < primitiveCount; ++i) {
                *index++ = base;
                *index++ = base + i + 1;
                *index++ = base + i + 2;
            }
            break;
    }
    // A draw without a picture samples the middle of the white one, whatever the filter.
    if (_queueOnTexelCentres && !white && BatchKey().texture != nullptr && Filtered(BatchKey())) {
        const bool inPage = paged != nullptr;
        _queueOnTexelCentres =
            OnTexelCentres(type, first, static_cast<float>(inPage ? paged->Page()->packer.Width() : drawn->Width()),
                           static_cast<float>(inPage ? paged->Page()->packer.Height() : drawn->Height()));
    }
}

bool GlDevice::OnTexelCentres(D3DPRIMITIVETYPE type, size_t first, float width, float height) const {
    if (type == D3DPT_POINTLIST || type == D3DPT_LINELIST || type == D3DPT_LINESTRIP) return false;
    const DrawKey& key = BatchKey();
    D3DXMATRIX m;
    D3DXMatrixMultiply(&m, &key.view, &key.projection);
    const D3DVIEWPORT8& vp = key.viewport;
    for (size_t at = first; at + 2 < _indices.size(); at += 3) {
        // Screen positions (pixel centres on integers) and texel positions (centres on halves).
        float sx[3], sy[3], tx[3], ty[3], w[3];
        for (int i = 0; i < 3; ++i) {
            const QueuedVertex& q = _queue[_indices[at + i]];
            w[i] = q.x * m._14 + q.y * m._24 + q.z * m._34 + m._44;
            if (!(w[i] > 0.0f)) return false;
            const float nx = (q.x * m._11 + q.y * m._21 + q.z * m._31 + m._41) / w[i];
            const float ny = (q.x * m._12 + q.y * m._22 + q.z * m._32 + m._42) / w[i];
            sx[i] = static_cast<float>(vp.X) + (nx + 1.0f) * 0.5f * static_cast<float>(vp.Width);
            sy[i] = static_cast<float>(vp.Y) + (1.0f - ny) * 0.5f * static_cast<float>(vp.Height);
            tx[i] = q.u * width;
            ty[i] = q.v * height;
        }
        // Without perspective the texel position is an affine map of the screen position.
        if (w[1] != w[0] || w[2] != w[0]) return false;
        const float ax = sx[1] - sx[0], ay = sy[1] - sy[0], bx = sx[2] - sx[0], by = sy[2] - sy[0];
        const float det = ax * by - ay * bx;
        if (det == 0.0f) continue;
        const float dxu = tx[1] - tx[0], dxv = tx[2] - tx[0], dyu = ty[1] - ty[0], dyv = ty[2] - ty[0];
        // The map's steps per pixel, rounded: one texel a pixel, turned by right angles at most.
        const float a11 = std::nearbyint((dxu * by - dxv * ay) / det);
        const float a12 = std::nearbyint((dxv * ax - dxu * bx) / det);
        const float a21 = std::nearbyint((dyu * by - dyv * ay) / det);
        const float a22 = std::nearbyint((dyv * ax - dyu * bx) / det);
        if (std::fabs(a11) + std::fabs(a12) != 1.0f || std::fabs(a21) + std::fabs(a22) != 1.0f ||
            std::fabs(a11 * a22 - a12 * a21) != 1.0f) {
            return false;
        }
        // The rounded map must be the map, and take pixel centres onto texel centres.
        const float bu = tx[0] - a11 * sx[0] - a12 * sy[0];
        const float bv = ty[0] - a21 * sx[0] - a22 * sy[0];
        if (!NearTexelCentre(bu) || !NearTexelCentre(bv)) return false;
        for (int i = 1; i < 3; ++i) {
            if (std::fabs(a11 * sx[i] + a12 * sy[i] + bu - tx[i]) > TEXEL_CENTRE_TOLERANCE ||
                std::fabs(a21 * sx[i] + a22 * sy[i] + bv - ty[i]) > TEXEL_CENTRE_TOLERANCE) {
                return false;
            }
        }
    }
    return true;
}

void GlDevice::Submit(const DrawKey& key) {
    if (_queue.empty()) return;
    MakeCurrent(_context.get());
    // Where every pixel samples a texel's centre, nearest sampling draws what linear filtering
    // would, at a fraction of a software rasteriser's work, on every batch however small: a
    // level's text and panels took the rasteriser about a millisecond a frame more filtered. Not
    // while the driver's preparation is under way: the filtered programs of the first screens are
    // made before their first picture, the nearest ones after it, and drawing with one before it
    // is made would wait for the driver's compiler.
    if (_queueOnTexelCentres && key.texture != nullptr && Filtered(key) && _prepareDraws.empty()) {
        DrawKey nearest = key;
        nearest.stage0[D3DTSS_MINFILTER] = D3DTEXF_POINT;
        nearest.stage0[D3DTSS_MAGFILTER] = D3DTEXF_POINT;
        ApplyState(nearest);
    } else {
        ApplyState(key);
    }
    const QueuedVertex* base = _queue.data();
    glVertexPointer(3, GL_FLOAT, sizeof(QueuedVertex), &base->x);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(QueuedVertex), &base->rgba);
    glTexCoordPointer(2, GL_FLOAT, sizeof(QueuedVertex), &base->u);
    glFogCoordPointer(GL_FLOAT, sizeof(QueuedVertex), &base->fog);
    if (_programs) glSecondaryColorPointer(3, GL_UNSIGNED_BYTE, sizeof(QueuedVertex), &base->fogRgba);
    const bool depthWrites = key.renderStates[D3DRS_ZENABLE] && key.renderStates[D3DRS_ZWRITEENABLE];
    if (_applied.depthTest || depthWrites) ClearPendingDepth();
    if (_depthMaskStale) {
        glDepthMask(depthWrites ? GL_TRUE : GL_FALSE);
        _depthMaskStale = false;
    }
    const GLenum mode =
        key.family == D3DPT_POINTLIST ? GL_POINTS : key.family == D3DPT_LINELIST ? GL_LINES : GL_TRIANGLES;
    // Left out of the rasteriser only around the draw: clears, blits and copies are not.
    const bool discard = !Rasterising() && _canDiscard;
    if (discard) glEnable(GL_RASTERIZER_DISCARD);
    glDrawRangeElements(mode, 0, static_cast<GLuint>(_queue.size() - 1), static_cast<GLsizei>(_indices.size()),
                        GL_UNSIGNED_INT, _indices.data());
    if (discard) glDisable(GL_RASTERIZER_DISCARD);
    if (depthWrites) _depthPristine = false;
    _queue.clear();
    _indices.clear();
    _queueOnTexelCentres = _texelCentres;
}

// ---- clears and presents

void GlDevice::DoClear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z) {
    MakeCurrent(_context.get());
    PrepareBackBuffer();
    const D3DVIEWPORT8& vp = Viewport();
    int drawableWidth = 0;
    int drawableHeight = 0;
    TargetSize(drawableWidth, drawableHeight);
    const bool whole = count == 0 && vp.X == 0 && vp.Y == 0 && vp.Width >= (DWORD)drawableWidth &&
                       vp.Height >= (DWORD)drawableHeight;
    GLbitfield bits = 0;
    if (flags & D3DCLEAR_TARGET) bits |= GL_COLOR_BUFFER_BIT;
    if (flags & D3DCLEAR_STENCIL) bits |= GL_STENCIL_BUFFER_BIT;
    if (flags & D3DCLEAR_ZBUFFER) {
        if (whole && z == 1.0f) {
            // Done once a draw tests or writes depth: 2D frames never touch the buffer.
            _depthClearPending = true;
            _depthPristine = true;
        } else {
            ClearPendingDepth();
            bits |= GL_DEPTH_BUFFER_BIT;
            if (z != 1.0f) _depthPristine = false;
        }
    }
    if (bits == 0) return;
    GLfloat c[4];
    ColorOf(color, c);
    glClearColor(c[0], c[1], c[2], c[3]);
    glClearDepth(z);
    glClearStencil(0);
    glDepthMask(GL_TRUE);
    glEnable(GL_SCISSOR_TEST);
    if (count == 0) {
        glScissor(static_cast<GLint>(vp.X), drawableHeight - static_cast<GLint>(vp.Y + vp.Height),
                  static_cast<GLsizei>(vp.Width), static_cast<GLsizei>(vp.Height));
        glClear(bits);
    }
    for (DWORD i = 0; i < count; ++i) {
        const D3DRECT& r = rects[i];
        // Only the part inside the viewport is cleared.
        const std::int32_t left = std::max<std::int32_t>(r.left, static_cast<std::int32_t>(vp.X));
        const std::int32_t top = std::max<std::int32_t>(r.top, static_cast<std::int32_t>(vp.Y));
        const std::int32_t right = std::min<std::int32_t>(r.right, static_cast<std::int32_t>(vp.X + vp.Width));
        const std::int32_t bottom =
            std::min<std::int32_t>(r.bottom, static_cast<std::int32_t>(vp.Y + vp.Height));
        if (left >= right || top >= bottom) continue;
        glScissor(left, drawableHeight - bottom, right - left, bottom - top);
        glClear(bits);
    }
    glDisable(GL_SCISSOR_TEST);
    _applied.scissor = false;
    _depthMaskStale = true;
}

void GlDevice::ClearPendingDepth() {
    if (!_depthClearPending) return;
    _depthClearPending = false;
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    // The whole buffer, whatever clip rectangle the scissor holds.
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_DEPTH_BUFFER_BIT);
    if (_applied.scissor) glEnable(GL_SCISSOR_TEST);
    _depthMaskStale = true;
}

void GlDevice::DoPresent() {
    if (IsWindowGone()) return;
    MakeCurrent(_context.get());
    if (_backBuffer.framebuffer != 0) StretchToWindow();
    SDL_GL_SwapWindow(_context->window);
    TakeInWindow();
    BoundFramesInFlight();
}

void GlDevice::TakeInWindow() {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glClear(GL_COLOR_BUFFER_BIT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (_backBuffer.framebuffer != 0) glBindFramebuffer(GL_FRAMEBUFFER, _backBuffer.framebuffer);
    _windowGone = _windowGone || Desktop::IsWindowLost();
}

bool GlDevice::IsWindowGone() const { return _windowGone || Desktop::IsWindowLost(); }

void GlDevice::BoundFramesInFlight() {
    GLsync& slot = _fences[_presents % FRAMES_IN_FLIGHT];
    ++_presents;
    if (!_hasSync) {
        if (_presents % FRAMES_IN_FLIGHT == 0) glFinish();
        return;
    }
    if (slot != nullptr) {
        glClientWaitSync(slot, GL_SYNC_FLUSH_COMMANDS_BIT, FENCE_TIMEOUT_NS);
        glDeleteSync(slot);
    }
    slot = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

void GlDevice::DeleteFences() {
    for (GLsync& fence : _fences) {
        if (fence != nullptr && _hasSync) glDeleteSync(fence);
        fence = nullptr;
    }
}

// ---- the back buffer

void GlDevice::TargetSize(int& width, int& height) const {
    int w = 0;
    int h = 0;
    DrawableSize(_context->window, w, h);
    width = _wantedWidth > 0 && _canStretch ? _wantedWidth : w;
    height = _wantedHeight > 0 && _canStretch ? _wantedHeight : h;
}

void GlDevice::PrepareBackBuffer() {
    int w = 0;
    int h = 0;
    DrawableSize(_context->window, w, h);
    int tw = 0;
    int th = 0;
    TargetSize(tw, th);
    const bool own = tw == w && th == h;
    if (own && _backBuffer.framebuffer == 0) return;
    if (!own && _backBuffer.framebuffer != 0 && _backBuffer.width == tw && _backBuffer.height == th) return;
    SubmitBatch();
    MakeCurrent(_context.get());
    DeleteBackBuffer();
    _applied.valid = false;
    _depthClearPending = false;
    _depthMaskStale = true;
    if (own || tw <= 0 || th <= 0) return;
    BackBuffer b;
    b.width = tw;
    b.height = th;
    glGenFramebuffers(1, &b.framebuffer);
    glGenRenderbuffers(1, &b.color);
    glGenRenderbuffers(1, &b.depth);
    glBindFramebuffer(GL_FRAMEBUFFER, b.framebuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, b.color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, tw, th);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, b.color);
    glBindRenderbuffer(GL_RENDERBUFFER, b.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, tw, th);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, b.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    _backBuffer = b;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        std::fprintf(stderr, "GL back buffer of %d x %d: framebuffer incomplete\n", tw, th);
        DeleteBackBuffer();
        return;
    }
    glDisable(GL_SCISSOR_TEST);
    _applied.scissor = false;
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlDevice::DeleteBackBuffer() {
    if (_backBuffer.framebuffer == 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &_backBuffer.framebuffer);
    glDeleteRenderbuffers(1, &_backBuffer.color);
    glDeleteRenderbuffers(1, &_backBuffer.depth);
    _backBuffer = BackBuffer();
}

void GlDevice::StretchToWindow() {
    int w = 0;
    int h = 0;
    DrawableSize(_context->window, w, h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _backBuffer.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    _applied.scissor = false;
    glBlitFramebuffer(0, 0, _backBuffer.width, _backBuffer.height, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, _backBuffer.framebuffer);
}

HRESULT GlDevice::ReadBackBuffer(std::vector<D3DCOLOR>* pixels, UINT* width, UINT* height) {
    if (pixels == nullptr || width == nullptr || height == nullptr) return D3DERR_INVALIDCALL;
    if (IsWindowGone()) return D3DERR_NOTAVAILABLE;
    SubmitBatch();
    MakeCurrent(_context.get());
    int w = 0;
    int h = 0;
    DrawableSize(_context->window, w, h);
    if (w <= 0 || h <= 0) return D3DERR_NOTAVAILABLE;
    // The picture as the window shows it: a back buffer of another size stretched onto it.
    if (_backBuffer.framebuffer != 0) {
        StretchToWindow();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    }
    std::vector<D3DCOLOR> bottomUp(static_cast<size_t>(w) * static_cast<size_t>(h));
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, bottomUp.data());
    if (_backBuffer.framebuffer != 0) glBindFramebuffer(GL_FRAMEBUFFER, _backBuffer.framebuffer);
    pixels->resize(bottomUp.size());
    for (int row = 0; row < h; ++row) {
        std::memcpy(&(*pixels)[static_cast<size_t>(row) * static_cast<size_t>(w)],
                    &bottomUp[static_cast<size_t>(h - 1 - row) * static_cast<size_t>(w)],
                    static_cast<size_t>(w) * 4);
    }
    *width = static_cast<UINT>(w);
    *height = static_cast<UINT>(h);
    return D3D_OK;
}

// ---- the driver's preparation

bool GlDevice::PrepareDrawing(int kinds) {
    if (_prepareNext == SIZE_MAX) return true;
    if (_prepareDraws.empty()) PlanPreparation();
    SavedState saved;
    SaveState(&saved);
    const bool pristine = _depthPristine;
    struct {
        float x, y, z;
        D3DCOLOR color;
        float u, v;
    } quad[4];
    const float corner[][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) quad[i] = {corner[i][0], corner[i][1], 0.0f, 0x80FFFFFF, corner[i][0], corner[i][1]};
    // One pixel in the corner of the screen's projection, as the 2D mode draws.
    D3DXMATRIX projection;
    D3DXMatrixOrthoOffCenterLH(&projection, 0, static_cast<float>(Viewport().Width), 0,
                               static_cast<float>(Viewport().Height), -1000, 1000);
    const D3DXMATRIX identity = [] {
        D3DXMATRIX m;
        D3DXMatrixIdentity(&m);
        return m;
    }();
    SetTransform(D3DTS_WORLD, &identity);
    SetTransform(D3DTS_VIEW, &identity);
    SetTransform(D3DTS_TEXTURE0, &identity);
    SetTransform(D3DTS_PROJECTION, &projection);
    SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    SetRenderState(D3DRS_FOGENABLE, FALSE);
    SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
    SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    BeginScene();
    // No draw here writes depth: the test stays off for every kind, as the 2D frames draw.
    _depthPristine = true;
    for (int made = 0; _prepareNext < _prepareDraws.size() && made < std::max(kinds, 1); ++made) {
        const PrepareDraw& draw = _prepareDraws[_prepareNext++];
        // A draw without a picture makes the one in a page too: the page then takes its pictures
        // in the same order, whichever kind comes first.
        MakePreparationTexture(draw.texture == 1 ? 1 : 0);
        SetRenderState(D3DRS_DESTBLEND, draw.destination);
        SetTexture(0, draw.texture < 0 ? nullptr : _prepareTextures[draw.texture]);
        SetTextureStageState(0, D3DTSS_ADDRESSU, draw.address);
        SetTextureStageState(0, D3DTSS_ADDRESSV, draw.address);
        SetTextureStageState(0, D3DTSS_MINFILTER, draw.filter);
        SetTextureStageState(0, D3DTSS_MAGFILTER, draw.filter);
        SetTextureStageState(0, D3DTSS_COLORARG1, draw.mask ? D3DTA_DIFFUSE : D3DTA_TEXTURE);
        DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(quad[0]));
        // Drawn now: the driver makes what it needs for this kind within this call.
        SubmitBatch();
    }
    EndScene();
    _depthPristine = pristine;
    RestoreState(&saved);
    if (_prepareNext < _prepareDraws.size()) {
        // Alone in its page (steps before the screens' first pictures), the picture in a page
        // goes: the page is empty again and packs the screens' pictures from its corner.
        const GlTexture* paged = static_cast<const GlTexture*>(_prepareTextures[0]);
        if (paged != nullptr && paged->Paged() && paged->Page()->live == 1) {
            _prepareTextures[0]->Release();
            _prepareTextures[0] = nullptr;
        }
        return false;
    }
    for (IDirect3DTexture8*& texture : _prepareTextures) {
        if (texture != nullptr) texture->Release();
        texture = nullptr;
    }
    _prepareDraws.clear();
    _prepareNext = SIZE_MAX;
    return true;
}

// A picture in a page (0: drawn wrapped from a copy of its own, its sides powers of two, as the
// game's tiles) or one of its own (1: as those larger than a page takes, sides not powers of two);
// small, the driver makes the same. Made when a draw first needs one.
void GlDevice::MakePreparationTexture(int texture) {
    if (_prepareTextures[texture] != nullptr) return;
    if (texture == 0) {
        CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &_prepareTextures[0]);
    } else {
        _prepareTextures[1] = new GlTexture(_context, 5, 5, D3DFMT_A8R8G8B8, true);
    }
}

void GlDevice::PlanPreparation() {
    // What the game's screens draw, those the first screens draw first: the load screen's and the
    // menu's first frame's (FIRST_SCREEN_KINDS: a picture in a page and one as a mask, filtered),
    // which the rest repeat; then the same at the nearest texel (batches on texel centres, once
    // all are made); then 2D frames (depth cleared to the far value and never written), blended
    // over or added; without a picture, then filtered and at the nearest texel: a picture or text
    // (its texture's alpha on the vertex colour), a picture of its own, a picture wrapped. Their
    // clip rectangles are upright: the scissor cuts them.
    PrepareDraw draw;
    const auto add = [this, &draw](int texture, bool mask) {
        draw.texture = texture;
        draw.mask = mask;
        _prepareDraws.push_back(draw);
    };
    for (const DWORD filter : {D3DTEXF_LINEAR, D3DTEXF_POINT}) {
        draw.filter = filter;
        add(0, false);
        add(0, true);
    }
    for (const DWORD destination : {D3DBLEND_INVSRCALPHA, D3DBLEND_ONE}) {
        draw.destination = destination;
        add(-1, false);
        for (const DWORD filter : {D3DTEXF_LINEAR, D3DTEXF_POINT}) {
            draw.filter = filter;
            add(0, false);
            add(0, true);
            add(1, false);
            draw.address = D3DTADDRESS_WRAP;
            add(0, false);
            draw.address = D3DTADDRESS_CLAMP;
        }
    }
    _prepareNext = 0;
}

}  // namespace gl
}  // namespace render_layer
