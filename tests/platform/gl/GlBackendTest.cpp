// The OpenGL backend of the drawing layer, drawn headless and read back pixel by pixel.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "platform/render/D3D8.h"
#include "platform/render/D3DX.h"
#include "platform/Sanitizer.h"
#include "platform/render/GlBackend.h"
#include "platform/shell/HeapSettings.h"
#include "tests/support/TestSupport.h"

namespace {

// Headless unless a video driver is chosen already.
const int offscreen = setenv("SDL_VIDEODRIVER", "offscreen", 0);

constexpr int W = 64;
constexpr int H = 32;

struct V {
    float x, y, z;
    D3DCOLOR color;
    float u, v;
};

class GlBackend : public ::testing::Test {
protected:
    void SetUp() override {
        window = CreateDeviceWindow("gl-test", W, H);
        ASSERT_NE(window, nullptr);
        d3d = Direct3DCreate8(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        MakeDevice();
    }

    // A device in a scene, its logical units pixels; the one before goes.
    void MakeDevice() {
        if (device != nullptr) device->Release();
        device = nullptr;
        D3DPRESENT_PARAMETERS p;
        p.BackBufferWidth = W;
        p.BackBufferHeight = H;
        p.Windowed = TRUE;
        p.EnableAutoDepthStencil = TRUE;
        p.AutoDepthStencilFormat = D3DFMT_D16;
        ASSERT_EQ(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, 0, &p, &device), D3D_OK);
        // Logical units are pixels, origin bottom-left, as the render device sets it up.
        D3DXMATRIX m;
        m._11 = 2.0f / W;
        m._22 = 2.0f / H;
        m._33 = 1.0f / 2000;
        m._41 = -(W + 1.0f) / W;
        m._42 = -(H - 1.0f) / H;
        m._43 = 0.5f;
        m._44 = 1;
        device->SetTransform(D3DTS_PROJECTION, &m);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->BeginScene();
    }

    void TearDown() override {
        if (device) device->Release();
        if (d3d) d3d->Release();
        if (window) SDL_DestroyWindow(window);
    }

    void Quad(float x1, float y1, float x2, float y2, D3DCOLOR color, float z = 0.0f) {
        const V v[4] = {{x1, y1, z, color, 0, 0}, {x2, y1, z, color, 1, 0}, {x1, y2, z, color, 0, 1},
                        {x2, y2, z, color, 1, 1}};
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(V)), D3D_OK);
    }

    // The pixel at logical (x, y): column x, row y counted from the bottom.
    // Texture coordinates outside 0..1 take the edge's pixel.
    void ClampAddresses() {
        device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
        device->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
    }
    D3DCOLOR At(int x, int y) {
        if (pixels.empty()) Read();
        return pixels[(H - 1 - y) * W + x] | 0xFF000000u;
    }

    void Read() {
        UINT w = 0, h = 0;
        ASSERT_EQ(device->ReadBackBuffer(&pixels, &w, &h), D3D_OK);
        ASSERT_EQ(w, (UINT)W);
        ASSERT_EQ(h, (UINT)H);
    }

    IDirect3DTexture8* Solid(D3DCOLOR color, D3DFORMAT format = D3DFMT_A8R8G8B8, UINT width = 2, UINT height = 2) {
        IDirect3DTexture8* texture = nullptr;
        EXPECT_EQ(device->CreateTexture(width, height, 1, 0, format, D3DPOOL_MANAGED, &texture), D3D_OK);
        Fill(texture, color);
        return texture;
    }

    static void Fill(IDirect3DTexture8* texture, D3DCOLOR color) {
        D3DSURFACE_DESC desc;
        ASSERT_EQ(texture->GetLevelDesc(0, &desc), D3D_OK);
        D3DLOCKED_RECT locked;
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < desc.Height; ++y) {
            auto* row = reinterpret_cast<D3DCOLOR*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
            std::fill(row, row + desc.Width, color);
        }
        texture->UnlockRect(0);
    }

    // The filter a picture of 64 x 32 texels is sampled with, once a quad showing `size` of its
    // texels a side, one to a pixel, at (x, 0) is drawn.
    GLint SampledFilter(float x, float size) {
        const float side = size / 64.0f;
        const V quad[4] = {{x, 0, 0, 0xFFFFFFFF, 0, 0}, {x + size, 0, 0, 0xFFFFFFFF, side, 0},
                           {x, size / 2, 0, 0xFFFFFFFF, 0, side}, {x + size, size / 2, 0, 0xFFFFFFFF, side, side}};
        EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(V)), D3D_OK);
        device->EndScene();
        Read();
        device->BeginScene();
        GLint filter = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        return filter;
    }

    HWND window = nullptr;
    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* device = nullptr;
    std::vector<D3DCOLOR> pixels;
};

TEST_F(GlBackend, QuadsCoverTheirPixelsExactlyWithYUp) {
    Quad(0, 0, 32, 16, 0xFFFF0000);
    Quad(32, 16, 64, 32, 0xFF00FF00);
    EXPECT_EQ(At(0, 0), 0xFFFF0000u);
    EXPECT_EQ(At(31, 15), 0xFFFF0000u);
    EXPECT_EQ(At(32, 15), 0xFF000000u);
    EXPECT_EQ(At(31, 16), 0xFF000000u);
    EXPECT_EQ(At(32, 16), 0xFF00FF00u);
    EXPECT_EQ(At(63, 31), 0xFF00FF00u);
}

TEST_F(GlBackend, DrawsWhileRasterisingIsOffChangeNoPixelAndClearsStillClear) {
    // Queued before the switch: drawn.
    Quad(0, 0, 16, 32, 0xFFFF0000);
    device->SetRasterising(false);
    Quad(0, 0, 64, 32, 0xFF00FF00);
    const D3DRECT cleared = {16, 0, 32, 32};
    device->Clear(1, &cleared, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    Quad(16, 0, 64, 32, 0xFF00FF00);
    device->SetRasterising(true);
    Quad(48, 0, 64, 32, 0xFFFFFFFF);
    device->EndScene();
    EXPECT_EQ(At(8, 8), 0xFFFF0000u);
    EXPECT_EQ(At(24, 8), 0xFF0000FFu);
    EXPECT_EQ(At(40, 8), 0xFF000000u);
    EXPECT_EQ(At(56, 8), 0xFFFFFFFFu);
}

TEST_F(GlBackend, ABatchLongerThanTheQueueIsDrawnInPiecesEachOnce) {
    // 160,000 vertices of one key, drawn in pieces as the queue fills: eight half-transparent
    // quads among them, each blended once over black, the rest outside the picture.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    for (int i = 0; i < 40000; ++i) {
        const float x = i % 5000 == 4999 ? 8.0f * static_cast<float>(i / 5000) : -100.0f;
        Quad(x, 0, x + 8, 8, 0x80FF0000);
    }
    device->EndScene();
    for (int cell = 0; cell < 8; ++cell) {
        EXPECT_NEAR(static_cast<int>((At(8 * cell + 4, 4) >> 16) & 0xFF), 128, 2) << "cell " << cell;
    }
}

TEST_F(GlBackend, StageOperationsAndFormats) {
    IDirect3DTexture8* texture = Solid(0x80204060);
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    Quad(0, 0, 8, 8, 0xFF0000FF);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADD);
    Quad(8, 0, 16, 8, 0xFF100000);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    Quad(16, 0, 24, 8, 0xFF808080);
    // Alpha from the texture blends; an X8R8G8B8 texture counts as opaque.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    Quad(24, 0, 32, 8, 0xFFFFFFFF);
    IDirect3DTexture8* opaque = Solid(0x00204060, D3DFMT_X8R8G8B8);
    device->SetTexture(0, opaque);
    Quad(32, 0, 40, 8, 0xFFFFFFFF);
    // No texture: the vertex colour and alpha, whatever the stage's operations say.
    device->SetTexture(0, nullptr);
    Quad(40, 0, 48, 8, 0xFF123456);
    Quad(48, 0, 56, 8, 0x80123456);
    EXPECT_EQ(At(4, 4), 0xFF0000FFu);
    EXPECT_EQ(At(12, 4), 0xFF304060u);
    const D3DCOLOR modulated = At(20, 4);
    EXPECT_NEAR((int)((modulated >> 16) & 0xFF), 0x10, 1);
    EXPECT_NEAR((int)((modulated >> 8) & 0xFF), 0x20, 1);
    const D3DCOLOR blended = At(28, 4);
    EXPECT_NEAR((int)((blended >> 16) & 0xFF), 0x10, 1);
    EXPECT_EQ(At(36, 4), 0xFF204060u);
    EXPECT_EQ(At(44, 4), 0xFF123456u);
    const D3DCOLOR halfUntextured = At(52, 4);
    EXPECT_NEAR((int)((halfUntextured >> 16) & 0xFF), 0x09, 1);
    EXPECT_NEAR((int)((halfUntextured >> 8) & 0xFF), 0x1A, 1);
    EXPECT_NEAR((int)(halfUntextured & 0xFF), 0x2B, 1);
    texture->Release();
    opaque->Release();
}

TEST_F(GlBackend, LinearFilteringKeepsToTexelsWhereEachPixelSamplesATexelsCentre) {
    // A checkerboard of 128 x 128 texels, filtered linearly (where the backend may sample the
    // nearest texel instead): drawn texel for pixel, straight, mirrored or cut by the window's
    // edge, every pixel is one texel; half a pixel aside, twice as large, a ninth wider, or with one
    // corner's texels six further (its triangle first, second or third), pixels mix two, also in
    // one draw with a quad drawn texel for pixel.
    constexpr int SIDE = 128;
    IDirect3DTexture8* board = nullptr;
    ASSERT_EQ(device->CreateTexture(SIDE, SIDE, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &board), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(board->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (int y = 0; y < SIDE; ++y) {
        auto* row = reinterpret_cast<D3DCOLOR*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
        for (int x = 0; x < SIDE; ++x) row[x] = (x + y) % 2 == 0 ? 0xFFFFFFFFu : 0xFF000000u;
    }
    board->UnlockRect(0);
    device->SetTexture(0, board);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    ClampAddresses();
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    struct Case {
        float x, y, width, height;
        int texels;     // across and up the quad, from the board's corner
        bool mirrored;
        int moved;      // the top right corner's place in its triangle when its texels lie six
                        // further right (0: not moved)
        bool withNext;  // in one batch with the next case
        bool oneTexel;  // every pixel one texel
    };
    const Case cases[] = {
        {0, 0, 24, 24, 24, false, 0, false, true},     {0, 0, 24, 24, 24, true, 0, false, true},
        {0.5f, 0, 24, 24, 24, false, 0, false, false}, {0, 0, 24, 24, 12, false, 0, false, false},
        {0, 0, 24, 24, 24, false, 0, true, true},      {32, 0.5f, 24, 24, 24, false, 0, false, false},
        {-104, 0, 128, 128, 128, false, 0, false, true}, {0, 0.5f, 24, 24, 24, true, 0, false, false},
        {0, 0, 27, 24, 24, false, 0, false, false},    {0, 0, 24, 24, 24, false, 2, false, false},
        {0, 0, 24, 24, 24, false, 1, false, false},
    };
    const auto draw = [this](const Case& c) {
        const float texels = static_cast<float>(c.texels) / SIDE;
        const float u0 = c.mirrored ? texels : 0.0f;
        const float u1 = c.mirrored ? 0.0f : texels;
        const float moved = c.moved != 0 ? 6.0f / SIDE : 0.0f;
        const V bl = {c.x, c.y, 0, 0xFFFFFFFF, u0, 0};
        const V br = {c.x + c.width, c.y, 0, 0xFFFFFFFF, u1, 0};
        const V tl = {c.x, c.y + c.height, 0, 0xFFFFFFFF, u0, texels};
        const V tr = {c.x + c.width, c.y + c.height, 0, 0xFFFFFFFF, u1 + moved, texels};
        const V list[6] = {bl, br, tl, tl, c.moved == 1 ? tr : br, c.moved == 1 ? br : tr};
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, list, sizeof(V)), D3D_OK);
    };
    const auto check = [this](const Case& c) {
        const int left = std::max(0, static_cast<int>(c.x));
        const int right = std::min(W, static_cast<int>(c.x + c.width));
        const int top = std::min(H, static_cast<int>(c.y + c.height));
        int mixed = 0;
        for (int y = static_cast<int>(c.y) + 1; y < top - 1; ++y) {
            for (int x = left + 1; x < right - 1; ++x) {
                const int level = static_cast<int>(At(x, y) & 0xFF);
                if (level != 0 && level != 255) ++mixed;
                if (c.oneTexel) {
                    const int across = x - static_cast<int>(c.x);
                    const int texel = (c.mirrored ? c.texels - 1 - across : across) + y - static_cast<int>(c.y);
                    EXPECT_EQ(level, texel % 2 == 0 ? 255 : 0) << "quad at " << c.x << ", " << c.y << " pixel " << x
                                                               << ", " << y;
                }
            }
        }
        if (!c.oneTexel) {
            EXPECT_GT(mixed, 0) << "quad at " << c.x << ", " << c.y << " of " << c.width << " x " << c.height
                                << ", corner moved " << c.moved;
        }
    };
    std::size_t first = 0;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        draw(cases[i]);
        if (cases[i].withNext) continue;
        device->EndScene();
        pixels.clear();
        for (std::size_t c = first; c <= i; ++c) check(cases[c]);
        first = i + 1;
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->BeginScene();
    }
    device->EndScene();
    board->Release();
}

TEST_F(GlBackend, TexturesChangedOrReplacedWhileInUse) {
    IDirect3DTexture8* texture = Solid(0xFFFF0000);
    device->SetTexture(0, texture);
    Quad(0, 0, 8, 8, 0xFFFFFFFF);
    // New pixels reach later draws only; the earlier one keeps the old picture.
    Fill(texture, 0xFF00FF00);
    Quad(8, 0, 16, 8, 0xFFFFFFFF);
    // A texture made after another was deleted draws with its own picture.
    IDirect3DTexture8* other = Solid(0xFF0000FF);
    device->SetTexture(0, other);
    texture->Release();
    Quad(16, 0, 24, 8, 0xFFFFFFFF);
    IDirect3DTexture8* third = Solid(0xFFFFFF00);
    device->SetTexture(0, third);
    Quad(24, 0, 32, 8, 0xFFFFFFFF);
    EXPECT_EQ(At(4, 4), 0xFFFF0000u);
    EXPECT_EQ(At(12, 4), 0xFF00FF00u);
    EXPECT_EQ(At(20, 4), 0xFF0000FFu);
    EXPECT_EQ(At(28, 4), 0xFFFFFF00u);
    // A texture released while its draw waits in the batch is drawn before it goes.
    IDirect3DTexture8* gone = Solid(0xFF00FFFF);
    device->SetTexture(0, gone);
    Quad(32, 0, 40, 8, 0xFFFFFFFF);
    device->SetTexture(0, nullptr);
    EXPECT_EQ(gone->Release(), 0u);
    pixels.clear();
    EXPECT_EQ(At(36, 4), 0xFF00FFFFu);
    device->SetTexture(0, nullptr);
    other->Release();
    third->Release();
}

// Pictures filling more than half the shared page make the next page after the frame; the
// frame after draws as the one before.
TEST_F(GlBackend, APageGrownWhileDrawsAreQueuedKeepsEveryPicture) {
    ClampAddresses();
    // A small picture makes a small page; its quad is queued with that page's coordinates. Three
    // pictures of 300 x 300 then make the page grow twice.
    IDirect3DTexture8* red = Solid(0xFFFF0000);
    device->SetTexture(0, red);
    Quad(0, 0, 8, 8, 0xFFFFFFFF);
    std::vector<IDirect3DTexture8*> large;
    for (int i = 0; i < 3; ++i) {
        IDirect3DTexture8* texture = nullptr;
        ASSERT_EQ(device->CreateTexture(300, 300, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
        D3DLOCKED_RECT locked;
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (int y = 0; y < 300; ++y) {
            auto* row = reinterpret_cast<D3DCOLOR*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
            for (int x = 0; x < 300; ++x) row[x] = 0xFF000000u | (0x40u * static_cast<unsigned>(i + 1) << 8);
        }
        texture->UnlockRect(0);
        large.push_back(texture);
    }
    device->SetTexture(0, large[2]);
    Quad(8, 0, 16, 8, 0xFFFFFFFF);
    device->SetTexture(0, red);
    Quad(16, 0, 24, 8, 0xFFFFFFFF);
    device->SetTexture(0, large[0]);
    Quad(24, 0, 32, 8, 0xFFFFFFFF);
    EXPECT_EQ(At(4, 4), 0xFFFF0000u);
    EXPECT_EQ(At(12, 4), 0xFF00C000u);
    EXPECT_EQ(At(20, 4), 0xFFFF0000u);
    EXPECT_EQ(At(28, 4), 0xFF004000u);
    device->SetTexture(0, nullptr);
    for (IDirect3DTexture8* texture : large) texture->Release();
    red->Release();
}

// GL keeps a picture's pixels once they are given to it; a later lock brings them back, from the
// picture's own texture or from its place in a page.
TEST_F(GlBackend, PixelsComeBackFromGlWhenAPictureIsLockedAgain) {
    ClampAddresses();
    const UINT sides[] = {3, 513};  // in a page; a texture of its own
    for (const UINT side : sides) {
        SCOPED_TRACE(side);
        IDirect3DTexture8* texture = nullptr;
        ASSERT_EQ(device->CreateTexture(side, side, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
        const auto pixel = [](UINT x, UINT y) { return 0xFF000000u | (x * 37u % 256u) << 16 | (y * 91u % 256u); };
        D3DLOCKED_RECT locked;
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < side; ++y) {
            auto* row = reinterpret_cast<D3DCOLOR*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
            for (UINT x = 0; x < side; ++x) row[x] = pixel(x, y);
        }
        texture->UnlockRect(0);
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        int wrong = 0;
        for (UINT y = 0; y < side; ++y) {
            const auto* row = reinterpret_cast<const D3DCOLOR*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
            for (UINT x = 0; x < side; ++x) wrong += row[x] != pixel(x, y);
        }
        EXPECT_EQ(wrong, 0);
        // A change of one corner reaches the picture; the rest stays.
        reinterpret_cast<D3DCOLOR*>(locked.pBits)[0] = 0xFF00FF00u;
        texture->UnlockRect(0);
        device->SetTexture(0, texture);
        const float s = static_cast<float>(side);
        const V v[4] = {{0, 0, 0, 0xFFFFFFFF, 0, 0},
                        {s, 0, 0, 0xFFFFFFFF, 1, 0},
                        {0, s, 0, 0xFFFFFFFF, 0, 1},
                        {s, s, 0, 0xFFFFFFFF, 1, 1}};
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(V)), D3D_OK);
        pixels.clear();
        EXPECT_EQ(At(0, 0), 0xFF00FF00u);
        EXPECT_EQ(At(2, 1), pixel(2, 1));
        if (side < 4) {
            // Wrapped, a picture in a page draws from a texture of its own, made from its pixels.
            device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
            device->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_WRAP);
            const V w[4] = {{40, 0, 0, 0xFFFFFFFF, 0, 0},
                            {43, 0, 0, 0xFFFFFFFF, 1, 0},
                            {40, 3, 0, 0xFFFFFFFF, 0, 1},
                            {43, 3, 0, 0xFFFFFFFF, 1, 1}};
            ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, w, sizeof(V)), D3D_OK);
            pixels.clear();
            EXPECT_EQ(At(40, 0), 0xFF00FF00u);
            EXPECT_EQ(At(42, 1), pixel(2, 1));
            ClampAddresses();
        }
        device->SetTexture(0, nullptr);
        texture->Release();
    }
}

// Where every pixel of a batch, however small, samples a texel's centre, the texture is sampled
// nearest (what linear filtering gives there, for less work); not half a pixel aside, nor with
// MARIVEL_OFF "texel-centres".
TEST_F(GlBackend, ABatchOnTexelCentresSamplesTheNearestTexelUnlessSwitchedOff) {
    for (const bool off : {false, true}) {
        SCOPED_TRACE(off ? "switched off" : "on");
        {
            // Read when the device is made.
            const testing_support::SwitchedOff switched(off ? "texel-centres" : "");
            MakeDevice();
        }
        IDirect3DTexture8* picture = Solid(0xFF808080, D3DFMT_A8R8G8B8, 64, 32);
        device->SetTexture(0, picture);
        device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
        device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
        EXPECT_EQ(off ? GL_LINEAR : GL_NEAREST, SampledFilter(0, 64)) << "the whole viewport";
        EXPECT_EQ(off ? GL_LINEAR : GL_NEAREST, SampledFilter(8, 16)) << "an eighth of the viewport";
        EXPECT_EQ(GL_LINEAR, SampledFilter(8.5f, 16)) << "half a pixel aside";
        device->SetTexture(0, nullptr);
        picture->Release();
    }
}

TEST_F(GlBackend, DepthClipPlanesAndCulling) {
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    Quad(0, 0, 16, 16, 0xFFFF0000, -500);  // nearer
    Quad(0, 0, 16, 16, 0xFF00FF00, 500);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    Quad(16, 0, 32, 16, 0xFFFF0000, -500);
    Quad(16, 0, 32, 16, 0xFF00FF00, 500);  // far, but nothing was written here

    const float plane[4] = {1, 0, 0, -40};  // x >= 40
    device->SetClipPlane(0, plane);
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, 1);
    Quad(32, 0, 48, 16, 0xFF0000FF);
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);

    // The strip's triangles run counter-clockwise with y up: clockwise on the screen.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    Quad(48, 0, 56, 16, 0xFFFFFFFF);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    Quad(56, 0, 64, 16, 0xFFFFFFFF);

    EXPECT_EQ(At(8, 8), 0xFFFF0000u);
    EXPECT_EQ(At(24, 8), 0xFF00FF00u);
    EXPECT_EQ(At(39, 8), 0xFF000000u);
    EXPECT_EQ(At(40, 8), 0xFF0000FFu);
    // A strip keeps one winding for all its triangles: CW culling drops the quad, CCW keeps it.
    EXPECT_EQ(At(49, 1), 0xFF000000u);
    EXPECT_EQ(At(55, 15), 0xFF000000u);
    EXPECT_EQ(At(57, 1), 0xFFFFFFFFu);
    EXPECT_EQ(At(63, 15), 0xFFFFFFFFu);
}

// Clip planes upright on the screen keep the pixels whose centre they keep, for whole and
// fractional edges, any of the sides, under a scaled view, edges far off the screen, and again
// after a clear between two clipped draws. The scissor that cuts them stays inside the viewport.
TEST_F(GlBackend, UprightClipPlanesKeepThePixelsWhoseCentreTheyKeep) {
    struct Case {
        const char* name;
        std::vector<std::array<float, 4>> planes;
        float scale;
        int left, right, bottom, top;  // the pixels kept: columns and rows from the bottom, past the last
    };
    const Case cases[] = {
        {"whole edges", {{1, 0, 0, -10}, {-1, 0, 0, 20}, {0, 1, 0, -5}, {0, -1, 0, 15}}, 1, 10, 20, 5, 15},
        {"fractional edges", {{1, 0, 0, -10.3f}, {-1, 0, 0, 20.7f}, {0, 1, 0, -4.6f}}, 1, 10, 21, 5, H},
        {"one side", {{0, -1, 0, 12}}, 1, 0, W, 0, 12},
        {"scaled view", {{1, 0, 0, -5}, {0, 1, 0, -4}}, 2, 10, W, 8, H},
        {"nothing kept", {{0, 0, 0, -1}}, 1, 0, 0, 0, 0},
        {"an edge far beyond the screen", {{1, 0, 0, -1e12f}}, 1, 0, 0, 0, 0},
        {"an edge far above the screen", {{0, 1, 0, -1e12f}}, 1, 0, 0, 0, 0},
        {"edges far before the screen", {{1, 0, 0, 1e12f}, {0, 1, 0, 1e12f}}, 1, 0, W, 0, H},
        {"an edge far below the screen", {{0, -1, 0, -1e12f}}, 1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        D3DXMATRIX view;
        D3DXMatrixIdentity(&view);
        view._11 = view._22 = c.scale;
        device->SetTransform(D3DTS_VIEW, &view);
        for (DWORD i = 0; i < c.planes.size(); ++i) device->SetClipPlane(i, c.planes[i].data());
        device->SetRenderState(D3DRS_CLIPPLANEENABLE, (1u << c.planes.size()) - 1);
        for (int pass = 0; pass < 2; ++pass) {
            device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
            Quad(0, 0, W / c.scale, H / c.scale, 0xFFFFFFFF);
            pixels.clear();
            int wrong = 0;
            for (int y = 0; y < H; ++y) {
                for (int x = 0; x < W; ++x) {
                    const bool kept = x >= c.left && x < c.right && y >= c.bottom && y < c.top;
                    if (At(x, y) != (kept ? 0xFFFFFFFFu : 0xFF000000u) && wrong++ == 0) {
                        ADD_FAILURE() << "pass " << pass << ": the pixel at " << x << ", " << y;
                    }
                }
            }
            EXPECT_EQ(0, wrong) << "pass " << pass;
            GLint box[4] = {};
            glGetIntegerv(GL_SCISSOR_BOX, box);
            EXPECT_TRUE(box[0] >= 0 && box[1] >= 0 && box[2] >= 0 && box[3] >= 0 && box[0] + box[2] <= W &&
                        box[1] + box[3] <= H)
                << "pass " << pass << ": the scissor box " << box[0] << ", " << box[1] << ", " << box[2] << " x "
                << box[3];
        }
    }
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
}

TEST_F(GlBackend, ClearKeepsToTheViewportAndFogTintsByDepth) {
    D3DVIEWPORT8 viewport;
    viewport.X = 0;
    viewport.Y = 0;  // top rows
    viewport.Width = 16;
    viewport.Height = 8;
    device->SetViewport(&viewport);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF808080, 1.0f, 0);
    viewport.Width = W;
    viewport.Height = H;
    device->SetViewport(&viewport);

    const float fogStart = 0.0f, fogEnd = 1.0f;
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
    device->SetRenderState(D3DRS_FOGSTART, *(const DWORD*)&fogStart);
    device->SetRenderState(D3DRS_FOGEND, *(const DWORD*)&fogEnd);
    device->SetRenderState(D3DRS_FOGCOLOR, 0xFF0000FF);
    Quad(32, 0, 48, 8, 0xFFFF0000, 0.25f * 1999.8f - 999.9f);  // a quarter into the fog
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    Quad(48, 0, 64, 8, 0xFFFF0000, 0.25f * 1999.8f - 999.9f);

    EXPECT_EQ(At(0, 31), 0xFF808080u);
    EXPECT_EQ(At(15, 24), 0xFF808080u);
    EXPECT_EQ(At(16, 31), 0xFF000000u);
    EXPECT_EQ(At(0, 23), 0xFF000000u);
    const D3DCOLOR fogged = At(40, 4);
    EXPECT_NEAR((int)((fogged >> 16) & 0xFF), 191, 3);
    EXPECT_NEAR((int)(fogged & 0xFF), 64, 3);
    EXPECT_EQ(At(56, 4), 0xFFFF0000u);
}

TEST_F(GlBackend, PicturesOfOnePageAndFogColoursShareOneDrawAndKeepTheirPixels) {
    IDirect3DTexture8* red = Solid(0xFFFF0000);
    IDirect3DTexture8* green = Solid(0x0000FF00, D3DFMT_X8R8G8B8);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    ClampAddresses();
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    const float fogStart = 0.0f, fogEnd = 1.0f;
    device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
    device->SetRenderState(D3DRS_FOGSTART, *(const DWORD*)&fogStart);
    device->SetRenderState(D3DRS_FOGEND, *(const DWORD*)&fogEnd);
    // A program built and the compiler let go before the one drawn here is built.
    Quad(56, 24, 64, 32, 0xFFFFFFFF);
    device->EndScene();
    device->BeginScene();
    const unsigned long long before = device->SubmittedDraws();
    // Clamped pictures of one page, fogged in colours of their own or not at all: one draw.
    device->SetTexture(0, red);
    Quad(0, 0, 8, 8, 0xFFFFFFFF);
    device->SetTexture(0, green);
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    device->SetRenderState(D3DRS_FOGCOLOR, 0xFF0000FF);
    Quad(8, 0, 16, 8, 0xFFFFFFFF, 0.5f * 1999.8f - 999.9f);
    device->SetRenderState(D3DRS_FOGCOLOR, 0xFFFFFFFF);
    Quad(16, 0, 24, 8, 0xFFFFFFFF, 0.5f * 1999.8f - 999.9f);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    device->SetTexture(0, red);
    Quad(24, 0, 32, 8, 0xFFFFFFFF);
    device->EndScene();
    // The fixed function takes fog as a state.
    if (std::getenv("MARIVEL_GL_FIXED_FUNCTION") == nullptr) {
        EXPECT_EQ(device->SubmittedDraws() - before, 1u);
    }
    // A texture change alone to a picture too wide for a page splits the draw, and so does the
    // change back into the page.
    IDirect3DTexture8* wide = Solid(0xFF0000FF, D3DFMT_A8R8G8B8, 2048, 2);
    device->BeginScene();
    const unsigned long long beforeWide = device->SubmittedDraws();
    float x = 40.0f;
    for (IDirect3DTexture8* texture : {red, wide, green}) {
        device->SetTexture(0, texture);
        Quad(x, 8, x + 8.0f, 16, 0xFFFFFFFF);
        x += 8.0f;
    }
    device->EndScene();
    EXPECT_EQ(device->SubmittedDraws() - beforeWide, 3u);
    // A picture repeated by wrapped addressing draws from a texture of its own.
    device->BeginScene();
    device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
    device->SetTexture(0, green);
    const V tiled[4] = {{32, 0, 0, 0xFFFFFFFF, 0, 0}, {40, 0, 0, 0xFFFFFFFF, 4, 0}, {32, 8, 0, 0xFFFFFFFF, 0, 1},
                        {40, 8, 0, 0xFFFFFFFF, 4, 1}};
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, tiled, sizeof(V)), D3D_OK);
    EXPECT_EQ(At(4, 4), 0xFFFF0000u);
    EXPECT_EQ(At(0, 0), 0xFFFF0000u);
    EXPECT_EQ(At(7, 7), 0xFFFF0000u);
    const D3DCOLOR blueFogged = At(12, 4);
    EXPECT_NEAR((int)((blueFogged >> 8) & 0xFF), 128, 3);
    EXPECT_NEAR((int)(blueFogged & 0xFF), 127, 3);
    EXPECT_NEAR((int)((At(20, 4) >> 16) & 0xFF), 127, 3);
    EXPECT_EQ(At(28, 4), 0xFFFF0000u);
    EXPECT_EQ(At(33, 1), 0xFF00FF00u);
    EXPECT_EQ(At(39, 7), 0xFF00FF00u);
    EXPECT_EQ(At(44, 12), 0xFFFF0000u);
    EXPECT_EQ(At(52, 12), 0xFF0000FFu);
    EXPECT_EQ(At(60, 12), 0xFF00FF00u);
    device->SetTexture(0, nullptr);
    wide->Release();
    red->Release();
    green->Release();
}

// Texture coordinates beyond a picture in a page take the picture's own edges, whatever lies beside
// it in the page: a quad that shows a red picture four times over, between green ones, is red.
TEST_F(GlBackend, APictureInAPageNeverShowsItsNeighbours) {
    IDirect3DTexture8* before = Solid(0xFF00FF00);
    IDirect3DTexture8* red = Solid(0xFFFF0000);
    IDirect3DTexture8* after = Solid(0xFF00FF00);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    ClampAddresses();
    for (const DWORD filter : {D3DTEXF_POINT, D3DTEXF_LINEAR}) {
        device->SetTextureStageState(0, D3DTSS_MAGFILTER, filter);
        device->SetTextureStageState(0, D3DTSS_MINFILTER, filter);
        device->SetTexture(0, before);
        Quad(0, 0, 4, 4, 0xFFFFFFFF);
        device->SetTexture(0, red);
        const V wide[4] = {{8, 0, 0, 0xFFFFFFFF, -1.5f, -1.5f}, {24, 0, 0, 0xFFFFFFFF, 2.5f, -1.5f},
                           {8, 16, 0, 0xFFFFFFFF, -1.5f, 2.5f}, {24, 16, 0, 0xFFFFFFFF, 2.5f, 2.5f}};
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, wide, sizeof(V)), D3D_OK);
        device->SetTexture(0, after);
        Quad(28, 0, 32, 4, 0xFFFFFFFF);
        device->EndScene();
        pixels.clear();
        for (int y = 0; y < 16; ++y) {
            for (int x = 8; x < 24; ++x) EXPECT_EQ(At(x, y), 0xFFFF0000u) << x << ", " << y << " filter " << filter;
        }
        EXPECT_EQ(At(2, 2), 0xFF00FF00u);
        device->BeginScene();
    }
    device->SetTexture(0, nullptr);
    before->Release();
    red->Release();
    after->Release();
}

// Draws without a texture whose stage turns white into their colour join the draw of the pictures
// around them (they sample a white picture in the same page); pictures announced before they come
// find their room in that page too.
TEST_F(GlBackend, DrawsWithoutATextureAndAnnouncedPicturesJoinThePagesDraw) {
    ClampAddresses();
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    IDirect3DTexture8* red = Solid(0xFFFF0000);
    const std::vector<std::pair<UINT, UINT>> sizes(6, {300, 200});
    device->ReserveTextures(sizes);
    std::vector<IDirect3DTexture8*> announced;
    for (const auto& size : sizes) announced.push_back(Solid(0xFF00FF00, D3DFMT_A8R8G8B8, size.first, size.second));
    // The white picture is made at the first draw without a texture.
    device->SetTexture(0, nullptr);
    Quad(0, 0, 8, 8, 0xFFFFFFFF);
    device->EndScene();
    device->BeginScene();
    const unsigned long long before = device->SubmittedDraws();
    device->SetTexture(0, red);
    Quad(0, 0, 8, 8, 0xFFFFFFFF);
    device->SetTexture(0, nullptr);
    Quad(8, 0, 16, 8, 0xFF0000FF);
    device->SetTexture(0, announced.back());
    Quad(16, 0, 24, 8, 0xFFFFFFFF);
    device->SetTexture(0, nullptr);
    Quad(24, 0, 32, 8, 0x80FFFFFF);
    device->SetTexture(0, red);
    Quad(32, 0, 40, 8, 0xFFFFFFFF);
    // A stage that adds the texture's colour: without a texture it draws its own colour.
    device->SetTexture(0, nullptr);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADD);
    Quad(40, 0, 48, 8, 0xFF0000FF);
    device->EndScene();
    if (std::getenv("MARIVEL_GL_FIXED_FUNCTION") == nullptr) {
        EXPECT_EQ(device->SubmittedDraws() - before, 2u);
    }
    EXPECT_EQ(At(4, 4), 0xFFFF0000u);
    EXPECT_EQ(At(12, 4), 0xFF0000FFu);
    EXPECT_EQ(At(20, 4), 0xFF00FF00u);
    EXPECT_EQ(At(36, 4), 0xFFFF0000u);
    EXPECT_EQ(At(44, 4), 0xFF0000FFu);
    // Half-transparent white over black (no blending set up: its colour as it is).
    EXPECT_EQ(At(28, 4), 0xFFFFFFFFu);
    for (IDirect3DTexture8* texture : announced) texture->Release();
    red->Release();
}

}  // namespace

TEST_F(GlBackend, TheFirstScreensPreparationLeavesNothingInAPage) {
    // The start takes those steps before the window's first picture: the screens' pictures then
    // fill the first page in their own order (where it grows, and in which frame, follows it).
    device->EndScene();
    EXPECT_FALSE(device->PrepareDrawing(IDirect3DDevice8::FIRST_SCREEN_KINDS));
    IDirect3DTexture8* texture = Solid(0xFF00FF00);
    const auto* first = static_cast<render_layer::gl::GlTexture*>(texture);
    ASSERT_TRUE(first->Paged());
    // The page's first place, inside its border of two texels.
    EXPECT_FLOAT_EQ(first->PageU(0.0f) * static_cast<float>(first->Page()->packer.Width()), 2.0f);
    EXPECT_FLOAT_EQ(first->PageV(0.0f) * static_cast<float>(first->Page()->packer.Height()), 2.0f);
    texture->Release();
}

TEST_F(GlBackend, ThePreparationMakesTheKindsItIsGivenAStepAndKeepsTheDevicesStates) {
    // Between frames: each call for one kind draws one, so that no present waits for more than
    // one compile; once all are made, calls draw nothing.
    device->EndScene();
    IDirect3DTexture8* texture = Solid(0xFF00FF00);
    device->SetTexture(0, texture);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    int steps = 0;
    for (bool done = false; !done && steps < 1000; ++steps) {
        const unsigned long long before = device->SubmittedDraws();
        done = device->PrepareDrawing(1);
        EXPECT_EQ(device->SubmittedDraws() - before, 1u) << "step " << steps;
    }
    EXPECT_GT(steps, 10);
    const unsigned long long after = device->SubmittedDraws();
    EXPECT_TRUE(device->PrepareDrawing(1));
    EXPECT_EQ(device->SubmittedDraws(), after);
    IDirect3DTexture8* bound = nullptr;
    device->GetTexture(0, &bound);
    EXPECT_EQ(bound, texture);
    if (bound != nullptr) bound->Release();
    DWORD value = 0;
    device->GetRenderState(D3DRS_DESTBLEND, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DBLEND_ZERO));
    device->GetTextureStageState(0, D3DTSS_COLORARG1, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTA_DIFFUSE));
    device->GetTextureStageState(0, D3DTSS_MINFILTER, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTEXF_POINT));
    // And a frame after it draws as before.
    device->BeginScene();
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    Quad(0, 0, 8, 8, 0xFFFFFFFF);
    device->EndScene();
    EXPECT_EQ(At(4, 4), 0xFF00FF00u);
    device->SetTexture(0, nullptr);
    texture->Release();
}

// The driver makes the nearest kinds in the preparation's steps after the first screens' picture:
// until they are all made, a batch on texel centres is drawn filtered, as the kinds made first.
TEST_F(GlBackend, ABatchOnTexelCentresIsDrawnFilteredUntilThePreparationIsDone) {
    device->EndScene();
    EXPECT_FALSE(device->PrepareDrawing(IDirect3DDevice8::FIRST_SCREEN_KINDS));
    device->BeginScene();
    IDirect3DTexture8* picture = Solid(0xFF808080, D3DFMT_A8R8G8B8, 64, 32);
    device->SetTexture(0, picture);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    EXPECT_EQ(GL_LINEAR, SampledFilter(0, 64)) << "the preparation under way";
    device->EndScene();
    int steps = 0;
    while (!device->PrepareDrawing(1) && ++steps < 1000) {
    }
    device->BeginScene();
    EXPECT_EQ(GL_NEAREST, SampledFilter(0, 64)) << "the preparation done";
    device->SetTexture(0, nullptr);
    picture->Release();
}

// Pictures announced beyond what the page holds: the memory of the page's grown texture is made
// resident in steps of a given size between frames, the page then grows into it in a step of its
// own, and the pictures find their places without a growth. One that comes after the first step
// grows the page there and then, as high as planned, into what is ready: no picture waits for the
// memory. Switched off, or where the heap does not keep a freed block for the next allocation (a
// sanitizer's allocator), the page grows as they arrive.
TEST_F(GlBackend, AnnouncedPicturesGrowThePageInStepsOfAGivenSizeIntoMemoryMadeResidentFirst) {
    // As the game's heap: a freed block stays for the next one as large.
    KeepHeapGrown();
    constexpr std::size_t STEP_BYTES = 1024 * 1024;
    enum Case { AHEAD, EARLY, OFF };
    for (const Case c : {AHEAD, EARLY, OFF}) {
        SCOPED_TRACE(c == AHEAD ? "on" : c == EARLY ? "a picture before the memory" : "switched off");
        const testing_support::SwitchedOff switched(c == OFF ? "growth-ahead" : "");
        const bool ahead = c != OFF && HeapKeepsFreedBlocks();
        MakeDevice();
        IDirect3DTexture8* small = Solid(0xFFFF0000);
        const auto* page = static_cast<render_layer::gl::GlTexture*>(small)->Page();
        ASSERT_NE(page, nullptr);
        const int first = page->packer.Height();
        // Eight pictures of 500 x 500: 1.5 times their rows, above what the first page holds.
        const std::vector<std::pair<UINT, UINT>> sizes(8, {500, 500});
        device->EndScene();
        device->ReserveTextures(sizes);
        int grown = first;
        if (c == EARLY) {
            EXPECT_EQ(device->PrepareTextureMemory(STEP_BYTES), !ahead);
        } else {
            int steps = 0;
            long growthFaults = -1;
            for (bool done = false; !done && steps < 100000; ++steps) {
                const int before = page->packer.Height();
                const long faults = testing_support::ThreadPageFaults();
                done = device->PrepareTextureMemory(STEP_BYTES);
                if (page->packer.Height() != before) growthFaults = testing_support::ThreadPageFaults() - faults;
            }
            grown = page->packer.Height();
            if (!ahead) {
                EXPECT_EQ(steps, 1);
                EXPECT_EQ(grown, first);
            } else {
                // As many steps as the grown texture's bytes (and the allocation's slack) take, the
                // growth one of its own, and the last one that finds nothing left.
                const std::size_t bytes = 2048u * static_cast<std::size_t>(grown) * 4 + 256 * 1024;
                EXPECT_EQ(steps, static_cast<int>((bytes + STEP_BYTES - 1) / STEP_BYTES) + 2);
                EXPECT_GE(grown, 1536);
                EXPECT_GE(growthFaults, 0) << "the page grew in a step of its own";
                // The driver clears the texture in memory already there.
                EXPECT_LT(growthFaults, 2048L * grown * 4 / sysconf(_SC_PAGESIZE) / 10);
            }
        }
        std::vector<IDirect3DTexture8*> pictures;
        for (const auto& size : sizes) pictures.push_back(Solid(0xFF00FF00, D3DFMT_A8R8G8B8, size.first, size.second));
        EXPECT_EQ(page, static_cast<render_layer::gl::GlTexture*>(pictures.back())->Page());
        if (c == EARLY) {
            if (ahead) {
                EXPECT_GE(page->packer.Height(), 1536) << "grown at once as high as planned";
            }
            EXPECT_TRUE(device->PrepareTextureMemory(STEP_BYTES)) << "nothing left to prepare";
        } else if (!ahead) {
            EXPECT_GT(page->packer.Height(), first);
        } else {
            EXPECT_EQ(page->packer.Height(), grown) << "grown again as the pictures arrived";
        }
        device->BeginScene();
        device->SetTexture(0, pictures.back());
        Quad(0, 0, 8, 8, 0xFFFFFFFF);
        device->SetTexture(0, small);
        Quad(8, 0, 16, 8, 0xFFFFFFFF);
        device->EndScene();
        Read();
        EXPECT_EQ(At(4, 4), 0xFF00FF00u);
        EXPECT_EQ(At(12, 4), 0xFFFF0000u);
        pixels.clear();
        device->SetTexture(0, nullptr);
        for (IDirect3DTexture8* picture : pictures) picture->Release();
        small->Release();
        device->BeginScene();
    }
}
