/*
 * Implements the recording device and the Direct3D object that makes it. RecordingDirect3D answers
 * adapter queries from its RecordingSetup and, on CreateDevice, builds a RecordingDevice whose
 * call log is its own calls vector. Each Draw decodes the raw vertices and keeps them three ways:
 * as given, after the world and texture transforms, and on the screen. It then splits the
 * primitives into triangles, clips them by the enabled user planes in world space and projects
 * what is left. Draws gather in an open batch that Submit closes and appends to batches, so a
 * batch holds every Draw since the previous Submit.
 */
#include "platform/render/RecordingBackend.h"

namespace render_layer {

namespace {

Vertex Lerp(const Vertex& a, const Vertex& b, float t) {
    Vertex r;
    r.x = a.x + (b.x - a.x) * t;
    r.y = a.y + (b.y - a.y) * t;
    r.z = a.z + (b.z - a.z) * t;
    r.u = a.u + (b.u - a.u) * t;
    r.v = a.v + (b.v - a.v) * t;
    D3DCOLOR c = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float ca = static_cast<float>((a.color >> shift) & 0xFF);
        const float cb = static_cast<float>((b.color >> shift) & 0xFF);
        c |= static_cast<D3DCOLOR>(ca + (cb - ca) * t + 0.5f) << shift;
    }
    r.color = c;
    return r;
}

// Positive on the side the normal (a, b, c) points to: plane (0, 0, 1, -2) and z = 5 give 3.
float Distance(const float* plane, const Vertex& v) { return plane[0] * v.x + plane[1] * v.y + plane[2] * v.z + plane[3]; }

// Sutherland-Hodgman against one plane; inside is distance >= 0.
std::vector<Vertex> ClipPolygon(const std::vector<Vertex>& polygon, const float* plane) {
    // An empty polygon gives an empty result, since the loop never runs. For each edge a to b, a
    // is kept when inside, and the crossing point is added when a and b lie on opposite sides. t =
    // da / (da - db) is where the distance reaches zero: da = 2 and db = -6 give t = 0.25.
    std::vector<Vertex> out;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Vertex& a = polygon[i];
        const Vertex& b = polygon[(i + 1) % polygon.size()];
        const float da = Distance(plane, a);
        const float db = Distance(plane, b);
        if (da >= 0.0f) out.push_back(a);
        // The sides differ only when one distance is at least 0 and the other is below it, so da -
        // db is positive here.
        if ((da >= 0.0f) != (db >= 0.0f)) out.push_back(Lerp(a, b, da / (da - db)));
    }
    return out;
}

}  // namespace

// modes stays empty, so GetAdapterModeCount answers 0 until a test fills it.
RecordingSetup::RecordingSetup() {
    desktop.Width = 1024;
    desktop.Height = 768;
    desktop.RefreshRate = 60;
    desktop.Format = D3DFMT_X8R8G8B8;
    caps.MaxTextureWidth = 4096;
    caps.MaxTextureHeight = 4096;
    caps.MaxUserClipPlanes = MAX_USER_CLIP_PLANES;
    caps.MaxTextureBlendStages = 1;
    caps.MaxSimultaneousTextures = 1;
}

RecordingDevice::RecordingDevice(const D3DPRESENT_PARAMETERS& parameters, const D3DCAPS8& caps, UINT pitchPadding)
    : DeviceCore(parameters, caps), _pitchPadding(pitchPadding) {
    SetCallLog(&calls);
}

HRESULT RecordingDevice::TestCooperativeLevel() {
    calls.push_back("TestCooperativeLevel");
    return cooperativeLevel;
}

// A test sets resetResult to make Reset fail, and a failure leaves cooperativeLevel alone. A
// success clears only D3DERR_DEVICENOTRESET, so any other level stays until the test changes it.
HRESULT RecordingDevice::DoReset(const D3DPRESENT_PARAMETERS& parameters) {
    (void)parameters;
    if (resetResult != D3D_OK) return resetResult;
    if (cooperativeLevel == D3DERR_DEVICENOTRESET) cooperativeLevel = D3D_OK;
    return D3D_OK;
}

// Rows are width plus the setup's padding: with the default 3, a 64-texel texture has rows of 67
// texels.
TextureCore* RecordingDevice::NewTexture(UINT width, UINT height, D3DFORMAT format) {
    return new TextureCore(width, height, format, width + _pitchPadding);
}

void RecordingDevice::DoClear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z) {
    (void)count;
    (void)rects;
    (void)flags;
    (void)color;
    (void)z;
}

// Row vectors are used (v * View * Projection), and the input is taken as already in world space.
// The result is divided by w, and x, y in -1..1 are mapped onto the viewport, with y flipped so
// rows count from the top. A w of exactly 0 is not divided. With viewport 0, 0, 640, 480, x/w = 0
// and y/w = 0.5 give x = 320 and y = 120.
ScreenVertex RecordingDevice::ToScreen(const Vertex& w) const {
    D3DXMATRIX viewProjection;
    D3DXMatrixMultiply(&viewProjection, &View(), &Projection());
    const D3DXMATRIX& m = viewProjection;
    const float cx = w.x * m._11 + w.y * m._21 + w.z * m._31 + m._41;
    const float cy = w.x * m._12 + w.y * m._22 + w.z * m._32 + m._42;
    const float cz = w.x * m._13 + w.y * m._23 + w.z * m._33 + m._43;
    const float cw = w.x * m._14 + w.y * m._24 + w.z * m._34 + m._44;
    const float inv = cw != 0.0f ? 1.0f / cw : 1.0f;
    const D3DVIEWPORT8& vp = Viewport();
    ScreenVertex s;
    s.x = static_cast<float>(vp.X) + (cx * inv + 1.0f) * 0.5f * static_cast<float>(vp.Width);
    s.y = static_cast<float>(vp.Y) + (1.0f - cy * inv) * 0.5f * static_cast<float>(vp.Height);
    s.z = vp.MinZ + cz * inv * (vp.MaxZ - vp.MinZ);
    s.color = w.color;
    s.u = w.u;
    s.v = w.v;
    return s;
}

void RecordingDevice::Draw(D3DPRIMITIVETYPE type, UINT primitiveCount, const BYTE* data, UINT stride,
                           UINT vertexCount) {
    // The state is copied at draw time, so tests can check each draw after later calls change the
    // device.
    RecordedDraw draw;
    draw.type = type;
    draw.primitiveCount = primitiveCount;
    draw.fvf = Fvf();
    draw.texture = StageTexture(0);
    draw.renderStates.assign(RenderStates(), RenderStates() + D3DRS_COUNT);
    for (DWORD i = 0; i < D3DTSS_COUNT; ++i) draw.stage0.push_back(StageStateValue(0, i));
    const D3DXMATRIX& w = World();
    // u and v go through stage 0's texture matrix only when its transform flags are enabled;
    // otherwise t keeps the given coordinates.
    const bool texTransform = StageStateValue(0, D3DTSS_TEXTURETRANSFORMFLAGS) != D3DTTFF_DISABLE;
    for (UINT i = 0; i < vertexCount; ++i) {
        const Vertex v = DecodeVertex(Fvf(), data + static_cast<size_t>(i) * stride);
        draw.vertices.push_back(v);
        Vertex t = v;
        t.x = v.x * w._11 + v.y * w._21 + v.z * w._31 + w._41;
        t.y = v.x * w._12 + v.y * w._22 + v.z * w._32 + w._42;
        t.z = v.x * w._13 + v.y * w._23 + v.z * w._33 + w._43;
        if (texTransform) TransformUV(TextureTransform(0), v.u, v.v, &t.u, &t.v);
        draw.world.push_back(t);
        draw.screen.push_back(ToScreen(t));
    }
    std::vector<std::vector<Vertex>> triangles;
    const std::vector<Vertex>& v = draw.world;
    // The world vertices are indexed without a check, so vertexCount must cover primitiveCount.
    // Strip triangles swap their first two corners on odd i to keep one winding: i = 1 gives v[2],
    // v[1], v[3]. Other primitive types add no triangle, which leaves points and lines without
    // clipped polygons.
    for (UINT i = 0; i < primitiveCount; ++i) {
        if (type == D3DPT_TRIANGLELIST) triangles.push_back({v[3 * i], v[3 * i + 1], v[3 * i + 2]});
        if (type == D3DPT_TRIANGLESTRIP) triangles.push_back({v[i + (i & 1)], v[i + 1 - (i & 1)], v[i + 2]});
        if (type == D3DPT_TRIANGLEFAN) triangles.push_back({v[0], v[i + 1], v[i + 2]});
    }
    // Bit p of D3DRS_CLIPPLANEENABLE enables user plane p. Clipping happens in world space before
    // projection and stops once the polygon is empty.
    const DWORD mask = RenderStateValue(D3DRS_CLIPPLANEENABLE);
    for (std::vector<Vertex>& polygon : triangles) {
        for (DWORD p = 0; p < MAX_USER_CLIP_PLANES && !polygon.empty(); ++p) {
            if (mask & (1u << p)) polygon = ClipPolygon(polygon, ClipPlane(p));
        }
        // Fewer than 3 corners means the triangle lay wholly outside.
        if (polygon.size() < 3) continue;
        std::vector<ScreenVertex> screen;
        for (const Vertex& corner : polygon) screen.push_back(ToScreen(corner));
        draw.clipped.push_back(screen);
    }
    // Set before the push, firstDraw is the index the draw gets, so the batch's draws are
    // draws[firstDraw, firstDraw + calls).
    if (_open.calls == 0) _open.firstDraw = draws.size();
    ++_open.calls;
    _open.primitives += primitiveCount;
    draws.push_back(std::move(draw));
}

// The batch records the key and whether rasterising was on at submission. Draws after the last
// Submit belong to no batch yet.
void RecordingDevice::Submit(const DrawKey& key) {
    _open.key = key;
    _open.rasterised = Rasterising();
    batches.push_back(_open);
    _open = RecordedBatch();
}

// ---------------------------------------------------------------------------------------------

RecordingDirect3D::RecordingDirect3D(const RecordingSetup& setup_) : setup(setup_) {}

// Drops the reference CreateDevice kept for lastDevice.
RecordingDirect3D::~RecordingDirect3D() {
    if (lastDevice) lastDevice->Release();
}

ULONG RecordingDirect3D::AddRef() { return static_cast<ULONG>(++_references); }

// The count starts at 1 for the creator, and the object deletes itself when it reaches 0.
ULONG RecordingDirect3D::Release() {
    const int left = --_references;
    if (left == 0) delete this;
    return static_cast<ULONG>(left < 0 ? 0 : left);
}

UINT RecordingDirect3D::GetAdapterModeCount(UINT adapter) {
    return adapter == D3DADAPTER_DEFAULT ? static_cast<UINT>(setup.modes.size()) : 0;
}

HRESULT RecordingDirect3D::EnumAdapterModes(UINT adapter, UINT index, D3DDISPLAYMODE* mode) {
    if (adapter != D3DADAPTER_DEFAULT || mode == nullptr || index >= setup.modes.size()) return D3DERR_INVALIDCALL;
    *mode = setup.modes[index];
    return D3D_OK;
}

HRESULT RecordingDirect3D::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) {
    if (adapter != D3DADAPTER_DEFAULT || mode == nullptr) return D3DERR_INVALIDCALL;
    *mode = setup.desktop;
    return D3D_OK;
}

// *device is cleared before the adapter and parameter checks, so those failures leave it null. The
// parameters are recorded even when setup.createResult makes the call fail. AddRef takes the
// reference lastDevice holds, replacing the one held on the previous device.
HRESULT RecordingDirect3D::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND window, DWORD flags,
                                        D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice8** device) {
    (void)type;
    (void)window;
    (void)flags;
    if (device == nullptr) return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (adapter != D3DADAPTER_DEFAULT || parameters == nullptr) return D3DERR_INVALIDCALL;
    created.push_back(*parameters);
    if (setup.createResult != D3D_OK) return setup.createResult;
    RecordingDevice* made = new RecordingDevice(*parameters, setup.caps, setup.texturePitchPadding);
    if (lastDevice) lastDevice->Release();
    lastDevice = made;
    made->AddRef();
    *device = made;
    return D3D_OK;
}

}  // namespace render_layer
