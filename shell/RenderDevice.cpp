/*
 * Wraps one Direct3D 8 device that shows a fixed logical picture, LOGICAL_WIDTH by LOGICAL_HEIGHT
 * units, in a 4:3 area between bars on screen. It also keeps world and texture matrix stacks,
 * folds a colour stack and a multiplicative alpha stack into the single vertex colour every quad
 * is drawn with, and binds textures and draws quads and particle vertex batches. A Direct3D object
 * comes through the constructor or UseDirect3D. CreateDevice then sets render states, the particle
 * buffer and the viewport. Each frame runs TestCooperativeLevel, BeginFrame, the draws and
 * EndFrame, with the colour and alpha stacks balanced at both frame ends. Many calls return early
 * when no device exists.
 */
#include "shell/RenderDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/Assert.h"
#include "core/Bool.h"
#include "core/HtmlLog.h"
#include "core/Int.h"
#include "shell/ParticleVertexBatch.h"

namespace Render {
// The single shared device of namespace Render, built by the default constructor.
RenderDevice device;
}

namespace {

// Byte size of one vertex, used as the stride of every draw and to size vertex buffers and their
// locks.
constexpr DWORD VERTEX_STRIDE = sizeof(Render::Vertex);

// Returns the identity by value because D3DXMatrixIdentity only fills a matrix through a pointer.
D3DXMATRIX Identity() {
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

// The alpha byte of a multiplier already checked to lie in 0..1.
int AlphaByte(float alpha) {
    // The negated test also sends NaN to 0. Values inside the range are truncated, so 0.5 gives
    // 127 and 1.0 gives 255.
    if (!(alpha >= 0.0f)) return 0;
    if (alpha > 1.0f) return 255;
    return (int)(255 * alpha);
}

}  // namespace

RenderDevice::RenderDevice() { Construct(); }

RenderDevice::RenderDevice(IDirect3D8* d3d) {
    _d3d = d3d;
    Construct();
}

// Release drops both the old device and the old Direct3D object before the new one is adopted. The
// stacks are emptied first because Construct pushes the bottom alpha entry again, and BeginFrame
// asserts exactly one entry.
void RenderDevice::UseDirect3D(IDirect3D8* d3d) {
    Release();
    _d3d = d3d;
    _worldMatrixStack.clear();
    _textureMatrixStack.clear();
    _alphaStack.clear();
    _colorStack.clear();
    _alphaUseStack.clear();
    _clipPlanesStack = std::stack<int, std::vector<int>>();
    _fsModes.clear();
    _presentParameters = D3DPRESENT_PARAMETERS();
    _screenMode = 1;
    _window = nullptr;
    _width = 0;
    _height = 0;
    _windowWidth = 0;
    _windowHeight = 0;
    _needPow2Textures = false;
    Construct();
}

// Without a Direct3D object the desktop mode stays zeroed and no modes are listed. The current
// colour starts as opaque white: its alpha byte 255 matches the bottom alpha entry 1.0, which
// PushAlpha and PopAlpha assert on.
void RenderDevice::Construct() {
    _desktopMode = D3DDISPLAYMODE();
    if (_d3d) _d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &_desktopMode);
    _worldMatrixStack.reserve(8);
    _textureMatrixStack.reserve(8);
    _currentMatrixStack = &_worldMatrixStack;
    _matrixMode = 0;
    _currentColor = 0xFFFFFFFF;
    _currentTexture = nullptr;
    _alphaStack.push_back(1.0f);
    _isIn2DMode = false;
    _nClipPlanes = 0;
    _isCreated = false;
    _useUtf8 = false;
    _fsModes.reserve(50);
    if (_d3d) ListFullScreenModes();
}

// ---------------------------------------------------------------------------------------------
// Creation, reset and display modes

void RenderDevice::ListFullScreenModes() {
    // Keeps only modes in the desktop's pixel format, one entry per size, holding the highest
    // refresh rate. For example, 800x600 at 60 and at 75 collapse to one entry at 75. The list is
    // then sorted by width and then height.
    const UINT count = _d3d ? _d3d->GetAdapterModeCount(D3DADAPTER_DEFAULT) : 0;
    for (UINT i = 0; i < count; ++i) {
        D3DDISPLAYMODE mode;
        if (_d3d->EnumAdapterModes(D3DADAPTER_DEFAULT, i, &mode) != D3D_OK) continue;
        if (mode.Format != _desktopMode.Format) continue;
        bool listed = false;
        for (D3DDISPLAYMODE& known : _fsModes) {
            if (known.Width == mode.Width && known.Height == mode.Height) {
                if (mode.RefreshRate > known.RefreshRate) known = mode;
                listed = true;
                break;
            }
        }
        if (!listed) _fsModes.push_back(mode);
    }
    Assert(!_fsModes.empty(), "not-fs-modes-empty");
    std::sort(_fsModes.begin(), _fsModes.end(), [](const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b) {
        if (a.Width != b.Width) return a.Width < b.Width;
        return a.Height < b.Height;
    });
}

// Picks a full-screen mode for a wanted size. If the desktop's aspect is not within tolerance of
// the wanted one, the desktop mode is used. Otherwise it tries the exact size, then the narrowest
// listed mode of close aspect that is wider than asked, then the largest listed mode.
D3DDISPLAYMODE RenderDevice::ChooseFullScreenMode(int width, int height) const {
    const float wanted = (float)width / (float)height;
    const float desktopAspect = (float)_desktopMode.Width / (float)_desktopMode.Height;
    // The negated comparison also routes NaN or infinite ratios, from a zero height or a zeroed
    // desktop mode, to the desktop mode.
    if (!(std::fabs(desktopAspect - wanted) <= ASPECT_TOLERANCE)) return _desktopMode;
    for (const D3DDISPLAYMODE& mode : _fsModes) {
        if (mode.Width == (UINT)width && mode.Height == (UINT)height) return mode;
    }
    // Because the list is sorted by width, the first match is the narrowest mode wider than asked.
    for (const D3DDISPLAYMODE& mode : _fsModes) {
        const float aspect = (float)mode.Width / (float)mode.Height;
        if (std::fabs(aspect - wanted) < ASPECT_TOLERANCE && mode.Width > (UINT)width) return mode;
    }
    // No listed mode at all: the desktop's own.
    if (_fsModes.empty()) return _desktopMode;
    // After sorting, the last entry has the greatest width, and the greatest height among that
    // width.
    return _fsModes.back();
}

Rect RenderDevice::GetFullScreenRect(int width, int height) const {
    const D3DDISPLAYMODE mode = ChooseFullScreenMode(width, height);
    return Rect(0, 0, (int)mode.Width, (int)mode.Height);
}

// Mode 0 is full screen and 1 is windowed; any other value leaves the previous parameters
// untouched. The back-buffer size comes from _width and _height, so callers store the size first.
// The format is the desktop's, with a 16-bit automatic depth buffer. Full screen presents
// immediately.
void RenderDevice::FillPresentParameters(int mode) {
    if (mode != 0 && mode != 1) return;
    _presentParameters = D3DPRESENT_PARAMETERS();
    _presentParameters.BackBufferWidth = (UINT)_width;
    _presentParameters.BackBufferHeight = (UINT)_height;
    _presentParameters.BackBufferFormat = _desktopMode.Format;
    _presentParameters.BackBufferCount = 0;
    _presentParameters.MultiSampleType = D3DMULTISAMPLE_NONE;
    _presentParameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    _presentParameters.hDeviceWindow = _window;
    _presentParameters.Windowed = mode == 1 ? TRUE : FALSE;
    _presentParameters.EnableAutoDepthStencil = TRUE;
    _presentParameters.AutoDepthStencilFormat = D3DFMT_D16;
    _presentParameters.Flags = 0;
    _presentParameters.FullScreen_RefreshRateInHz = 0;
    _presentParameters.FullScreen_PresentationInterval =
        mode == 0 ? D3DPRESENT_INTERVAL_IMMEDIATE : D3DPRESENT_INTERVAL_DEFAULT;
}

// Size and window are stored before FillPresentParameters reads them. On failure the error is
// reported, the device stays null and _isCreated stays false, so later calls skip their device
// work. On success Init, the particle vertex buffer and the picture viewport are set before
// _isCreated, which ResetLostDevice requires.
void RenderDevice::CreateDevice(HWND window, bool fullScreen, int width, int height) {
    _width = width;
    _height = height;
    _window = window;
    // A device left from an earlier attempt (its Init failed under a guard) goes first.
    if (_d3dDevice) {
        _d3dDevice->Release();
        _d3dDevice = nullptr;
    }
    _isCreated = false;
    if (fullScreen) {
        _screenMode = 0;
        FillPresentParameters(0);
    } else {
        _screenMode = 1;
        FillPresentParameters(1);
    }
    HRESULT result = D3DERR_NOTAVAILABLE;
    if (_d3d) {
        result = _d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, _window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                    &_presentParameters, &_d3dDevice);
    }
    if (result != D3D_OK) {
        // Cleared so that every null check elsewhere treats the device as absent after a failed
        // creation.
        _d3dDevice = nullptr;
        if (result == D3DERR_INVALIDCALL) {
            ReportError("CreateDevice returned D3DERR_INVALIDCALL");
        } else if (result == D3DERR_NOTAVAILABLE) {
            ReportError("CreateDevice returned D3DERR_NOTAVAILABLE");
        } else if (result == D3DERR_OUTOFVIDEOMEMORY) {
            ReportError("CreateDevice returned D3DERR_OUTOFVIDEOMEMORY");
        } else {
            ReportError("CreateDevice return code " + Int::ToString(result));
        }
        return;
    }
    Init();
    CreateParticleVertexBuffer();
    SetPictureViewport();
    _isCreated = true;
}

// Without a device this gives true; otherwise it gives the device object's own answer for the
// given kinds.
bool RenderDevice::PrepareDrawing(int kinds) {
    return _d3dDevice == NULL || _d3dDevice->PrepareDrawing(kinds);
}

bool RenderDevice::PrepareTextureMemory(std::size_t bytes) {
    return _d3dDevice == NULL || _d3dDevice->PrepareTextureMemory(bytes);
}

// Reads the caps, decides whether textures must have power-of-two sizes, and sets the fixed render
// states. Reset returns render states to their defaults, so every reset path calls this again.
void RenderDevice::Init() {
    Assert(_d3dDevice != NULL);
    if (_d3dDevice == NULL) return;
    D3DCAPS8 d3dCaps;
    Assert(_d3dDevice->GetDeviceCaps(&d3dCaps) == D3D_OK);
    Assert(d3dCaps.MaxUserClipPlanes >= MAX_CLIP_PLANES, "d-3-d-caps-max-user-clip-planes-from");
    const bool pow2 = (d3dCaps.TextureCaps & D3DPTEXTURECAPS_POW2) != 0;
    const bool conditional = (d3dCaps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL) != 0;
    HtmlLog::WriteLine("Textures pow2: " + Bool::ToString(pow2) + " conditional non-pow2: " +
                       Bool::ToString(conditional));
    // Power-of-two sizes are needed only when the device demands them and lacks conditional
    // non-power-of-two support.
    _needPow2Textures = pow2 && !conditional;
    // readForcePow2 is optional; when absent nothing is forced.
    const bool forcePow2 = readForcePow2 ? readForcePow2() : false;
    if (forcePow2 && !_needPow2Textures) {
        HtmlLog::WriteLine("Forcing pow2 by Storage");
        _needPow2Textures = true;
    }
    const int maxTextureWidth = (int)d3dCaps.MaxTextureWidth;
    const int maxTextureHeight = (int)d3dCaps.MaxTextureHeight;
    Assert(maxTextureWidth >= 1024 && maxTextureHeight >= 1024, "max-texture-width-from-1024-and-max");
    // No culling, so quads draw whatever their winding. No lighting, so vertex colours are used as
    // given. Depth is tested but never written, and alpha testing is on.
    Assert(_d3dDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE) == D3D_OK);
    Assert(_d3dDevice->SetRenderState(D3DRS_LIGHTING, FALSE) == D3D_OK);
    Assert(_d3dDevice->SetRenderState(D3DRS_ZENABLE, TRUE) == D3D_OK);
    Assert(_d3dDevice->SetRenderState(D3DRS_ZWRITEENABLE, FALSE) == D3D_OK);
    Assert(_d3dDevice->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE) == D3D_OK);
    Assert(_d3dDevice->SetRenderState(D3DRS_WRAP0, 0) == D3D_OK);
    Assert(_d3dDevice->SetRenderState(D3DRS_FOGENABLE, FALSE) == D3D_OK);
    float fogStart = 0.0f;
    float fogEnd = 1.0f;
    // These fog states take a float's bit pattern inside the DWORD, hence the reinterpreting read.
    Assert(_d3dDevice->SetRenderState(D3DRS_FOGSTART, *(DWORD*)&fogStart) == D3D_OK);
    Assert(_d3dDevice->SetRenderState(D3DRS_FOGEND, *(DWORD*)&fogEnd) == D3D_OK);
    Assert(_d3dDevice->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR) == D3D_OK);
    Assert(_d3dDevice->SetRenderState(D3DRS_FOGCOLOR, D3DCOLOR_XRGB(1, 47, 141)) == D3D_OK);
}

bool RenderDevice::TestCooperativeLevel() {
    // Without a device there is nothing to draw on: every frame is skipped.
    if (_d3dDevice == NULL) return true;
    const HRESULT result = _d3dDevice->TestCooperativeLevel();
    // A device that is lost and cannot yet be reset gives true, meaning the frame is skipped.
    if (result == D3DERR_DEVICELOST) return true;
    // Once the device can be reset it is rebuilt here, and the frame is drawn.
    if (result == D3DERR_DEVICENOTRESET) ResetLostDevice();
    return false;
}

// Leaves the view transform as it is.
void RenderDevice::SetIdentityTransforms() {
    const D3DXMATRIX identity = Identity();
    _d3dDevice->SetTransform(D3DTS_WORLD, &identity);
    _d3dDevice->SetTransform(D3DTS_PROJECTION, &identity);
    _d3dDevice->SetTransform(D3DTS_TEXTURE0, &identity);
}

// Only for a device that CreateDevice finished. It keeps the stored mode and size, and unlike
// Reset it does not set the viewport again.
void RenderDevice::ResetLostDevice() {
    if (!_isCreated || _d3dDevice == NULL) return;
    FillPresentParameters(_screenMode);
    _d3dDevice->Reset(&_presentParameters);
    Init();
    SetIdentityTransforms();
}

// The new size and mode are stored even without a device, so the picture-rectangle methods already
// use them. The viewport is set again because the picture rectangle depends on the size.
void RenderDevice::Reset(int mode, int width, int height) {
    _width = width;
    _height = height;
    _screenMode = mode;
    if (_d3dDevice == NULL) return;
    FillPresentParameters(mode);
    _d3dDevice->Reset(&_presentParameters);
    Init();
    SetIdentityTransforms();
    SetPictureViewport();
}

// Only the screen mode changes and the size is kept, so the viewport is not recomputed.
void RenderDevice::ResetMode(int mode) {
    _screenMode = mode;
    if (_d3dDevice == NULL) return;
    FillPresentParameters(mode);
    _d3dDevice->Reset(&_presentParameters);
    Init();
    SetIdentityTransforms();
}

// Both pointers are nulled, so a second call releases nothing. The current texture is forgotten as
// well.
void RenderDevice::Release() {
    if (_d3dDevice) _d3dDevice->Release();
    _d3dDevice = nullptr;
    if (_d3d) _d3d->Release();
    _d3d = nullptr;
    _isCreated = false;
    _currentTexture = nullptr;
}

// A window the player resizes or maximises shows the picture as full screen does: 4:3 between bars.
bool RenderDevice::IsScreenWider() const {
    // A zero or negative size counts as neither wider nor taller, so GetPictureRect then spans the
    // whole zero-sized buffer.
    if (_width <= 0 || _height <= 0) return false;
    const float aspect = (float)_width / (float)_height;
    return std::fabs(ASPECT_4_3 - aspect) >= ASPECT_TOLERANCE && aspect > ASPECT_4_3;
}

bool RenderDevice::IsScreenTaller() const {
    if (_width <= 0 || _height <= 0) return false;
    const float aspect = (float)_width / (float)_height;
    return std::fabs(ASPECT_4_3 - aspect) >= ASPECT_TOLERANCE && aspect < ASPECT_4_3;
}

// Gives the picture's rectangle in back-buffer pixels: full height and centred across on wider
// screens, full width and centred down on taller ones. For a taller 800x800 buffer: pictureHeight
// 600, y1 100, y2 700.
void RenderDevice::GetPictureRect(float& x1, float& x2, float& y1, float& y2) const {
    if (IsScreenWider()) {
        const float pictureWidth = (float)_height * ASPECT_4_3;
        x1 = ((float)_width - pictureWidth) * 0.5f;
        x2 = x1 + pictureWidth;
        y1 = 0.0f;
        y2 = (float)_height;
    } else if (IsScreenTaller()) {
        const float pictureHeight = (float)_width * 0.75f;
        y1 = ((float)_height - pictureHeight) * 0.5f;
        y2 = y1 + pictureHeight;
        x1 = 0.0f;
        x2 = (float)_width;
    } else {
        x1 = 0.0f;
        x2 = (float)_width;
        y1 = 0.0f;
        y2 = (float)_height;
    }
}

// Window client size in pixels, used only to scale the picture rectangle in GetWindowPictureRect.
void RenderDevice::SetWindowPixels(int width, int height) {
    _windowWidth = width;
    _windowHeight = height;
}

// Scales the back-buffer picture rectangle to window pixels. For a back buffer of 800x600 and a
// window of 1600x1200, sx is 2, so x 0..800 becomes 0..1600. If any size is unknown the rectangle
// stays in back-buffer pixels.
void RenderDevice::GetWindowPictureRect(float& x1, float& x2, float& y1, float& y2) const {
    GetPictureRect(x1, x2, y1, y2);
    if (_windowWidth <= 0 || _windowHeight <= 0 || _width <= 0 || _height <= 0) return;
    const float sx = (float)_windowWidth / (float)_width;
    const float sy = (float)_windowHeight / (float)_height;
    x1 *= sx;
    x2 *= sx;
    y1 *= sy;
    y2 *= sy;
}

// Places the 800 by 600 logical picture inside the whole screen, measured in the same units. When
// the screen counts as wider it spans aspect*600 units across, and c is the width of one bar. For
// aspect 1.6: c = (960-800)/2 = 80, so 80..880 out of 960.
void RenderDevice::GetScreenLogicalRect(float& x1, float& x2, float& y1, float& y2) const {
    const float aspect = (float)_width / (float)_height;
    x1 = 0.0f;
    x2 = (float)LOGICAL_WIDTH;
    y1 = 0.0f;
    y2 = (float)LOGICAL_HEIGHT;
    if (IsScreenWider()) {
        const float c = (aspect * 600 - 800) * 0.5f;
        x1 = c;
        x2 = c + 800;
    } else if (IsScreenTaller()) {
        const float d = (800 / aspect - 600) * 0.5f;
        y1 = d;
        y2 = d + 600;
    }
}

// Maps a logical rectangle onto back-buffer pixels inside the picture rectangle, truncating each
// value. A rectangle starting at half of LOGICAL_WIDTH starts at the picture's horizontal middle.
void RenderDevice::SetViewport(int x, int y, int width, int height) {
    float x1, x2, y1, y2;
    GetPictureRect(x1, x2, y1, y2);
    D3DVIEWPORT8 viewport;
    viewport.X = (DWORD)std::trunc((x2 - x1) * (float)x / LOGICAL_WIDTH + x1);
    viewport.Y = (DWORD)std::trunc((y2 - y1) * (float)y / LOGICAL_HEIGHT + y1);
    viewport.Width = (DWORD)std::trunc((x2 - x1) * (float)width / LOGICAL_WIDTH);
    viewport.Height = (DWORD)std::trunc((y2 - y1) * (float)height / LOGICAL_HEIGHT);
    viewport.MinZ = 0.0f;
    viewport.MaxZ = 1.0f;
    if (_d3dDevice) _d3dDevice->SetViewport(&viewport);
}

// The whole logical area, which is the picture between the bars.
void RenderDevice::SetPictureViewport() { SetViewport(0, 0, LOGICAL_WIDTH, LOGICAL_HEIGHT); }

// Covers the entire back buffer, bars included.
void RenderDevice::SetFullViewport() {
    D3DVIEWPORT8 viewport;
    viewport.X = 0;
    viewport.Y = 0;
    viewport.Width = (DWORD)_width;
    viewport.Height = (DWORD)_height;
    viewport.MinZ = 0.0f;
    viewport.MaxZ = 1.0f;
    if (_d3dDevice) _d3dDevice->SetViewport(&viewport);
}

// ---------------------------------------------------------------------------------------------
// Projection, modes and matrices

void RenderDevice::SetOrthoProjection(float width, float height, float zNear, float zFar) {
    // Maps 0..width and 0..height onto clip space, and zNear..zFar onto depth 0..1.
    D3DXMATRIX m;
    m._11 = 2 / width;
    m._22 = 2 / height;
    m._33 = 1 / (zFar - zNear);
    // x=0 gives -1-1/width and x=width gives 1-1/width, so everything moves half a logical unit
    // left. For y, 0 gives -1+1/height, so y grows upward and is shifted half a unit up.
    m._41 = -(width + 1) / width;
    m._42 = -(height - 1) / height;
    m._43 = zNear / (zNear - zFar);
    m._44 = 1;
    if (_d3dDevice) _d3dDevice->SetTransform(D3DTS_PROJECTION, &m);
}

// Projects in logical units with identity world and view. It must not be nested; Leave2DMode only
// clears the flag and restores no matrices.
void RenderDevice::Enter2DMode() {
    Assert(!_isIn2DMode);
    SetOrthoProjection((float)LOGICAL_WIDTH, (float)LOGICAL_HEIGHT, -1000, 1000);
    const D3DXMATRIX identity = Identity();
    if (_d3dDevice) {
        _d3dDevice->SetTransform(D3DTS_WORLD, &identity);
        _d3dDevice->SetTransform(D3DTS_VIEW, &identity);
    }
    _isIn2DMode = true;
}

void RenderDevice::Leave2DMode() {
    Assert(_isIn2DMode);
    _isIn2DMode = false;
}

// Mode 0 selects the world transform and stack, 1 the texture transform and stack. Any other value
// asserts, keeps the previous stack but still stores the mode, so ModeTransform then fails and the
// matrix calls do nothing.
void RenderDevice::SetMatrixMode(int mode) {
    if (mode == 0) {
        _currentMatrixStack = &_worldMatrixStack;
    } else if (mode == 1) {
        _currentMatrixStack = &_textureMatrixStack;
    } else {
        Assert(false);
    }
    _matrixMode = mode;
}

bool RenderDevice::ModeTransform(D3DTRANSFORMSTATETYPE* state) const {
    if (_matrixMode == 0) {
        *state = D3DTS_WORLD;
        return true;
    }
    if (_matrixMode == 1) {
        *state = D3DTS_TEXTURE0;
        return true;
    }
    Assert(false);
    return false;
}

// Translation accumulates in world mode. In texture mode it replaces the whole texture matrix,
// dropping earlier texture scaling. Because texture coordinates have two components
// (D3DTTFF_COUNT2), the offset sits in the third row, where the implied 1 after u and v picks it
// up.
void RenderDevice::MatrixTranslate(float x, float y, float z) {
    D3DTRANSFORMSTATETYPE state = D3DTS_WORLD;
    if (!ModeTransform(&state) || _d3dDevice == NULL) return;
    D3DXMATRIX m;
    if (_matrixMode == 0) {
        D3DXMatrixTranslation(&m, x, y, z);
        _d3dDevice->MultiplyTransform(state, &m);
    } else {
        D3DXMatrixIdentity(&m);
        m._31 = x;
        m._32 = y;
        _d3dDevice->SetTransform(state, &m);
    }
}

void RenderDevice::MatrixRotate(const float* axis, float angle) {
    D3DTRANSFORMSTATETYPE state = D3DTS_WORLD;
    if (!ModeTransform(&state) || _d3dDevice == NULL) return;
    const D3DXVECTOR3 v(axis[0], axis[1], axis[2]);
    D3DXMATRIX m;
    // The angle is in degrees and is converted to radians by the factor pi/180.
    D3DXMatrixRotationAxis(&m, &v, angle * 0.01745329f);
    _d3dDevice->MultiplyTransform(state, &m);
}

// World mode multiplies in a scaling. Texture mode replaces the texture matrix with the scale on
// its diagonal, carrying over the current texture translation from the third row.
void RenderDevice::MatrixScaleUniform(float s) {
    D3DTRANSFORMSTATETYPE state = D3DTS_WORLD;
    if (!ModeTransform(&state) || _d3dDevice == NULL) return;
    D3DXMATRIX m;
    if (_matrixMode == 0) {
        D3DXMatrixScaling(&m, s, s, s);
        _d3dDevice->MultiplyTransform(state, &m);
    } else {
        D3DXMATRIX current;
        _d3dDevice->GetTransform(state, &current);
        m._11 = m._22 = m._33 = m._44 = s;
        m._31 = current._31;
        m._32 = current._32;
        _d3dDevice->SetTransform(state, &m);
    }
}

// Unlike the uniform version, this always multiplies, in either mode.
void RenderDevice::MatrixScale(float x, float y, float z) {
    D3DTRANSFORMSTATETYPE state = D3DTS_WORLD;
    if (!ModeTransform(&state) || _d3dDevice == NULL) return;
    D3DXMATRIX m;
    D3DXMatrixScaling(&m, x, y, z);
    _d3dDevice->MultiplyTransform(state, &m);
}

void RenderDevice::PushMatrix() {
    // An invalid mode still pushes (the identity) so that the matching pop stays paired.
    D3DXMATRIX m = Identity();
    D3DTRANSFORMSTATETYPE state = D3DTS_WORLD;
    // Without a device or with an invalid mode, the identity is pushed.
    if (ModeTransform(&state) && _d3dDevice) _d3dDevice->GetTransform(state, &m);
    _currentMatrixStack->push_back(m);
}

// Restores into the transform of the mode current now, so a push and its pop must happen in the
// same matrix mode. Popping an empty stack asserts and changes nothing.
void RenderDevice::PopMatrix() {
    Assert(!_currentMatrixStack->empty(), "not-current-matrix-stack-empty");
    if (_currentMatrixStack->empty()) return;
    D3DTRANSFORMSTATETYPE state = D3DTS_WORLD;
    if (ModeTransform(&state) && _d3dDevice) _d3dDevice->SetTransform(state, &_currentMatrixStack->back());
    _currentMatrixStack->pop_back();
}

void RenderDevice::MatrixLoadIdentity() {
    D3DTRANSFORMSTATETYPE state = D3DTS_WORLD;
    if (!ModeTransform(&state) || _d3dDevice == NULL) return;
    const D3DXMATRIX identity = Identity();
    _d3dDevice->SetTransform(state, &identity);
}

// ---------------------------------------------------------------------------------------------
// Colour and alpha

void RenderDevice::PushColor(const Color& color) {
    // The colour's red, green and blue replace the current ones, while its alpha multiplies the
    // alpha stack through its fraction of 255. _alphaUseStack records whether an alpha entry was
    // pushed, so PopColor pops one only in that case. A colour with alpha 255 leaves the current
    // alpha as it is.
    bool alphaUsed = false;
    if (color.alpha != 255) {
        PushAlpha(color.alpha * 0.003921569f);
        alphaUsed = true;
    }
    _alphaUseStack.push_back(alphaUsed);
    // The saved value is the whole colour, alpha byte included.
    _colorStack.push_back(_currentColor);
    _currentColor = (_currentColor & 0xFF000000u) | ((D3DCOLOR)color.red << 16) | ((D3DCOLOR)color.green << 8) |
                    (D3DCOLOR)color.blue;
}

void RenderDevice::PopColor() {
    Assert(!_colorStack.empty(), "not-color-stack-empty");
    if (!_colorStack.empty()) {
        _currentColor = _colorStack.back();
        _colorStack.pop_back();
    }
    Assert(!_alphaUseStack.empty(), "not-alpha-use-stack-empty");
    if (!_alphaUseStack.empty()) {
        if (_alphaUseStack.back()) PopAlpha();
        _alphaUseStack.pop_back();
    }
}

void RenderDevice::PushAlpha(float multiplier) {
    Assert(0.0f <= multiplier && multiplier <= 1.0f, "0-0-upto-multiplier-and-multiplier-upto");
    Assert(!_alphaStack.empty(), "not-alpha-stack-empty");
    const float oldFloatAlpha = _alphaStack.empty() ? 1.0f : _alphaStack.back();
    Assert(0.0f <= oldFloatAlpha && oldFloatAlpha <= 1.0f);
    const int oldIntAlpha = (int)(_currentColor >> 24);
    Assert(0 <= oldIntAlpha && oldIntAlpha <= 255);
    // The alpha byte of the current colour must always equal AlphaByte of the stack's top; writing
    // _currentColor's alpha anywhere else makes this fail.
    Assert(oldIntAlpha == AlphaByte(oldFloatAlpha));
    float newFloatAlpha = oldFloatAlpha * multiplier;
    Assert(0.0f <= newFloatAlpha && newFloatAlpha <= 1.0f);
    // A multiplier outside 0..1 is reported above and kept within it here.
    if (!(newFloatAlpha >= 0.0f)) newFloatAlpha = 0.0f;
    if (newFloatAlpha > 1.0f) newFloatAlpha = 1.0f;
    _alphaStack.push_back(newFloatAlpha);
    const int newIntAlpha = AlphaByte(newFloatAlpha);
    Assert(0 <= newIntAlpha && newIntAlpha <= 255);
    _currentColor = (_currentColor & 0x00FFFFFFu) | ((D3DCOLOR)newIntAlpha << 24);
}

// Drops the top entry and writes the byte of the one below into the current colour. After the two
// pushes above, it goes from 63 back to 127.
void RenderDevice::PopAlpha() {
    Assert(!_alphaStack.empty(), "not-alpha-stack-empty");
    if (_alphaStack.empty()) return;
    const float oldFloatAlpha = _alphaStack.back();
    Assert(0.0f <= oldFloatAlpha && oldFloatAlpha <= 1.0f);
    const int oldIntAlpha = (int)(_currentColor >> 24);
    Assert(0 <= oldIntAlpha && oldIntAlpha <= 255);
    Assert(oldIntAlpha == AlphaByte(oldFloatAlpha));
    _alphaStack.pop_back();
    Assert(!_alphaStack.empty(), "not-alpha-stack-empty");
    if (_alphaStack.empty()) {
        // The bottom entry was popped: it comes back, so the stack stays usable.
        _alphaStack.push_back(1.0f);
    }
    const float newFloatAlpha = _alphaStack.back();
    Assert(0.0f <= newFloatAlpha && newFloatAlpha <= 1.0f);
    const int newIntAlpha = AlphaByte(newFloatAlpha);
    Assert(0 <= newIntAlpha && newIntAlpha <= 255);
    _currentColor = (_currentColor & 0x00FFFFFFu) | ((D3DCOLOR)newIntAlpha << 24);
}

// ---------------------------------------------------------------------------------------------
// Frame and states

void RenderDevice::SetRasterising(bool on) {
    // Forwarded to the device object unchanged.
    if (_d3dDevice != NULL) _d3dDevice->SetRasterising(on);
}

// At frame start only the bottom alpha entry may remain and no colour may be pushed. The target is
// cleared to opaque black and depth to 1.0.
void RenderDevice::BeginFrame() {
    Assert(_alphaStack.size() == 1);
    Assert(_colorStack.size() == 0, "color-stack-size-is-0");
    Assert(_alphaUseStack.size() == 0, "alpha-use-stack-size-is-0");
    if (_d3dDevice == NULL) return;
    _d3dDevice->Clear(0, NULL, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    _d3dDevice->BeginScene();
}

// Checks the same balance at frame end, then presents the whole back buffer.
void RenderDevice::EndFrame() {
    Assert(_alphaStack.size() == 1);
    Assert(_colorStack.size() == 0, "color-stack-size-is-0");
    Assert(_alphaUseStack.size() == 0, "alpha-use-stack-size-is-0");
    if (_d3dDevice == NULL) return;
    _d3dDevice->EndScene();
    _d3dDevice->Present(NULL, NULL, NULL, NULL);
}

// Modes 0 and 1 blend normally by source alpha; mode 2 adds the source, weighted by its alpha,
// onto the target. Other values leave the blend states unchanged. Blending itself is switched by
// EnableAlphaBlend.
void RenderDevice::SetBlendMode(int mode) {
    if (_d3dDevice == NULL) return;
    if (mode == 0 || mode == 1) {
        _d3dDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        _d3dDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    } else if (mode == 2) {
        _d3dDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        _d3dDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    }
}

void RenderDevice::EnableAlphaBlend(bool on) {
    if (_d3dDevice) _d3dDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, on ? TRUE : FALSE);
}

// Switching back on binds the texture last given to BindTexture or BindTextureAsMask again;
// switching off unbinds it but keeps it remembered.
void RenderDevice::EnableTexture(bool on) {
    if (_d3dDevice) _d3dDevice->SetTexture(0, on ? _currentTexture : NULL);
}

void RenderDevice::EnableFog(bool on) {
    if (_d3dDevice) _d3dDevice->SetRenderState(D3DRS_FOGENABLE, on ? TRUE : FALSE);
}

Color RenderDevice::GetFogColor() {
    DWORD dw = 0;
    // Without a device the word stays 0.
    if (_d3dDevice) Assert(_d3dDevice->GetRenderState(D3DRS_FOGCOLOR, &dw) == D3D_OK);
    return Color::FromWord(dw);
}

void RenderDevice::SetFogColor(const Color& color) {
    if (_d3dDevice == NULL) return;
    Assert(_d3dDevice->SetRenderState(D3DRS_FOGCOLOR, D3DCOLOR_ARGB(color.alpha, color.red, color.green, color.blue)) ==
           D3D_OK);
}

// ---------------------------------------------------------------------------------------------
// Textures

void RenderDevice::UploadTexture(IDirect3DTexture8** tex, int width, int height, bool alphaChannel,
                                 const D3DCOLOR* pixels) {
    *tex = nullptr;
    // *tex is nulled first, so the caller sees null on every early return. The pixels are
    // width*height 32-bit colours, rows packed without padding. The texture has one level in the
    // managed pool.
    if (_d3dDevice == NULL) return;
    // X8R8G8B8 ignores the pixels' alpha bytes.
    const D3DFORMAT texFormat = alphaChannel ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    Assert(_d3dDevice->CreateTexture(width, height, 1, 0, texFormat, D3DPOOL_MANAGED, tex) == D3D_OK);
    if (*tex == nullptr) return;
    D3DLOCKED_RECT locked;
    if ((*tex)->LockRect(0, &locked, NULL, 0) != D3D_OK) return;
    // Row by row: the locked pitch can be wider than a row of pixels.
    for (int row = 0; row < height; ++row) {
        // For example, width 100 with a pitch of 512 copies 400 bytes per row to offsets 0, 512,
        // 1024 and so on.
        std::memcpy(static_cast<BYTE*>(locked.pBits) + (size_t)row * (size_t)locked.Pitch,
                    pixels + (size_t)row * (size_t)width, (size_t)width * 4);
    }
    (*tex)->UnlockRect(0);
}

// Address mode 1 clamps and anything else wraps; linearFilter chooses linear or point filtering.
// Colour is modulated or added by the modulate flag, and alpha is always modulated. Two-component
// texture transforms are enabled, which is what makes the texture-mode matrix calls take effect.
void RenderDevice::BindTexture(IDirect3DTexture8* tex, int addressMode, int linearFilter, int modulate) {
    _currentTexture = tex;
    if (_d3dDevice == NULL) return;
    _d3dDevice->SetTexture(0, tex);
    const DWORD address = addressMode == 1 ? D3DTADDRESS_CLAMP : D3DTADDRESS_WRAP;
    _d3dDevice->SetTextureStageState(0, D3DTSS_ADDRESSU, address);
    _d3dDevice->SetTextureStageState(0, D3DTSS_ADDRESSV, address);
    const DWORD filter = linearFilter != 0 ? D3DTEXF_LINEAR : D3DTEXF_POINT;
    _d3dDevice->SetTextureStageState(0, D3DTSS_MAGFILTER, filter);
    _d3dDevice->SetTextureStageState(0, D3DTSS_MINFILTER, filter);
    _d3dDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    _d3dDevice->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
    _d3dDevice->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    _d3dDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    _d3dDevice->SetTextureStageState(0, D3DTSS_COLOROP, modulate != 0 ? D3DTOP_MODULATE : D3DTOP_ADD);
}

// Colour comes from the vertex diffuse only, while alpha is modulated by the texture. The address
// mode stays whatever was set last.
void RenderDevice::BindTextureAsMask(IDirect3DTexture8* tex, int linearFilter) {
    _currentTexture = tex;
    if (_d3dDevice == NULL) return;
    _d3dDevice->SetTexture(0, tex);
    const DWORD filter = linearFilter != 0 ? D3DTEXF_LINEAR : D3DTEXF_POINT;
    _d3dDevice->SetTextureStageState(0, D3DTSS_MAGFILTER, filter);
    _d3dDevice->SetTextureStageState(0, D3DTSS_MINFILTER, filter);
    _d3dDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    _d3dDevice->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
    _d3dDevice->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    _d3dDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
}

// Clears the current texture only when it is this one, comparing pointer values, and nulls the
// caller's pointer.
void RenderDevice::ReleaseTexture(IDirect3DTexture8*& tex) {
    if (tex) tex->Release();
    if (_currentTexture == tex) _currentTexture = nullptr;
    tex = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Primitives

void RenderDevice::DrawQuad(float x1, float y1, float x2, float y2, const float uv[4][2]) {
    // Every corner takes the current colour, folded from the colour and alpha stacks, and depth 0.
    // uv lists the corners in the same strip order as the vertices.
    if (_d3dDevice == NULL) return;
    // Strip order: bottom-left, bottom-right, top-left, top-right.
    const Render::Vertex v[4] = {
        {x1, y1, 0.0f, _currentColor, uv[0][0], uv[0][1]},
        {x2, y1, 0.0f, _currentColor, uv[1][0], uv[1][1]},
        {x1, y2, 0.0f, _currentColor, uv[2][0], uv[2][1]},
        {x2, y2, 0.0f, _currentColor, uv[3][0], uv[3][1]},
    };
    _d3dDevice->SetVertexShader(Render::VERTEX_FVF);
    // Four strip vertices make two triangles.
    _d3dDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, VERTEX_STRIDE);
}

void RenderDevice::DrawRect(int x, int y, int width, int height) {
    // The whole texture: u runs 0 to 1 from x to x+width, v runs 0 to 1 from y to y+height.
    static const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    DrawQuad((float)x, (float)y, (float)(x + width), (float)(y + height), uv);
}

void RenderDevice::DrawRect(const Rect& rect) { DrawRect(rect.x, rect.y, rect.width, rect.height); }

void RenderDevice::DrawRectUV(const Rect& rect, float uLeft, float uRight, float vBottom, float vTop) {
    const float uv[4][2] = {{uLeft, vBottom}, {uRight, vBottom}, {uLeft, vTop}, {uRight, vTop}};
    DrawQuad((float)rect.x, (float)rect.y, (float)(rect.x + rect.width), (float)(rect.y + rect.height), uv);
}

void RenderDevice::DrawRectRotated(const Rect& rect, int rotation) {
    DrawRectUVRotated(rect, 0.0f, 1.0f, 0.0f, 1.0f, rotation);
}

// Rotation counts quarter turns from 0 to 3; other values draw nothing. Each table row gives the
// strip's corners the texture corners of that turn. For turns 1 and 3 the quad's width and height
// swap: a 100x50 rect with rotation 1 draws 50 wide and 100 tall from the same x and y.
void RenderDevice::DrawRectUVRotated(const Rect& rect, float L, float R, float B, float T, int rotation) {
    if (rotation < 0 || rotation > 3) return;
    const float table[4][4][2] = {
        {{L, B}, {R, B}, {L, T}, {R, T}},
        {{R, B}, {R, T}, {L, B}, {L, T}},
        {{R, T}, {L, T}, {R, B}, {L, B}},
        {{L, T}, {L, B}, {R, T}, {R, B}},
    };
    const bool turned = rotation == 1 || rotation == 3;
    const int width = turned ? rect.height : rect.width;
    const int height = turned ? rect.width : rect.height;
    DrawQuad((float)rect.x, (float)rect.y, (float)(rect.x + width), (float)(rect.y + height), table[rotation]);
}

// ---------------------------------------------------------------------------------------------
// Vertex batches

void RenderDevice::CreateVertexBuffer(IDirect3DVertexBuffer8** buffer, int count) {
    *buffer = nullptr;
    // The buffer holds count vertices; it stays null without a device or for a count of zero or
    // less.
    if (_d3dDevice == NULL || count <= 0) return;
    _d3dDevice->CreateVertexBuffer((UINT)count * VERTEX_STRIDE, 0, Render::VERTEX_FVF, D3DPOOL_MANAGED, buffer);
}

void RenderDevice::FillVertexBuffer(ParticleVertexBatch& batch) {
    // Never copy more vertices than the array holds.
    Assert(0 <= batch.vertexCount && batch.vertexCount <= (int)batch.vertices.size());
    if (batch.buffer == nullptr || batch.vertexCount <= 0 || batch.vertexCount > (int)batch.vertices.size()) return;
    BYTE* data = nullptr;
    if (batch.buffer->Lock(0, (UINT)batch.vertexCount * VERTEX_STRIDE, &data, 0) != D3D_OK) return;
    // Copies only the first vertexCount vertices of the batch into the vertex buffer.
    std::memcpy(data, batch.vertices.data(), (size_t)batch.vertexCount * VERTEX_STRIDE);
    batch.buffer->Unlock();
}

void RenderDevice::DrawVertexBuffer(ParticleVertexBatch& batch) {
    if (_d3dDevice == NULL) return;
    _d3dDevice->SetVertexShader(Render::VERTEX_FVF);
    _d3dDevice->SetStreamSource(0, batch.buffer, VERTEX_STRIDE);
    // Draws vertexCount/3 triangles from the buffer FillVertexBuffer filled; leftover vertices are
    // skipped, so 10 vertices draw 3 triangles. A negative count draws none.
    _d3dDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, (UINT)std::max(batch.vertexCount, 0) / 3);
}

// Draws straight from the batch's vertex array instead of its buffer. It leaves depth testing on
// with LESSEQUAL after it returns.
void RenderDevice::DrawVertexBatchStrip(ParticleVertexBatch& batch) {
    if (_d3dDevice == NULL) return;
    _d3dDevice->SetRenderState(D3DRS_ZENABLE, TRUE);
    _d3dDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    _d3dDevice->SetVertexShader(Render::VERTEX_FVF);
    // Never read more vertices than the array holds.
    Assert(batch.stripTriangleCount + 2 <= (int)batch.vertices.size());
    // A strip of n triangles reads n+2 vertices, so 4 triangles need at least 6.
    if (batch.stripTriangleCount <= 0 || batch.stripTriangleCount + 2 > (int)batch.vertices.size()) return;
    _d3dDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, (UINT)batch.stripTriangleCount, batch.vertices.data(),
                                VERTEX_STRIDE);
}
