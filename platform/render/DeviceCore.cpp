/*
 * Gives the Direct3D 8 shaped interfaces their shared behaviour. Textures keep their pixels in
 * memory, vertex buffers are byte vectors, and the device checks each call, keeps the render,
 * stage, transform, viewport and clip-plane state, and logs calls when a call log is attached.
 * Each setter that really changes something calls StateChanged, which marks the batch key dirty.
 * DrawVertices rebuilds the key only when it is dirty and submits the open batch only when the new
 * key differs, then passes the vertices to Draw. Clear, Present, Reset, EndScene and
 * SetRasterising submit the open batch first, so queued draws land before them. Textures, vertex
 * buffers and the device are reference counted: the device holds one reference per set stage
 * texture and one for the stream source.
 */
#include "platform/render/DeviceCore.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace render_layer {

namespace {

// Formats with %g for log text, at six significant digits: 0.5 gives "0.5" and 1234567 gives
// "1.23457e+06".
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

// Always eight upper-case digits after 0x: 0x142 gives "0x00000142". Those ten characters and the
// terminator fit the 16 bytes.
std::string Hex(DWORD value) {
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08X", value);
    return text;
}

// A format must have XYZ and may add only DIFFUSE and TEX1. 0x142 passes, 0x040 fails (no XYZ),
// and 0x142 | 0x010 fails (an unknown bit).
bool IsValidFvf(DWORD fvf) {
    return (fvf & D3DFVF_XYZ) != 0 && (fvf & ~(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1)) == 0;
}

}  // namespace

// Three position floats take 12 bytes, the colour word 4 and the two texture floats 8, so 0x142
// gives 24. The 0 returned for a rejected format is what SetVertexShader and DrawVertices test
// for.
UINT VertexSize(DWORD fvf) {
    if (!IsValidFvf(fvf)) return 0;
    UINT size = 12;
    if (fvf & D3DFVF_DIFFUSE) size += 4;
    if (fvf & D3DFVF_TEX1) size += 8;
    return size;
}

// Vertices used by n primitives: 4 triangles need 12 in a list and 6 in a strip or fan. An unknown
// type gives 0, which DrawVertices rejects.
UINT VertexCount(D3DPRIMITIVETYPE type, UINT n) {
    switch (type) {
        case D3DPT_POINTLIST: return n;
        case D3DPT_LINELIST: return 2 * n;
        case D3DPT_LINESTRIP: return n + 1;
        case D3DPT_TRIANGLELIST: return 3 * n;
        case D3DPT_TRIANGLESTRIP:
        case D3DPT_TRIANGLEFAN: return n + 2;
    }
    return 0;
}

// Names for the call log. A state not listed prints as its number.
std::string RenderStateName(DWORD state) {
    switch (state) {
        case D3DRS_ZENABLE: return "ZENABLE";
        case D3DRS_FILLMODE: return "FILLMODE";
        case D3DRS_SHADEMODE: return "SHADEMODE";
        case D3DRS_ZWRITEENABLE: return "ZWRITEENABLE";
        case D3DRS_ALPHATESTENABLE: return "ALPHATESTENABLE";
        case D3DRS_SRCBLEND: return "SRCBLEND";
        case D3DRS_DESTBLEND: return "DESTBLEND";
        case D3DRS_CULLMODE: return "CULLMODE";
        case D3DRS_ZFUNC: return "ZFUNC";
        case D3DRS_ALPHAREF: return "ALPHAREF";
        case D3DRS_ALPHAFUNC: return "ALPHAFUNC";
        case D3DRS_DITHERENABLE: return "DITHERENABLE";
        case D3DRS_ALPHABLENDENABLE: return "ALPHABLENDENABLE";
        case D3DRS_FOGENABLE: return "FOGENABLE";
        case D3DRS_SPECULARENABLE: return "SPECULARENABLE";
        case D3DRS_FOGCOLOR: return "FOGCOLOR";
        case D3DRS_FOGTABLEMODE: return "FOGTABLEMODE";
        case D3DRS_FOGSTART: return "FOGSTART";
        case D3DRS_FOGEND: return "FOGEND";
        case D3DRS_FOGDENSITY: return "FOGDENSITY";
        case D3DRS_TEXTUREFACTOR: return "TEXTUREFACTOR";
        case D3DRS_WRAP0: return "WRAP0";
        case D3DRS_CLIPPING: return "CLIPPING";
        case D3DRS_LIGHTING: return "LIGHTING";
        case D3DRS_AMBIENT: return "AMBIENT";
        case D3DRS_FOGVERTEXMODE: return "FOGVERTEXMODE";
        case D3DRS_COLORVERTEX: return "COLORVERTEX";
        case D3DRS_CLIPPLANEENABLE: return "CLIPPLANEENABLE";
        case D3DRS_BLENDOP: return "BLENDOP";
    }
    return std::to_string(state);
}

std::string StageStateName(DWORD type) {
    switch (type) {
        case D3DTSS_COLOROP: return "COLOROP";
        case D3DTSS_COLORARG1: return "COLORARG1";
        case D3DTSS_COLORARG2: return "COLORARG2";
        case D3DTSS_ALPHAOP: return "ALPHAOP";
        case D3DTSS_ALPHAARG1: return "ALPHAARG1";
        case D3DTSS_ALPHAARG2: return "ALPHAARG2";
        case D3DTSS_TEXCOORDINDEX: return "TEXCOORDINDEX";
        case D3DTSS_ADDRESSU: return "ADDRESSU";
        case D3DTSS_ADDRESSV: return "ADDRESSV";
        case D3DTSS_BORDERCOLOR: return "BORDERCOLOR";
        case D3DTSS_MAGFILTER: return "MAGFILTER";
        case D3DTSS_MINFILTER: return "MINFILTER";
        case D3DTSS_MIPFILTER: return "MIPFILTER";
        case D3DTSS_TEXTURETRANSFORMFLAGS: return "TEXTURETRANSFORMFLAGS";
    }
    return std::to_string(type);
}

// The texture transforms print with their stage, so 17 gives "TEXTURE1". Any other value prints as
// its number.
std::string TransformName(DWORD state) {
    if (state == D3DTS_WORLD) return "WORLD";
    if (state == D3DTS_VIEW) return "VIEW";
    if (state == D3DTS_PROJECTION) return "PROJECTION";
    if (state >= D3DTS_TEXTURE0 && state < D3DTS_TEXTURE0 + D3D_TEXTURE_STAGES) {
        return "TEXTURE" + std::to_string(state - D3DTS_TEXTURE0);
    }
    return std::to_string(state);
}

// ---------------------------------------------------------------------------------------------

TextureCore::TextureCore(UINT width, UINT height, D3DFORMAT format, UINT pitchWords)
    : _width(width), _height(height), _pitchWords(std::max(pitchWords, width)), _format(format),
      _pixels(static_cast<size_t>(_pitchWords) * height, 0) {}

ULONG TextureCore::AddRef() { return static_cast<ULONG>(++_references); }

// The object is deleted when the count reaches zero, so the caller must not touch it after that. A
// count driven below zero reports 0 instead of wrapping the unsigned result.
ULONG TextureCore::Release() {
    const int left = --_references;
    if (left == 0) delete this;
    return static_cast<ULONG>(left < 0 ? 0 : left);
}

// Only level 0 exists. The pool is always reported as managed, because CreateTexture ignores the
// pool it was asked for.
HRESULT TextureCore::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
    if (level != 0 || desc == nullptr) return D3DERR_INVALIDCALL;
    desc->Format = _format;
    desc->Pool = D3DPOOL_MANAGED;
    desc->Width = _width;
    desc->Height = _height;
    return D3D_OK;
}

// One lock at a time. The rectangle must be non-empty and lie inside the texture: on a 64x32
// texture {0,0,64,32} passes, while {10,0,10,5} (empty) and {0,0,65,32} fail.
HRESULT TextureCore::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
    if (level != 0 || locked == nullptr || _locked) return D3DERR_INVALIDCALL;
    RECT whole;
    whole.right = static_cast<std::int32_t>(_width);
    whole.bottom = static_cast<std::int32_t>(_height);
    const RECT r = rect ? *rect : whole;
    if (r.left < 0 || r.top < 0 || r.left >= r.right || r.top >= r.bottom || r.right > whole.right ||
        r.bottom > whole.bottom) {
        return D3DERR_INVALIDCALL;
    }
    // DropPixels freed the memory. The buffer is refilled with zeros and handed to RestorePixels
    // before it is locked again, so the caller sees the pixels again rather than an empty vector.
    if (_pixelsDropped) {
        _pixels.assign(static_cast<size_t>(_pitchWords) * _height, 0);
        RestorePixels(_pixels);
        _pixelsDropped = false;
    }
    _locked = true;
    // The flag and the rectangle are kept for UnlockRect.
    _lockReadOnly = (flags & D3DLOCK_READONLY) != 0;
    _lockedRect = r;
    // The pitch is _pitchWords * 4 bytes, and the constructor keeps _pitchWords at least the
    // width. A 100-wide texture with 128 words per row gives a 512-byte pitch, and pBits points at
    // the rectangle's first texel, so rows must be stepped by the pitch.
    locked->Pitch = static_cast<std::int32_t>(_pitchWords * 4);
    locked->pBits = &_pixels[static_cast<size_t>(r.top) * _pitchWords + static_cast<size_t>(r.left)];
    return D3D_OK;
}

// Swapping with an empty vector releases the memory itself, which clear would keep. The next
// LockRect restores the pixels.
void TextureCore::DropPixels() {
    std::vector<D3DCOLOR>().swap(_pixels);
    _pixelsDropped = true;
}

// Only a writing lock passes its rectangle to OnPixelsChanged, so a read-only lock sends nothing
// back to the device.
HRESULT TextureCore::UnlockRect(UINT level) {
    if (level != 0 || !_locked) return D3DERR_INVALIDCALL;
    _locked = false;
    if (!_lockReadOnly) OnPixelsChanged(_lockedRect);
    return D3D_OK;
}

// ---------------------------------------------------------------------------------------------

VertexBufferCore::VertexBufferCore(UINT length, DWORD fvf) : _fvf(fvf), _data(length, 0) {}

ULONG VertexBufferCore::AddRef() { return static_cast<ULONG>(++_references); }

ULONG VertexBufferCore::Release() {
    const int left = --_references;
    if (left == 0) delete this;
    return static_cast<ULONG>(left < 0 ? 0 : left);
}

// Flags are ignored. An offset equal to the length is allowed and locks nothing. The subtraction
// cannot wrap, because the offset was already checked. With a 96-byte buffer, offset 48 and size
// 48 pass, while size 49 fails.
HRESULT VertexBufferCore::Lock(UINT offset, UINT size, BYTE** data, DWORD flags) {
    (void)flags;
    if (data == nullptr || _locked || offset > _data.size()) return D3DERR_INVALIDCALL;
    if (size != 0 && size > _data.size() - offset) return D3DERR_INVALIDCALL;
    _locked = true;
    *data = _data.data() + offset;
    return D3D_OK;
}

HRESULT VertexBufferCore::Unlock() {
    if (!_locked) return D3DERR_INVALIDCALL;
    _locked = false;
    return D3D_OK;
}

// ---------------------------------------------------------------------------------------------

DeviceCore::DeviceCore(const D3DPRESENT_PARAMETERS& parameters, const D3DCAPS8& caps)
    : _parameters(parameters), _caps(caps) {
    SetDefaultStates();
}

// Drops the references the device holds on stage textures and the stream source. Textures held
// elsewhere live on.
DeviceCore::~DeviceCore() {
    for (TextureCore*& texture : _textures) {
        if (texture) texture->Release();
        texture = nullptr;
    }
    if (_stream) _stream->Release();
    _stream = nullptr;
}

ULONG DeviceCore::AddRef() { return static_cast<ULONG>(++_references); }

ULONG DeviceCore::Release() {
    const int left = --_references;
    if (left == 0) delete this;
    return static_cast<ULONG>(left < 0 ? 0 : left);
}

// Everything starts at zero before the defaults are written. Depth testing is on only when the
// parameters ask for an automatic depth buffer. Stage 0 modulates its texture with the current
// colour and takes the texture's alpha, and the other stages are disabled. The viewport covers the
// whole back buffer. Both the constructor and Reset call this.
void DeviceCore::SetDefaultStates() {
    std::fill(std::begin(_renderStates), std::end(_renderStates), 0u);
    _renderStates[D3DRS_ZENABLE] = _parameters.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    _renderStates[D3DRS_FILLMODE] = 3;
    _renderStates[D3DRS_SHADEMODE] = 2;
    _renderStates[D3DRS_ZWRITEENABLE] = TRUE;
    _renderStates[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    _renderStates[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    _renderStates[D3DRS_CULLMODE] = D3DCULL_CCW;
    _renderStates[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    _renderStates[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    _renderStates[D3DRS_DITHERENABLE] = FALSE;
    // Float-valued render states hold the float's bits in their DWORD. memcpy copies the bits
    // without breaking aliasing rules, so FOGEND and FOGDENSITY read back as 1.0.
    const float one = 1.0f;
    std::memcpy(&_renderStates[D3DRS_FOGEND], &one, 4);
    std::memcpy(&_renderStates[D3DRS_FOGDENSITY], &one, 4);
    _renderStates[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    _renderStates[D3DRS_CLIPPING] = TRUE;
    _renderStates[D3DRS_LIGHTING] = TRUE;
    _renderStates[D3DRS_COLORVERTEX] = TRUE;
    _renderStates[D3DRS_BLENDOP] = 1;
    for (DWORD stage = 0; stage < D3D_TEXTURE_STAGES; ++stage) {
        DWORD* s = _stageStates[stage];
        std::fill(s, s + D3DTSS_COUNT, 0u);
        s[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        s[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        s[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        s[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        s[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        s[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        s[D3DTSS_TEXCOORDINDEX] = stage;
        s[D3DTSS_ADDRESSU] = D3DTADDRESS_WRAP;
        s[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
        s[D3DTSS_MAGFILTER] = D3DTEXF_POINT;
        s[D3DTSS_MINFILTER] = D3DTEXF_POINT;
        s[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
        s[D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_DISABLE;
        D3DXMatrixIdentity(&_textureTransforms[stage]);
    }
    D3DXMatrixIdentity(&_world);
    D3DXMatrixIdentity(&_view);
    D3DXMatrixIdentity(&_projection);
    std::memset(_clipPlanes, 0, sizeof(_clipPlanes));
    UINT width = 0;
    UINT height = 0;
    BackBufferSize(&width, &height);
    _viewport = D3DVIEWPORT8();
    _viewport.Width = width;
    _viewport.Height = height;
}

void DeviceCore::BackBufferSize(UINT* width, UINT* height) const {
    *width = _parameters.BackBufferWidth;
    *height = _parameters.BackBufferHeight;
}

// Appends only when a call log is attached. Callers test Logging() first, so no text is built when
// nobody records it.
void DeviceCore::Log(const std::string& text) {
    if (_callLog) _callLog->push_back(text);
}

HRESULT DeviceCore::GetDeviceCaps(D3DCAPS8* caps) {
    if (caps == nullptr) return D3DERR_INVALIDCALL;
    *caps = _caps;
    return D3D_OK;
}

// The queued batch is submitted and the change reported before DoReset, so nothing queued is drawn
// under the new parameters. On failure the old parameters and state stay. On success the device
// drops its stage-texture and stream references and goes back to default states, so the caller
// must set them all again. The textures themselves survive as long as others hold them.
HRESULT DeviceCore::Reset(D3DPRESENT_PARAMETERS* parameters) {
    if (parameters == nullptr) return D3DERR_INVALIDCALL;
    if (Logging()) {
        Log("Reset(" + std::to_string(parameters->BackBufferWidth) + "x" +
            std::to_string(parameters->BackBufferHeight) + ", windowed " + std::to_string(parameters->Windowed) +
            ")");
    }
    SubmitBatch();
    StateChanged(Change::Other);
    const HRESULT result = DoReset(*parameters);
    if (result != D3D_OK) return result;
    _parameters = *parameters;
    for (TextureCore*& texture : _textures) {
        if (texture) texture->Release();
        texture = nullptr;
    }
    if (_stream) _stream->Release();
    _stream = nullptr;
    _fvf = 0;
    _inScene = false;
    SetDefaultStates();
    return D3D_OK;
}

// The rectangles, window and region are ignored. The call is refused inside a scene. The open
// batch is submitted before DoPresent, so the last draws reach the back buffer that is shown.
HRESULT DeviceCore::Present(const RECT* source, const RECT* dest, HWND override, const void* dirty) {
    (void)source;
    (void)dest;
    (void)override;
    (void)dirty;
    if (Logging()) Log("Present");
    if (_inScene) return D3DERR_INVALIDCALL;
    SubmitBatch();
    DoPresent();
    return D3D_OK;
}

// A count and a rectangle array must come together: count 2 with null rectangles, or a rectangle
// array with count 0, is refused. Submitting first keeps earlier draws under the clear. The
// reported change makes the next draw start a new batch. The stencil value is ignored.
HRESULT DeviceCore::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                          DWORD stencil) {
    (void)stencil;
    if (Logging()) Log("Clear(" + std::to_string(flags) + ", " + Hex(color) + ", " + Number(z) + ")");
    if ((count != 0) != (rects != nullptr)) return D3DERR_INVALIDCALL;
    SubmitBatch();
    StateChanged(Change::Other);
    DoClear(count, rects, flags, color, z);
    return D3D_OK;
}

// Scenes do not nest: a second BeginScene fails until EndScene.
HRESULT DeviceCore::BeginScene() {
    if (Logging()) Log("BeginScene");
    if (_inScene) return D3DERR_INVALIDCALL;
    _inScene = true;
    return D3D_OK;
}

// Submitting here means everything drawn in the scene is handed on before the scene closes.
HRESULT DeviceCore::EndScene() {
    if (Logging()) Log("EndScene");
    if (!_inScene) return D3DERR_INVALIDCALL;
    SubmitBatch();
    _inScene = false;
    return D3D_OK;
}

// Only Change::Other marks the batch key dirty in StateChanged. World and texture transforms get
// their own kinds because DrawKey does not hold them. View and projection are in the key, so they
// count as Other.
DeviceCore::Change DeviceCore::ChangeOf(D3DTRANSFORMSTATETYPE state) {
    if (state == D3DTS_WORLD) return Change::World;
    if (state >= D3DTS_TEXTURE0 && state < D3DTS_TEXTURE0 + D3D_TEXTURE_STAGES) return Change::TextureTransform;
    return Change::Other;
}

// Null for any other state, which makes the set, get and multiply calls fail with
// D3DERR_INVALIDCALL.
D3DXMATRIX* DeviceCore::TransformSlot(D3DTRANSFORMSTATETYPE state) {
    if (state == D3DTS_WORLD) return &_world;
    if (state == D3DTS_VIEW) return &_view;
    if (state == D3DTS_PROJECTION) return &_projection;
    if (state >= D3DTS_TEXTURE0 && state < D3DTS_TEXTURE0 + D3D_TEXTURE_STAGES) {
        return &_textureTransforms[state - D3DTS_TEXTURE0];
    }
    return nullptr;
}

// An identical matrix changes nothing and reports nothing. When the matrix differs, StateChanged
// runs before the slot is written, so BeforeStateChange still sees the old value.
HRESULT DeviceCore::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    D3DXMATRIX* slot = TransformSlot(state);
    if (slot == nullptr || matrix == nullptr) return D3DERR_INVALIDCALL;
    if (Logging()) Log("SetTransform(" + TransformName(state) + ")");
    if (*slot != D3DXMATRIX(*matrix)) {
        StateChanged(ChangeOf(state));
        *slot = *matrix;
    }
    return D3D_OK;
}

HRESULT DeviceCore::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
    D3DXMATRIX* slot = TransformSlot(state);
    if (slot == nullptr || matrix == nullptr) return D3DERR_INVALIDCALL;
    *matrix = *slot;
    return D3D_OK;
}

// Always reports a change, even for an identity matrix. D3DXMatrixMultiply(out, a, b) computes a *
// b, so the slot becomes M * current. With row vectors this applies M before the old transform.
HRESULT DeviceCore::MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    D3DXMATRIX* slot = TransformSlot(state);
    if (slot == nullptr || matrix == nullptr) return D3DERR_INVALIDCALL;
    if (Logging()) Log("MultiplyTransform(" + TransformName(state) + ")");
    StateChanged(ChangeOf(state));
    const D3DXMATRIX m(*matrix);
    D3DXMatrixMultiply(slot, &m, slot);
    return D3D_OK;
}

// The viewport must be non-empty, lie inside the back buffer and keep 0 <= MinZ <= MaxZ <= 1. The
// sums are taken in 64 bits so a huge X cannot wrap. On a 640x480 back buffer, X 600 with width 40
// passes and width 41 fails. The negated test also refuses NaN depths.
HRESULT DeviceCore::SetViewport(const D3DVIEWPORT8* viewport) {
    if (viewport == nullptr) return D3DERR_INVALIDCALL;
    if (Logging()) {
        Log("SetViewport(" + std::to_string(viewport->X) + ", " + std::to_string(viewport->Y) + ", " +
            std::to_string(viewport->Width) + ", " + std::to_string(viewport->Height) + ")");
    }
    UINT width = 0;
    UINT height = 0;
    BackBufferSize(&width, &height);
    if (viewport->Width == 0 || viewport->Height == 0 ||
        static_cast<unsigned long long>(viewport->X) + viewport->Width > width ||
        static_cast<unsigned long long>(viewport->Y) + viewport->Height > height ||
        !(viewport->MinZ >= 0.0f && viewport->MinZ <= viewport->MaxZ && viewport->MaxZ <= 1.0f)) {
        return D3DERR_INVALIDCALL;
    }
    StateChanged(Change::Other);
    _viewport = *viewport;
    return D3D_OK;
}

HRESULT DeviceCore::GetViewport(D3DVIEWPORT8* viewport) {
    if (viewport == nullptr) return D3DERR_INVALIDCALL;
    *viewport = _viewport;
    return D3D_OK;
}

// The call is logged before it is checked, so refused calls also appear in the log. Indices 0 to 5
// are accepted.
HRESULT DeviceCore::SetClipPlane(DWORD index, const float* plane) {
    if (Logging()) {
        Log("SetClipPlane(" + std::to_string(index) +
            (plane ? ", " + Number(plane[0]) + ", " + Number(plane[1]) + ", " + Number(plane[2]) + ", " +
                         Number(plane[3])
                   : std::string()) +
            ")");
    }
    if (plane == nullptr || index >= MAX_USER_CLIP_PLANES) return D3DERR_INVALIDCALL;
    StateChanged(Change::Other);
    std::memcpy(_clipPlanes[index], plane, sizeof(_clipPlanes[index]));
    return D3D_OK;
}

HRESULT DeviceCore::GetClipPlane(DWORD index, float* plane) {
    if (plane == nullptr || index >= MAX_USER_CLIP_PLANES) return D3DERR_INVALIDCALL;
    std::memcpy(plane, _clipPlanes[index], sizeof(_clipPlanes[index]));
    return D3D_OK;
}

// States 0 to 255 are stored. Setting a value the state already has reports no change and keeps
// the open batch.
HRESULT DeviceCore::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    if (Logging()) Log("SetRenderState(" + RenderStateName(state) + ", " + std::to_string(value) + ")");
    if (state >= D3DRS_COUNT) return D3DERR_INVALIDCALL;
    if (_renderStates[state] != value) {
        StateChanged(Change::Other);
        _renderStates[state] = value;
    }
    return D3D_OK;
}

HRESULT DeviceCore::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    if (state >= D3DRS_COUNT || value == nullptr) return D3DERR_INVALIDCALL;
    *value = _renderStates[state];
    return D3D_OK;
}

HRESULT DeviceCore::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    if (Logging()) {
        Log("SetTextureStageState(" + std::to_string(stage) + ", " + StageStateName(type) + ", " +
            std::to_string(value) + ")");
    }
    if (stage >= D3D_TEXTURE_STAGES || type >= D3DTSS_COUNT) return D3DERR_INVALIDCALL;
    if (_stageStates[stage][type] != value) {
        StateChanged(Change::Other);
        _stageStates[stage][type] = value;
    }
    return D3D_OK;
}

HRESULT DeviceCore::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
    if (stage >= D3D_TEXTURE_STAGES || type >= D3DTSS_COUNT || value == nullptr) return D3DERR_INVALIDCALL;
    *value = _stageStates[stage][type];
    return D3D_OK;
}

// Only this layer's own textures are accepted: a texture of another implementation fails the
// dynamic_cast. Setting the texture a stage already has is a no-op.
HRESULT DeviceCore::SetTexture(DWORD stage, IDirect3DTexture8* texture) {
    if (Logging()) Log("SetTexture(" + std::to_string(stage) + (texture ? ", texture)" : ", null)"));
    if (stage >= D3D_TEXTURE_STAGES) return D3DERR_INVALIDCALL;
    TextureCore* core = nullptr;
    if (texture) {
        core = dynamic_cast<TextureCore*>(texture);
        if (core == nullptr) return D3DERR_INVALIDCALL;
    }
    if (_textures[stage] == core) return D3D_OK;
    // Read before StateChanged clears the flag. It is true when stage 0's texture changes and the
    // key was clean, or nothing but stage-0 textures had changed since. DrawVertices then may keep
    // the batch if the new texture shares its group.
    const bool onlyTexture = stage == 0 && (!_keyDirty || _onlyTextureChanged);
    StateChanged(Change::Other);
    _onlyTextureChanged = onlyTexture;
    // The device keeps exactly one reference per non-null stage texture, taken here and dropped
    // when the stage changes, on Reset or in the destructor.
    if (core) core->AddRef();
    if (_textures[stage]) _textures[stage]->Release();
    _textures[stage] = core;
    return D3D_OK;
}

// The returned texture carries a new reference that the caller must Release. A stage without a
// texture gives null.
HRESULT DeviceCore::GetTexture(DWORD stage, IDirect3DTexture8** texture) {
    if (stage >= D3D_TEXTURE_STAGES || texture == nullptr) return D3DERR_INVALIDCALL;
    *texture = _textures[stage];
    if (*texture) (*texture)->AddRef();
    return D3D_OK;
}

// Rows are packed: the pitch equals the width.
TextureCore* DeviceCore::NewTexture(UINT width, UINT height, D3DFORMAT format) {
    return new TextureCore(width, height, format, width);
}

// Usage and pool are ignored. Width and height must be nonzero and within the caps, levels 0 or 1,
// format A8R8G8B8 or X8R8G8B8. When the caps demand powers of two without the conditional
// exemption, 256x128 passes but 100x64 fails, because 100 & 99 is 96, not 0. A null from
// NewTexture becomes D3DERR_OUTOFVIDEOMEMORY.
HRESULT DeviceCore::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                  D3DPOOL pool, IDirect3DTexture8** texture) {
    (void)usage;
    (void)pool;
    if (Logging()) {
        Log("CreateTexture(" + std::to_string(width) + ", " + std::to_string(height) + ", " +
            std::to_string(format) + ")");
    }
    if (texture == nullptr) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (width == 0 || height == 0 || levels > 1 || width > _caps.MaxTextureWidth ||
        height > _caps.MaxTextureHeight || (format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8)) {
        return D3DERR_INVALIDCALL;
    }
    if ((_caps.TextureCaps & D3DPTEXTURECAPS_POW2) && !(_caps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL) &&
        ((width & (width - 1)) != 0 || (height & (height - 1)) != 0)) {
        return D3DERR_INVALIDCALL;
    }
    TextureCore* created = NewTexture(width, height, format);
    if (created == nullptr) return D3DERR_OUTOFVIDEOMEMORY;
    *texture = created;
    return D3D_OK;
}

// The format is stored but not checked here, and usage and pool are ignored. Only a zero length is
// refused, and the bytes start at zero.
HRESULT DeviceCore::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                       IDirect3DVertexBuffer8** buffer) {
    (void)usage;
    (void)pool;
    if (Logging()) Log("CreateVertexBuffer(" + std::to_string(length) + ", " + Hex(fvf) + ")");
    if (buffer == nullptr) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    if (length == 0) return D3DERR_INVALIDCALL;
    *buffer = new VertexBufferCore(length, fvf);
    return D3D_OK;
}

// Formats are checked through VertexSize, so only XYZ with optional DIFFUSE and TEX1 are taken.
// Setting the same format again reports no change.
HRESULT DeviceCore::SetVertexShader(DWORD fvf) {
    if (Logging()) Log("SetVertexShader(" + Hex(fvf) + ")");
    if (VertexSize(fvf) == 0) return D3DERR_INVALIDCALL;
    if (_fvf != fvf) {
        StateChanged(Change::Other);
        _fvf = fvf;
    }
    return D3D_OK;
}

// Only stream 0 exists. Null unbinds the stream. The stride is not checked here: DrawPrimitive
// refuses a zero stride. The new buffer is referenced before the old one is released, so rebinding
// the same buffer never frees it.
HRESULT DeviceCore::SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) {
    if (Logging()) Log("SetStreamSource(" + std::to_string(stream) + ", " + std::to_string(stride) + ")");
    if (stream != 0) return D3DERR_INVALIDCALL;
    VertexBufferCore* core = nullptr;
    if (buffer) {
        core = dynamic_cast<VertexBufferCore*>(buffer);
        if (core == nullptr) return D3DERR_INVALIDCALL;
        core->AddRef();
    }
    if (_stream) _stream->Release();
    _stream = core;
    _streamStride = stride;
    return D3D_OK;
}

// Both draw calls meet here. available is how many whole vertices the data holds, and the stride
// may be wider than a vertex but not narrower.
HRESULT DeviceCore::DrawVertices(D3DPRIMITIVETYPE type, UINT primitiveCount, const BYTE* data, UINT stride,
                                 UINT available) {
    const UINT vertexSize = VertexSize(_fvf);
    const UINT count = VertexCount(type, primitiveCount);
    if (vertexSize == 0 || count == 0 || data == nullptr || stride < vertexSize) return D3DERR_INVALIDCALL;
    if (available < count) return D3DERR_INVALIDCALL;
    // Primitives are grouped by family (points; line lists and strips; triangle lists, strips and
    // fans), so one batch can hold, say, a strip and a list drawn under the same state.
    const D3DPRIMITIVETYPE family =
        type == D3DPT_POINTLIST ? D3DPT_POINTLIST
                                : type == D3DPT_LINELIST || type == D3DPT_LINESTRIP ? D3DPT_LINELIST : D3DPT_TRIANGLELIST;
    // Fast path: when only stage 0's texture changed and it is in the open batch's texture group,
    // the key is taken as unchanged without rebuilding it.
    if (_batchOpen && _keyDirty && _onlyTextureChanged && family == _batchKey.family && JoinsBatchGroup()) {
        _keyDirty = false;
    }
    // A dirty key is rebuilt but submits only if it really differs. A state set and then set back
    // keeps the open batch.
    if (!_batchOpen || _keyDirty || family != _batchKey.family) {
        DrawKey key;
        MakeKey(family, &key);
        if (!_batchOpen || key != _batchKey) {
            SubmitBatch();
            _batchKey = key;
            _batchOpen = true;
        }
        _keyDirty = false;
    }
    Draw(type, primitiveCount, data, stride, count);
    return D3D_OK;
}

// Each saved stage texture gains a reference, so it outlives a later SetTexture or Reset until
// RestoreState takes it back. The stream source and its stride are not saved.
void DeviceCore::SaveState(SavedState* saved) const {
    std::memcpy(saved->renderStates, _renderStates, sizeof(_renderStates));
    std::memcpy(saved->stageStates, _stageStates, sizeof(_stageStates));
    saved->world = _world;
    saved->view = _view;
    saved->projection = _projection;
    for (DWORD stage = 0; stage < D3D_TEXTURE_STAGES; ++stage) {
        saved->textureTransforms[stage] = _textureTransforms[stage];
        saved->textures[stage] = _textures[stage];
        if (_textures[stage] != nullptr) _textures[stage]->AddRef();
    }
    saved->viewport = _viewport;
    std::memcpy(saved->clipPlanes, _clipPlanes, sizeof(_clipPlanes));
    saved->fvf = _fvf;
}

// All three kinds are reported before anything is overwritten. Textures go back through
// SetTexture, which keeps the device's own references right. The saved reference is then released
// and the slot cleared, so a saved state can be restored only once.
void DeviceCore::RestoreState(SavedState* saved) {
    StateChanged(Change::World);
    StateChanged(Change::TextureTransform);
    StateChanged(Change::Other);
    std::memcpy(_renderStates, saved->renderStates, sizeof(_renderStates));
    std::memcpy(_stageStates, saved->stageStates, sizeof(_stageStates));
    _world = saved->world;
    _view = saved->view;
    _projection = saved->projection;
    for (DWORD stage = 0; stage < D3D_TEXTURE_STAGES; ++stage) {
        _textureTransforms[stage] = saved->textureTransforms[stage];
        SetTexture(stage, saved->textures[stage]);
        if (saved->textures[stage] != nullptr) saved->textures[stage]->Release();
        saved->textures[stage] = nullptr;
    }
    _viewport = saved->viewport;
    std::memcpy(_clipPlanes, saved->clipPlanes, sizeof(_clipPlanes));
    _fvf = saved->fvf;
}

// Only Change::Other dirties the batch key and ends the only-texture-changed run. Every kind still
// reaches BeforeStateChange.
void DeviceCore::StateChanged(Change change) {
    if (change == Change::Other) {
        _keyDirty = true;
        _onlyTextureChanged = false;
    }
    BeforeStateChange(change);
}

// With linear table fog, fog is worked out per vertex, so MakeKey leaves the fog states out of the
// key.
bool DeviceCore::FogInVertices() const { return _renderStates[D3DRS_FOGTABLEMODE] == D3DFOG_LINEAR; }

// 1 at FOGSTART and 0 at FOGEND, with no clamping. With start 10 and end 50, z 30 gives (50 - 30)
// / 40 = 0.5, and z 60 gives -0.25. With start and end both 20, z 10 gives 1 and z 20 gives 0.
float DeviceCore::LinearFogFactor(float z) const {
    float start = 0.0f;
    float end = 0.0f;
    std::memcpy(&start, &_renderStates[D3DRS_FOGSTART], 4);
    std::memcpy(&end, &_renderStates[D3DRS_FOGEND], 4);
    // An empty range fogs everything beyond its end.
    if (!(end != start)) return z < end ? 1.0f : 0.0f;
    return (end - z) / (end - start);
}

namespace {

// Whether a stage's operation on one channel group gives the diffuse colour when the texture is
// opaque white: modulating the two, or selecting the diffuse colour.
bool DiffuseFromWhite(DWORD op, DWORD arg1, DWORD arg2) {
    // CURRENT counts as diffuse because stage 0 has no earlier stage. The default MODULATE of
    // TEXTURE and CURRENT passes, while SELECTARG1 of TEXTURE fails, since it would show the white
    // texture itself.
    const auto diffuse = [](DWORD arg) { return arg == D3DTA_DIFFUSE || arg == D3DTA_CURRENT; };
    switch (op) {
        case D3DTOP_DISABLE: return true;
        case D3DTOP_SELECTARG1: return diffuse(arg1);
        case D3DTOP_SELECTARG2: return diffuse(arg2);
        case D3DTOP_MODULATE:
            return (arg1 == D3DTA_TEXTURE && diffuse(arg2)) || (arg2 == D3DTA_TEXTURE && diffuse(arg1));
        default: break;
    }
    return false;
}

}  // namespace

// Builds the state that decides whether draws may share a batch. The world transform and texture
// transform flags stay out of the key, and so do the fog states when fog is in the vertices, so
// such changes do not split batches. Untextured draws whose stage would not give the diffuse
// colour from white get zeroed stage states, so differing stage settings that are not drawn do not
// split them either.
void DeviceCore::MakeKey(D3DPRIMITIVETYPE family, DrawKey* key) {
    key->family = family;
    std::memcpy(key->renderStates, _renderStates, sizeof(_renderStates));
    std::memcpy(key->stage0, _stageStates[0], sizeof(key->stage0));
    // Applied to the vertices.
    key->stage0[D3DTSS_TEXTURETRANSFORMFLAGS] = 0;
    if (FogInVertices()) {
        for (DWORD state : {D3DRS_FOGENABLE, D3DRS_FOGCOLOR, D3DRS_FOGSTART, D3DRS_FOGEND, D3DRS_FOGDENSITY}) {
            key->renderStates[state] = 0;
        }
    }
    const DWORD* stage = _stageStates[0];
    // A stage-0 texture counts only while the colour operation is enabled.
    const bool textured = _textures[0] != nullptr && stage[D3DTSS_COLOROP] != D3DTOP_DISABLE;
    // Without a texture the stage is not drawn, or draws the white texture where that gives the
    // same colours.
    TextureCore* white = nullptr;
    if (_textures[0] == nullptr &&
        DiffuseFromWhite(stage[D3DTSS_COLOROP], stage[D3DTSS_COLORARG1], stage[D3DTSS_COLORARG2]) &&
        DiffuseFromWhite(stage[D3DTSS_ALPHAOP], stage[D3DTSS_ALPHAARG1], stage[D3DTSS_ALPHAARG2])) {
        white = WhiteTexture();
    }
    if (!textured && white == nullptr) std::memset(key->stage0, 0, sizeof(key->stage0));
    key->texture = textured ? _textures[0] : white;
    // The key keeps the texture's group. operator== compares the group, not the texture.
    key->textureGroup = key->texture != nullptr ? TextureGroup(key->texture) : nullptr;
    key->viewport = _viewport;
    key->view = _view;
    key->projection = _projection;
    // Only planes whose bit is set are copied. Bits 6 and up never reach the loop.
    const DWORD mask = _renderStates[D3DRS_CLIPPLANEENABLE];
    for (DWORD i = 0; i < MAX_USER_CLIP_PLANES; ++i) {
        if (mask & (1u << i)) std::memcpy(key->clipPlanes[i], _clipPlanes[i], sizeof(_clipPlanes[i]));
    }
}

// Applies only when the open batch is textured and the new stage-0 texture is enabled and in the
// same texture group. Since only the texture changed, the key would then compare equal anyway.
bool DeviceCore::JoinsBatchGroup() const {
    // Both textured with the same stage states, the keys differ only in their texture groups.
    return _batchKey.texture != nullptr && _textures[0] != nullptr &&
           _stageStates[0][D3DTSS_COLOROP] != D3DTOP_DISABLE && TextureGroup(_textures[0]) == _batchKey.textureGroup;
}

void DeviceCore::ReserveTextures(const std::vector<std::pair<UINT, UINT>>& sizes) {
    if (Logging()) Log("ReserveTextures(" + std::to_string(sizes.size()) + ")");
    Reserve(sizes);
}

// Closing the batch marks the key dirty, so the next draw builds a new key. The counter is what
// SubmittedDraws reports.
void DeviceCore::SubmitBatch() {
    if (!_batchOpen) return;
    _batchOpen = false;
    _keyDirty = true;
    ++_submittedDraws;
    Submit(_batchKey);
}

// Hands on the queued vertices but keeps the key, so later draws under the same state go on
// without a rebuild.
void DeviceCore::SubmitAndReopen() {
    if (!_batchOpen) return;
    const DrawKey key = _batchKey;
    SubmitBatch();
    _batchKey = key;
    _batchOpen = true;
    _keyDirty = false;
}

// The texture itself and the world transform are not compared. Viewport depths compare as floats,
// and the state arrays and clip planes compare byte for byte.
bool DrawKey::operator==(const DrawKey& o) const {
    return family == o.family && textureGroup == o.textureGroup &&
           std::memcmp(renderStates, o.renderStates, sizeof(renderStates)) == 0 &&
           std::memcmp(stage0, o.stage0, sizeof(stage0)) == 0 && viewport.X == o.viewport.X &&
           viewport.Y == o.viewport.Y && viewport.Width == o.viewport.Width && viewport.Height == o.viewport.Height &&
           viewport.MinZ == o.viewport.MinZ && viewport.MaxZ == o.viewport.MaxZ && view == o.view &&
           projection == o.projection && std::memcmp(clipPlanes, o.clipPlanes, sizeof(clipPlanes)) == 0;
}

// The byte offset is computed in 64 bits. A 96-byte buffer with stride 24, a 24-byte format and
// start 1 leaves 72 bytes, giving (72 - 24) / 24 + 1 = 3 vertices. A start at or past the end is
// refused.
HRESULT DeviceCore::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
    if (Logging()) {
        Log("DrawPrimitive(" + std::to_string(type) + ", " + std::to_string(startVertex) + ", " +
            std::to_string(primitiveCount) + ")");
    }
    if (_stream == nullptr || _streamStride == 0) return D3DERR_INVALIDCALL;
    const unsigned long long start = static_cast<unsigned long long>(startVertex) * _streamStride;
    if (start >= _stream->Length()) return D3DERR_INVALIDCALL;
    // A last vertex shorter than the stride still counts when its format fits.
    const UINT rest = _stream->Length() - static_cast<UINT>(start);
    const UINT size = VertexSize(_fvf);
    // A 100-byte buffer with stride 32 and 24-byte vertices holds (100 - 24) / 32 + 1 = 3
    // vertices: the last one sits in bytes 64 to 88. When fewer bytes than one vertex are left,
    // this gives 0 and the draw fails.
    const UINT available = size != 0 && rest >= size ? (rest - size) / _streamStride + 1 : 0;
    return DrawVertices(type, primitiveCount, _stream->Data() + start, _streamStride, available);
}

HRESULT DeviceCore::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                                    UINT stride) {
    if (Logging()) {
        Log("DrawPrimitiveUP(" + std::to_string(type) + ", " + std::to_string(primitiveCount) + ", " +
            std::to_string(stride) + ")");
    }
    // The caller's memory has no known length, so every count passes. The pointer must hold count
    // vertices at the stride.
    return DrawVertices(type, primitiveCount, static_cast<const BYTE*>(vertices), stride, ~0u);
}

// Submitting first makes the queued draws follow the old setting, not the new one.
void DeviceCore::SetRasterising(bool on) {
    if (on == _rasterising) return;
    // The open batch is drawn as it was queued.
    SubmitBatch();
    _rasterising = on;
}

// The core has no pixels to give.
HRESULT DeviceCore::ReadBackBuffer(std::vector<D3DCOLOR>* pixels, UINT* width, UINT* height) {
    (void)pixels;
    (void)width;
    (void)height;
    return D3DERR_NOTAVAILABLE;
}

}  // namespace render_layer
