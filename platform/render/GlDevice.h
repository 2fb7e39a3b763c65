#pragma once
// The OpenGL device of the drawing layer; internal to platform/render/. Its members are defined by
// job: GlDevice.cpp (construction, the vertex queue and its draws, clears, presents, the back
// buffer, the driver's preparation) and GlDeviceState.cpp (the GL state of a batch's draw key).
//
// _applied holds what GL was last given from a draw key, so that a batch gives GL only what
// differs: code that changes that state elsewhere marks it invalid (or the depth mask stale).

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

#include "platform/render/GlBackend.h"

namespace render_layer {
namespace gl {

struct StageProgram {
    GLuint id = 0;
    GLint factor = -1;  // uniform location of the texture factor
};

struct QueuedVertex {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    std::uint32_t rgba = 0;  // bytes red, green, blue, alpha
    float u = 0.0f, v = 0.0f;
    // Fog in the vertex (programs): colour bytes red, green, blue and the factor (1 none);
    // else the screen depth that GL's fog takes.
    std::uint32_t fogRgba = 0;
    float fog = 0.0f;
};

class GlDevice : public DeviceCore {
public:
    GlDevice(std::shared_ptr<GlContext> context, const D3DPRESENT_PARAMETERS& parameters, const D3DCAPS8& caps);

    // Whether a back buffer of the parameters' size can be had on this window: the window's own
    // size always, another one through a framebuffer.
    bool CanHaveBackBuffer(const D3DPRESENT_PARAMETERS& parameters) const;

    HRESULT ReadBackBuffer(std::vector<D3DCOLOR>* pixels, UINT* width, UINT* height) override;

    // Lost for good once its window is gone: nothing is drawn into it any more.
    HRESULT TestCooperativeLevel() override { return IsWindowGone() ? D3DERR_DEVICELOST : D3D_OK; }

    bool PrepareDrawing(int kinds) override;
    bool PrepareTextureMemory(std::size_t bytes) override { return PrepareGrowth(*_context, bytes); }

protected:
    ~GlDevice() override;

    void BeforeStateChange(Change change) override {
        if (change == Change::Other) _viewProjectionValid = false;
    }

    bool FogInVertices() const override { return _programs && DeviceCore::FogInVertices(); }

    const void* TextureGroup(TextureCore* texture) const override {
        const GlTexture* gl = static_cast<const GlTexture*>(texture);
        return gl->Paged() && DrawsFromPage() ? static_cast<const void*>(gl->Page()) : texture;
    }

    TextureCore* NewTexture(UINT width, UINT height, D3DFORMAT format) override {
        return new GlTexture(_context, width, height, format);
    }

    void Reserve(const std::vector<std::pair<UINT, UINT>>& sizes) override { ReservePages(*_context, sizes); }

    TextureCore* WhiteTexture() override;

    HRESULT DoReset(const D3DPRESENT_PARAMETERS& parameters) override;

    void BackBufferSize(UINT* width, UINT* height) const override {
        int w = 0;
        int h = 0;
        TargetSize(w, h);
        *width = static_cast<UINT>(std::max(w, 0));
        *height = static_cast<UINT>(std::max(h, 0));
    }

    void DoClear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z) override;

    // Clears the whole depth buffer to the far value if a clear of it is still owed.
    void ClearPendingDepth();

    void DoPresent() override;

    // An offscreen swap never blocks: without a bound the driver queues every frame. Waits until
    // the frame presented FRAMES_IN_FLIGHT presents ago is finished, then fences this one.
    void BoundFramesInFlight();

    void DeleteFences();

    // The software rasteriser asks the X server for the window's size at the first use of its buffer
    // after a swap; a window another program destroyed leaves it a size read from nowhere, and its
    // threads then draw past the buffer. Right after each swap that use is made here, writing
    // nothing, so that the window's loss (the query's X error) is known before anything is drawn.
    void TakeInWindow();
    bool IsWindowGone() const;

    void Draw(D3DPRIMITIVETYPE type, UINT primitiveCount, const BYTE* data, UINT stride, UINT vertexCount) override;

    void Submit(const DrawKey& key) override;

private:
    // Whether the triangles of the indices from first on, on a texture of width x height texels,
    // sample every pixel at a texel's centre.
    bool OnTexelCentres(D3DPRIMITIVETYPE type, size_t first, float width, float height) const;

    // State last given to GL, to skip repeated calls.
    struct Applied {
        bool valid = false;
        D3DVIEWPORT8 viewport;
        int drawableHeight = -1;
        D3DXMATRIX projection;
        D3DXMATRIX view;
        float planes[MAX_USER_CLIP_PLANES][4] = {};
        DWORD planeMask = ~0u;
        bool scissor = false;
        GLint box[4] = {};
        DWORD renderStates[D3DRS_COUNT] = {};
        DWORD stage0[D3DTSS_COUNT] = {};
        GLuint texture = 0;
        bool textured = false;
        unsigned deletions = 0;
        bool depthTest = false;
    };

    // Whether the current stage states draw a paged picture from its page: clamped on both axes.
    bool DrawsFromPage() const {
        return StageStateValue(0, D3DTSS_ADDRESSU) == D3DTADDRESS_CLAMP &&
               StageStateValue(0, D3DTSS_ADDRESSV) == D3DTADDRESS_CLAMP;
    }

    int DrawableHeight() const {
        int w = 0;
        int h = 0;
        TargetSize(w, h);
        return h;
    }

    // The back buffer. The device draws into the window's own buffer while that has the size
    // asked for; another size (the logical picture on a larger window or full screen) is a
    // framebuffer of that size, stretched smoothly onto the whole window at every present.
    struct BackBuffer {
        GLuint framebuffer = 0;
        GLuint color = 0;
        GLuint depth = 0;
        int width = 0;
        int height = 0;
    };

    // The size asked for by the parameters; 0 takes the window's.
    void WantBackBuffer(const D3DPRESENT_PARAMETERS& parameters) {
        _wantedWidth = static_cast<int>(parameters.BackBufferWidth);
        _wantedHeight = static_cast<int>(parameters.BackBufferHeight);
    }

    // The size drawn at: the asked size, else the window's.
    void TargetSize(int& width, int& height) const;

    // Draws into the window's buffer or a framebuffer, as the window's present size asks; done
    // at every frame's start, so a window the desktop resizes is followed.
    void PrepareBackBuffer();

    void DeleteBackBuffer();

    // The framebuffer onto the window's back buffer, scaled with linear filtering.
    void StretchToWindow();

    // A window presents at once; full screen waits for the display unless asked not to.
    static int SwapIntervalOf(const D3DPRESENT_PARAMETERS& parameters) {
        return !parameters.Windowed && parameters.FullScreen_PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE ? 1
                                                                                                                    : 0;
    }

    void ApplySwapInterval();

    bool Changed(const DrawKey& key, std::initializer_list<DWORD> states) const {
        if (!_applied.valid) return true;
        for (DWORD s : states) {
            if (_applied.renderStates[s] != key.renderStates[s]) return true;
        }
        return false;
    }

    void ApplyState(const DrawKey& key);
    // The scissor box (x, y, width, height in window pixels) that keeps the pixels the enabled
    // planes keep, when every one of them is upright on the screen under the view and projection.
    bool ScissorOfPlanes(const DrawKey& key, DWORD planeMask, GLint box[4]) const;

    // The program of the batch's stage 0, or the fixed function under GL's own fog (and without GLSL).
    void UseStageProgram(const DrawKey& key);

    // Whether the batch draws through a program (else GL's fixed function, under GL's own fog).
    bool DrawsByProgram(const DrawKey& key) const {
        const DWORD* rs = key.renderStates;
        return _programs && !(rs[D3DRS_FOGENABLE] && rs[D3DRS_FOGTABLEMODE] != D3DFOG_NONE);
    }

    const StageProgram* StageProgramOf(const DrawKey& key);
    const StageProgram* StageProgramFor(const std::array<DWORD, 7>& key);
    std::map<std::array<DWORD, 7>, StageProgram>::iterator AddStageProgram(const std::array<DWORD, 7>& key);

    // View times projection, kept until a state change.
    const D3DXMATRIX& ViewProjection() {
        if (!_viewProjectionValid) {
            D3DXMatrixMultiply(&_viewProjection, &View(), &Projection());
            _viewProjectionValid = true;
        }
        return _viewProjection;
    }

    // One opaque white texel, made on first use; it leaves the texture bound.
    GLuint WhiteTexel();

    void ApplyStage0(const DrawKey& key);

    // One draw of the preparation: the blending, texture, addressing, filter and stage setup of
    // a kind the render device draws.
    struct PrepareDraw {
        DWORD destination = D3DBLEND_INVSRCALPHA;
        int texture = -1;  // of _prepareTextures; -1 none
        DWORD address = D3DTADDRESS_CLAMP;
        DWORD filter = D3DTEXF_LINEAR;
        bool mask = false;  // the vertex colour with the texture's alpha, as text draws
    };

    void PlanPreparation();
    void MakePreparationTexture(int texture);

    // One frame is drawn by the driver while the next is built. A second queued frame kept the
    // driver's binned triangles of three frames alive at once: about 2.5 MB more at the peak of
    // a tank whose fish all enter together.
    static constexpr unsigned FRAMES_IN_FLIGHT = 1;
    // A larger queue is drawn first, so that the queue and one draw's vertex copy stay within
    // about 2 MB; the queue grows to what the frames need.
    static constexpr size_t MAX_QUEUED_VERTICES = 1u << 16;
    static constexpr GLuint64 FENCE_TIMEOUT_NS = 1000000000ull;

    std::shared_ptr<GlContext> _context;
    int _swapInterval = 0;
    bool _hasSync = false;
    GLsync _fences[FRAMES_IN_FLIGHT] = {};
    unsigned _presents = 0;
    // The window was found gone after a swap.
    bool _windowGone = false;
    std::vector<QueuedVertex> _queue;
    std::vector<GLuint> _indices;
    // Batches whose every pixel samples a texel's centre are drawn with nearest sampling (the
    // mechanism "texel-centres").
    bool _texelCentres = true;
    // Every draw in the queue samples texels at their centres.
    bool _queueOnTexelCentres = true;
    // The preparation's draws, the next one (SIZE_MAX once all are done) and its pictures.
    std::vector<PrepareDraw> _prepareDraws;
    size_t _prepareNext = 0;
    IDirect3DTexture8* _prepareTextures[2] = {};
    // The whole depth buffer holds the far value 1.0 from a clear and nothing has written it since.
    bool _depthPristine = false;
    // A whole clear of the depth buffer to 1.0 not yet given to GL.
    bool _depthClearPending = false;
    // GL's depth write mask may differ from the applied states (after a clear).
    bool _depthMaskStale = true;
    Applied _applied;
    // Stage 0 programs by the stage's operations; GLSL 1.30 is there (else the fixed function).
    bool _programs = false;
    bool _canReleaseCompiler = false;
    bool _canStretch = false;
    bool _canDiscard = false;
    int _wantedWidth = 0;
    int _wantedHeight = 0;
    BackBuffer _backBuffer;
    std::map<std::array<DWORD, 7>, StageProgram> _stagePrograms;
    GLuint _usedProgram = 0;
    GLuint _whiteTexel = 0;
    // The white picture that draws without a texture take from its page (see WhiteTexture).
    static constexpr UINT WHITE_SIDE = 4;
    GlTexture* _white = nullptr;
    D3DXMATRIX _viewProjection;
    bool _viewProjectionValid = false;
};

}  // namespace gl
}  // namespace render_layer
