// The render device against the recording backend: modes, creation, reset, drawing state,
// primitives and clip rectangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/render/RecordingBackend.h"
#include "core/Assert.h"
#include "shell/ParticleVertexBatch.h"
#include "shell/RenderDevice.h"
#include "tests/core/CheckReports.h"
#include "tests/support/TestSupport.h"

using check_reports::ErrorReported;
using check_reports::Reported;
using render_layer::RecordedDraw;
using render_layer::RecordingDevice;
using render_layer::RecordingDirect3D;
using render_layer::RecordingSetup;
using render_layer::ScreenVertex;
using testing_support::LogCapture;

namespace {

// Exercises the global render device through a RecordingDirect3D built from a RecordingSetup
// (modes, desktop mode, caps, creation result), then reads back what the recording kept: present
// parameters, ordered call strings, render and stage states, transforms, viewport, and each draw's
// world, screen and clipped vertices. Before every test the fixture creates a windowed 800 x 600
// device; Start replaces it when a test needs other modes or caps. Drawing tests wrap their work
// in Begin2D and End2D. Because Render::device is one shared object, tests undo what they change
// before ending. Reported failures are read through LogCapture while it is in scope.
D3DDISPLAYMODE Mode(UINT width, UINT height, UINT refresh = 60, D3DFORMAT format = D3DFMT_X8R8G8B8) {
    D3DDISPLAYMODE mode;
    mode.Width = width;
    mode.Height = height;
    mode.RefreshRate = refresh;
    mode.Format = format;
    return mode;
}

// Starts inverted, with min at 1e9 and max at -1e9, so the first vertex sets every side; with no
// vertices each min stays above its max.
struct Bounds {
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
};

// Takes the box around every vertex of every clipped polygon, which is how the tests see where the
// clip planes cut a draw.
Bounds BoundsOf(const std::vector<std::vector<ScreenVertex>>& polygons) {
    Bounds b;
    for (const auto& polygon : polygons) {
        for (const ScreenVertex& v : polygon) {
            b.minX = std::min(b.minX, v.x);
            b.maxX = std::max(b.maxX, v.x);
            b.minY = std::min(b.minY, v.y);
            b.maxY = std::max(b.maxY, v.y);
        }
    }
    return b;
}

// Logical coordinates of a screen vertex under the 2D projection on an 800 x 600 viewport.
float LogicalX(float screenX) { return screenX + 0.5f; }
// Screen y grows downwards, so logical 0 lands at screen 599.5 and logical 600 at -0.5, the same
// half-pixel shift as x.
float LogicalY(float screenY) { return 599.5f - screenY; }

class RenderDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        RecordingSetup setup;
        setup.modes = {Mode(640, 480), Mode(800, 600), Mode(1024, 768)};
        Start(setup, false, 800, 600);
    }

    void TearDown() override { Stop(); }

    // Replaces whatever device is running: Stop releases the old one, the new recording is handed
    // over before CreateDevice, and rec is then taken from lastDevice so tests can inspect what
    // that device recorded.
    void Start(const RecordingSetup& setup, bool fullScreen, int width, int height) {
        Stop();
        _d3d = new RecordingDirect3D(setup);
        _d3d->AddRef();  // ours, so that the recording outlives Release
        device.UseDirect3D(_d3d);
        device.CreateDevice(nullptr, fullScreen, width, height);
        rec = _d3d->lastDevice;
    }

    // Releases the device before dropping the fixture's reference on the recording, then clears
    // both pointers, so a second Stop (TearDown after a test's own Start) only calls
    // device.Release again.
    void Stop() {
        device.Release();
        if (_d3d) _d3d->Release();
        _d3d = nullptr;
        rec = nullptr;
    }

    // Starts a frame in 2D mode with an empty recording.
    void Begin2D() {
        device.BeginFrame();
        device.SetPictureViewport();
        device.Enter2DMode();
        // Cleared after entering 2D mode so the mode's own state calls and earlier draws are not
        // counted; draws[0] is then the test's first draw.
        rec->draws.clear();
        rec->calls.clear();
    }

    void End2D() {
        device.Leave2DMode();
        device.EndFrame();
    }

    // Reads the transform back from the recording device, so it shows what was actually set rather
    // than what the render device holds.
    D3DXMATRIX Transform(D3DTRANSFORMSTATETYPE state) {
        D3DXMATRIX m;
        rec->GetTransform(state, &m);
        return m;
    }

    bool IsIdentity(D3DTRANSFORMSTATETYPE state) {
        const D3DXMATRIX m = Transform(state);
        return D3DXMatrixIsIdentity(&m);
    }

    // A reference to the one global device: its stacks, matrix mode and hooks carry over from test
    // to test.
    RenderDevice& device = Render::device;
    RecordingDevice* rec = nullptr;
    RecordingDirect3D* _d3d = nullptr;
};

// ----------------------------------------------------------------------------- modes

TEST_F(RenderDeviceTest, ModeListKeepsDesktopFormatOneEntryPerSizeWithHighestRateSorted) {
    // Seven modes go in and four come out: the R5G6B5 entry is dropped, 800 x 600 keeps only its
    // 85 Hz entry, and the rest sort by width then height, so 1024 x 600 precedes 1024 x 768.
    RecordingSetup setup;
    setup.modes = {Mode(1024, 768, 60), Mode(800, 600, 60), Mode(800, 600, 85), Mode(800, 600, 75),
                   Mode(640, 480, 60, D3DFMT_R5G6B5), Mode(640, 480, 60), Mode(1024, 600, 60)};
    Start(setup, false, 800, 600);
    const auto& modes = device.GetFullScreenModes();
    ASSERT_EQ(modes.size(), 4u);
    EXPECT_EQ(modes[0].Width, 640u);
    EXPECT_EQ(modes[1].Width, 800u);
    EXPECT_EQ(modes[1].RefreshRate, 85u);
    EXPECT_EQ(modes[2].Width, 1024u);
    EXPECT_EQ(modes[2].Height, 600u);
    EXPECT_EQ(modes[3].Height, 768u);
    // The presentation asks for the default rate, not the mode's.
    EXPECT_EQ(device.GetPresentParameters().FullScreen_RefreshRateInHz, 0u);
}

TEST_F(RenderDeviceTest, ChooseFullScreenModeOnModeLists) {
    struct Case {
        D3DDISPLAYMODE desktop;
        std::vector<D3DDISPLAYMODE> modes;
        UINT width, height;
    };
    // Each case gives the desktop, the listed modes and the choice expected for an 800 x 600
    // request. A 1024 x 768 desktop takes 800 x 600 when listed, else 1024 x 768; with neither it
    // takes 1280 x 1024 over 1280 x 720. The 1280 x 1024 and 1920 x 1080 desktops take their own
    // size although 800 x 600 is listed. An empty list falls back to the desktop size and is
    // reported.
    const Case cases[] = {
        {Mode(1024, 768), {Mode(640, 480), Mode(800, 600), Mode(1024, 768)}, 800, 600},
        {Mode(1024, 768), {Mode(640, 480), Mode(1280, 1024), Mode(1024, 768), Mode(1600, 1200)}, 1024, 768},
        {Mode(1024, 768), {Mode(640, 480), Mode(1280, 1024), Mode(1280, 720)}, 1280, 1024},
        {Mode(1280, 1024), {Mode(800, 600), Mode(1280, 1024)}, 1280, 1024},
        {Mode(1920, 1080), {Mode(800, 600), Mode(1920, 1080)}, 1920, 1080},
        {Mode(1024, 768), {}, 1024, 768},
    };
    for (const Case& c : cases) {
        RecordingSetup setup;
        setup.desktop = c.desktop;
        setup.modes = c.modes;
        // A fresh capture per case, so one case's empty-list report cannot satisfy or spoil the
        // next case's check.
        LogCapture log;
        Start(setup, false, 800, 600);
        const D3DDISPLAYMODE chosen = device.ChooseFullScreenMode(800, 600);
        EXPECT_EQ(chosen.Width, c.width) << c.desktop.Width << " with " << c.modes.size() << " modes";
        EXPECT_EQ(chosen.Height, c.height) << c.desktop.Width << " with " << c.modes.size() << " modes";
        // The full-screen rectangle must have exactly the size of the chosen mode.
        const Rect rect = device.GetFullScreenRect(800, 600);
        EXPECT_EQ(rect.width, (int)c.width);
        EXPECT_EQ(rect.height, (int)c.height);
        EXPECT_EQ(log.Failed("not-fs-modes-empty"), c.modes.empty());
    }
}

TEST_F(RenderDeviceTest, PictureAndLogicalRectangles) {
    struct Case {
        bool fullScreen;
        int width, height;
        bool wider, taller;
        float picture[4];  // x1, x2, y1, y2
        float logical[4];
        D3DVIEWPORT8 viewport;
    };
    // Worked cases: at 1920 x 1080 a 4:3 picture 1080 high is 1440 wide, leaving 240-pixel bars on
    // each side; at 1440 / 800 = 1.8 pixels per logical unit a bar is 133.33 units. At 1280 x 1024
    // the picture is 960 high with 32-pixel bars, 20 units at 1.6 pixels per unit. At 800 x 700
    // the scale is 1, so the 50-pixel bars are 50 units.
    const Case cases[] = {
        {false, 800, 600, false, false, {0, 800, 0, 600}, {0, 800, 0, 600}, {0, 0, 800, 600, 0, 1}},
        // A window of another shape (resized, maximised) has the bars of a full screen.
        {false, 1920, 1080, true, false, {240, 1680, 0, 1080}, {133.33333f, 933.33333f, 0, 600},
         {240, 0, 1440, 1080, 0, 1}},
        {false, 800, 700, false, true, {0, 800, 50, 650}, {0, 800, 50, 650}, {0, 50, 800, 600, 0, 1}},
        {true, 1280, 1024, false, true, {0, 1280, 32, 992}, {0, 800, 20, 620}, {0, 32, 1280, 960, 0, 1}},
        {true, 1920, 1080, true, false, {240, 1680, 0, 1080}, {133.33333f, 933.33333f, 0, 600},
         {240, 0, 1440, 1080, 0, 1}},
    };
    for (const Case& c : cases) {
        // A default setup each time; the viewport checked is the one the device set for the
        // picture.
        Start(RecordingSetup(), c.fullScreen, c.width, c.height);
        EXPECT_EQ(device.IsScreenWider(), c.wider) << c.width;
        EXPECT_EQ(device.IsScreenTaller(), c.taller) << c.width;
        float r[4];
        device.GetPictureRect(r[0], r[1], r[2], r[3]);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(r[i], c.picture[i], 0.01f) << c.width << " picture " << i;
        device.GetScreenLogicalRect(r[0], r[1], r[2], r[3]);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(r[i], c.logical[i], 0.01f) << c.width << " logical " << i;
        const D3DVIEWPORT8& vp = rec->Viewport();
        EXPECT_EQ(vp.X, c.viewport.X);
        EXPECT_EQ(vp.Y, c.viewport.Y);
        EXPECT_EQ(vp.Width, c.viewport.Width);
        EXPECT_EQ(vp.Height, c.viewport.Height);
    }
}

// ----------------------------------------------------------------------------- creation

TEST_F(RenderDeviceTest, CreationFillsParametersAndSetsFixedStatesInOrder) {
    RecordingSetup setup;
    setup.modes = {Mode(800, 600)};
    LogCapture log;
    // Full screen at the listed 800 x 600, so the back buffer takes that size; screen mode 0 is
    // full screen and 1 is windowed, as the Reset tests below confirm.
    Start(setup, true, 800, 600);
    ASSERT_TRUE(device.IsCreated());
    ASSERT_EQ(_d3d->created.size(), 1u);
    const D3DPRESENT_PARAMETERS& p = _d3d->created[0];
    EXPECT_EQ(p.BackBufferWidth, 800u);
    EXPECT_EQ(p.BackBufferFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(p.SwapEffect, D3DSWAPEFFECT_DISCARD);
    EXPECT_FALSE(p.Windowed);
    EXPECT_TRUE(p.EnableAutoDepthStencil);
    EXPECT_EQ(p.AutoDepthStencilFormat, D3DFMT_D16);
    EXPECT_EQ(p.FullScreen_PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
    EXPECT_EQ(device.GetScreenMode(), 0);

    // The fixed states must come first and in exactly this order; values are compared as the
    // recording prints them, as decimal DWORDs.
    const std::vector<std::string> expected = {
        "SetRenderState(CULLMODE, 1)",     "SetRenderState(LIGHTING, 0)",     "SetRenderState(ZENABLE, 1)",
        "SetRenderState(ZWRITEENABLE, 0)", "SetRenderState(ALPHATESTENABLE, 1)", "SetRenderState(WRAP0, 0)",
        "SetRenderState(FOGENABLE, 0)",    "SetRenderState(FOGSTART, 0)",     "SetRenderState(FOGEND, 1065353216)",
        "SetRenderState(FOGTABLEMODE, 3)", "SetRenderState(FOGCOLOR, 4278267789)",
    };
    ASSERT_GE(rec->calls.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(rec->calls.begin(), rec->calls.begin() + expected.size()), expected);
    // Then the particle batch's buffer and the picture viewport.
    EXPECT_NE(GetParticleVertexBatch().buffer, nullptr);
    EXPECT_EQ(GetParticleVertexBatch().vertexCount, 1800);
    // The buffer follows straight after the fixed states: 43200 bytes is 1800 vertices of 24 bytes
    // each, with the same vertex format the 2D draws use.
    EXPECT_EQ(rec->calls[expected.size()], "CreateVertexBuffer(43200, 0x00000142)");
    EXPECT_EQ(rec->calls.back(), "SetViewport(0, 0, 800, 600)");
    // Default caps carry neither texture flag, so the log shows both as false.
    EXPECT_TRUE(log.Contains("Textures pow2: false conditional non-pow2: false"));
    EXPECT_EQ(log.ErrorCount(), 0);

    // Windowed: default interval.
    Start(setup, false, 640, 480);
    // Start made a new recording, so created[0] here is the windowed device.
    EXPECT_TRUE(_d3d->created[0].Windowed);
    EXPECT_EQ(_d3d->created[0].FullScreen_PresentationInterval, D3DPRESENT_INTERVAL_DEFAULT);
}

TEST_F(RenderDeviceTest, CreationFailuresAreReportedAndLeaveADeviceThatDrawsNothing) {
    // An unknown code is logged as its signed decimal value: 0x80004005 read as a 32-bit signed
    // int is -2147467259.
    const struct {
        HRESULT result;
        const char* text;
    } cases[] = {
        {D3DERR_INVALIDCALL, "CreateDevice returned D3DERR_INVALIDCALL"},
        {D3DERR_NOTAVAILABLE, "CreateDevice returned D3DERR_NOTAVAILABLE"},
        {D3DERR_OUTOFVIDEOMEMORY, "CreateDevice returned D3DERR_OUTOFVIDEOMEMORY"},
        {static_cast<HRESULT>(0x80004005u), "CreateDevice return code -2147467259"},
    };
    for (const auto& c : cases) {
        RecordingSetup setup;
        setup.modes = {Mode(800, 600)};
        setup.createResult = c.result;
        LogCapture log;
        Start(setup, false, 800, 600);
        EXPECT_TRUE(ErrorReported(log, c.text)) << c.text;
        // Exactly one error per failure: nothing after the failed creation may report again.
        EXPECT_EQ(log.ErrorCount(), 1);
        EXPECT_FALSE(device.IsCreated());
        EXPECT_EQ(device._d3dDevice, nullptr);
        // Nothing calls through the missing device.
        EXPECT_TRUE(device.TestCooperativeLevel());
        device.BeginFrame();
        device.Enter2DMode();
        device.PushMatrix();
        device.MatrixTranslate(1, 2, 3);
        device.PopMatrix();
        device.PushClipRect(Rect(0, 0, 10, 10), CLIP_ALL);
        device.DrawRect(0, 0, 10, 10);
        device.PopClipRect();
        device.Leave2DMode();
        device.EndFrame();
        device.Reset(1, 800, 600);
    }
}

TEST_F(RenderDeviceTest, FailedFullScreenInitLeavesNothingBehindForTheWindowedRetry) {
    RecordingSetup setup;
    setup.modes = {Mode(800, 600)};
    setup.caps.MaxUserClipPlanes = 4;
    // Built by hand rather than with Start, so that CreateDevice runs inside the throwing guard
    // below.
    Stop();
    _d3d = new RecordingDirect3D(setup);
    _d3d->AddRef();
    device.UseDirect3D(_d3d);
    {
        LogCapture log;
        // Under the guard the failed caps check throws out of CreateDevice instead of only being
        // reported, as it is in InitReportsMissingCapabilities.
        AssertThrowGuard guard;
        EXPECT_THROW(device.CreateDevice(nullptr, true, 800, 600), AssertionFailedException);
        EXPECT_TRUE(log.Failed("d-3-d-caps-max-user-clip-planes-from"));
    }
    EXPECT_FALSE(device.IsCreated());
    // The recording keeps its setup, so raising the caps here affects the next CreateDevice; the
    // retry must succeed without any error and make a second, windowed device.
    _d3d->setup.caps.MaxUserClipPlanes = 6;
    LogCapture log;
    device.CreateDevice(nullptr, false, 800, 600);
    EXPECT_TRUE(device.IsCreated());
    EXPECT_EQ(log.ErrorCount(), 0);
    ASSERT_EQ(_d3d->created.size(), 2u);
    EXPECT_TRUE(_d3d->created[1].Windowed);
    // The device in use must be the retry's device, not anything left over from the failed
    // attempt.
    rec = _d3d->lastDevice;
    EXPECT_EQ(device._d3dDevice, rec);
}

TEST_F(RenderDeviceTest, FrameClearsAndPresents) {
    rec->calls.clear();
    device.BeginFrame();
    device.EndFrame();
    // Each frame clears, then brackets the scene, then presents, in this order, with one present
    // counted.
    const std::vector<std::string> expected = {"Clear(3, 0xFF000000, 1)", "BeginScene", "EndScene", "Present"};
    EXPECT_EQ(rec->calls, expected);
    EXPECT_EQ(rec->presents, 1);
}

TEST_F(RenderDeviceTest, PowerOfTwoDecision) {
    // Only POW2 without NONPOW2CONDITIONAL asks for power-of-two textures from the caps. Forcing
    // makes the answer true whatever the caps, but the forcing line is logged only when the caps
    // are 0.
    const struct {
        DWORD caps;
        bool force;
        bool expected;
        const char* line;
    } cases[] = {
        {D3DPTEXTURECAPS_POW2, false, true, "Textures pow2: true conditional non-pow2: false"},
        {D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_NONPOW2CONDITIONAL, false, false,
         "Textures pow2: true conditional non-pow2: true"},
        {0, false, false, "Textures pow2: false conditional non-pow2: false"},
        {0, true, true, "Textures pow2: false conditional non-pow2: false"},
        {D3DPTEXTURECAPS_POW2, true, true, "Textures pow2: true conditional non-pow2: false"},
    };
    for (const auto& c : cases) {
        RecordingSetup setup;
        setup.modes = {Mode(800, 600)};
        setup.caps.TextureCaps = c.caps;
        const bool force = c.force;
        // The hook is read during creation, so it is set before Start.
        device.readForcePow2 = [force] { return force; };
        LogCapture log;
        Start(setup, false, 800, 600);
        EXPECT_EQ(device.NeedsPow2Textures(), c.expected) << c.caps << " " << c.force;
        EXPECT_TRUE(log.Contains(c.line));
        EXPECT_EQ(log.Contains("Forcing pow2 by Storage"), c.force && c.caps == 0);
    }
    // Cleared because the shared device would keep the hook for later tests.
    device.readForcePow2 = nullptr;
}

TEST_F(RenderDeviceTest, InitReportsMissingCapabilities) {
    RecordingSetup setup;
    setup.modes = {Mode(800, 600)};
    // Without an assertion guard both missing caps are only reported, and creation carries on.
    setup.caps.MaxUserClipPlanes = 4;
    setup.caps.MaxTextureWidth = 512;
    LogCapture log;
    Start(setup, false, 800, 600);
    EXPECT_TRUE(log.Failed("d-3-d-caps-max-user-clip-planes-from"));
    EXPECT_TRUE(log.Failed("max-texture-width-from-1024-and-max"));
    EXPECT_TRUE(device.IsCreated());
}

TEST_F(RenderDeviceTest, LostDeviceSkipsFramesAndIsResetWhenItCanBe) {
    // A lost device makes only the test call; no reset is tried.
    rec->cooperativeLevel = D3DERR_DEVICELOST;
    rec->calls.clear();
    EXPECT_TRUE(device.TestCooperativeLevel());
    EXPECT_EQ(rec->calls, std::vector<std::string>{"TestCooperativeLevel"});

    // Entering 2D mode and setting a cull mode change the state, so the reset can be seen to
    // restore the fixed cull mode and an identity projection.
    device.Enter2DMode();
    rec->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    rec->cooperativeLevel = D3DERR_DEVICENOTRESET;
    rec->calls.clear();
    EXPECT_FALSE(device.TestCooperativeLevel());
    ASSERT_GE(rec->calls.size(), 2u);
    // calls[0] is the test call; the reset follows it, windowed at the current size.
    EXPECT_EQ(rec->calls[1], "Reset(800x600, windowed 1)");
    // The recording's Reset clears the lost state, so the next test call succeeds.
    EXPECT_EQ(rec->cooperativeLevel, D3D_OK);
    DWORD cull = 0;
    rec->GetRenderState(D3DRS_CULLMODE, &cull);
    EXPECT_EQ(cull, (DWORD)D3DCULL_NONE);
    EXPECT_TRUE(IsIdentity(D3DTS_PROJECTION));
    // The viewport waits for the next frame.
    EXPECT_EQ(std::count(rec->calls.begin(), rec->calls.end(), "SetViewport(0, 0, 800, 600)"), 0);
    device.Leave2DMode();
}

TEST_F(RenderDeviceTest, ResetSwitchesModeAndSize) {
    RecordingSetup setup;
    setup.modes = {Mode(800, 600)};
    setup.desktop = Mode(1920, 1080);
    Start(setup, false, 800, 600);
    // Mode 0 is full screen; the 1920 x 1080 size is wider than 4:3, so the viewport is the
    // 1440-wide picture starting at x 240.
    device.Reset(0, 1920, 1080);
    EXPECT_EQ(device.GetScreenMode(), 0);
    EXPECT_FALSE(rec->Parameters().Windowed);
    EXPECT_EQ(rec->Parameters().BackBufferWidth, 1920u);
    EXPECT_TRUE(device.IsScreenWider());
    EXPECT_EQ(rec->Viewport().X, 240u);
    EXPECT_EQ(rec->Viewport().Width, 1440u);
    // ResetMode(1) alone switches the parameters to windowed; the size comes back with the
    // following Reset.
    device.ResetMode(1);
    EXPECT_TRUE(rec->Parameters().Windowed);
    device.Reset(1, 800, 600);
    EXPECT_FALSE(device.IsScreenWider());
}

// ----------------------------------------------------------------------------- drawing state

TEST_F(RenderDeviceTest, AlphaAndColourStackArithmetic) {
    LogCapture log;
    // Alpha 0.5 gives 127, truncated from 127.5; the base entry is opaque white.
    device.PushAlpha(0.5f);
    EXPECT_EQ(device.GetCurrentColor() >> 24, 127u);
    device.PushColor(Color(10, 20, 30, 128));
    EXPECT_EQ(device.GetCurrentColor(), 0x400A141Eu);  // (int)(255 * 0.5 * 0.50196) = 64
    device.PushColor(Color(200, 100, 50));  // opaque: alpha kept, no alpha pushed
    EXPECT_EQ(device.GetCurrentColor(), 0x40C86432u);
    // Three entries: the base, the 0.5 push, and the alpha the translucent colour pushed.
    EXPECT_EQ(device.GetAlphaStackSize(), 3u);
    // Popping the opaque colour restores the previous one and leaves the alpha stack at 3; popping
    // the translucent colour then also removes its alpha, leaving white at 127.
    device.PopColor();
    EXPECT_EQ(device.GetCurrentColor(), 0x400A141Eu);
    EXPECT_EQ(device.GetAlphaStackSize(), 3u);
    device.PopColor();
    EXPECT_EQ(device.GetCurrentColor(), 0x7FFFFFFFu);
    device.PopAlpha();
    EXPECT_EQ(device.GetCurrentColor(), 0xFFFFFFFFu);
    EXPECT_EQ(device.GetAlphaStackSize(), 1u);
    EXPECT_EQ(log.ErrorCount(), 0);

    // The colour reaches the vertices.
    Begin2D();
    // Alpha 255 with colour 1, 2, 3 packs as 0xFF010203 on every vertex of the rectangle.
    device.PushColor(Color(1, 2, 3, 255));
    device.DrawRect(0, 0, 1, 1);
    device.PopColor();
    ASSERT_EQ(rec->draws.size(), 1u);
    for (const auto& v : rec->draws[0].vertices) EXPECT_EQ(v.color, 0xFF010203u);
    End2D();
}

TEST_F(RenderDeviceTest, StackMisuseIsReportedAndStaysWithinTheStacks) {
    {
        LogCapture log;
        // A colour still pushed at EndFrame is reported for both stacks, and the next BeginFrame
        // reports it again until it is popped.
        device.BeginFrame();
        device.PushColor(Color(1, 2, 3));
        device.EndFrame();
        EXPECT_TRUE(log.Failed("color-stack-size-is-0"));
        EXPECT_TRUE(log.Failed("alpha-use-stack-size-is-0"));
        LogCapture next;
        device.BeginFrame();
        EXPECT_TRUE(next.Failed("color-stack-size-is-0"));
        device.PopColor();
        device.EndFrame();
    }
    LogCapture log;
    // Popping the base alpha is reported and leaves the base in place, still opaque.
    device.PopAlpha();
    EXPECT_TRUE(log.Failed("not-alpha-stack-empty"));
    EXPECT_EQ(device.GetAlphaStackSize(), 1u);
    EXPECT_EQ(device.GetCurrentColor() >> 24, 255u);
    // An empty colour pop is reported for the colour stack and for the alpha-use stack alike.
    device.PopColor();
    EXPECT_TRUE(log.Failed("not-color-stack-empty"));
    EXPECT_TRUE(log.Failed("not-alpha-use-stack-empty"));
    device.PopMatrix();
    EXPECT_TRUE(log.Failed("not-current-matrix-stack-empty"));
    // 2.0 is outside 0 to 1 and is reported; the alpha stays 255, and the following pop leaves
    // just the base entry.
    device.PushAlpha(2.0f);
    EXPECT_TRUE(log.Failed("0-0-upto-multiplier-and-multiplier-upto"));
    EXPECT_EQ(device.GetCurrentColor() >> 24, 255u);
    device.PopAlpha();
    EXPECT_EQ(device.GetAlphaStackSize(), 1u);
}

TEST_F(RenderDeviceTest, WorldMatrixOperationsMultiplyInTheCalledOrder) {
    // Translate then scale: the scale reaches each vertex first, so corner (10, 10) becomes (20,
    // 30) and then (120, 80).
    Begin2D();
    device.PushMatrix();
    device.MatrixTranslate(100, 50, 0);
    device.MatrixScale(2, 3, 1);
    device.DrawRect(0, 0, 10, 10);
    const float zAxis[3] = {0, 0, 1};
    // Loading identity works inside the pushed level; the pop afterwards still brings back the
    // identity below it.
    device.MatrixLoadIdentity();
    device.MatrixRotate(zAxis, 90);
    device.DrawRect(0, 0, 10, 0);
    device.PopMatrix();
    EXPECT_TRUE(IsIdentity(D3DTS_WORLD));
    ASSERT_EQ(rec->draws.size(), 2u);
    const auto& w = rec->draws[0].world;
    EXPECT_FLOAT_EQ(w[0].x, 100);
    EXPECT_FLOAT_EQ(w[0].y, 50);
    EXPECT_FLOAT_EQ(w[3].x, 120);
    EXPECT_FLOAT_EQ(w[3].y, 80);
    // A positive angle turns x towards y: (10, 0) goes to (0, 10).
    const auto& r = rec->draws[1].world;
    EXPECT_NEAR(r[1].x, 0, 1e-4);
    EXPECT_NEAR(r[1].y, 10, 1e-4);
    End2D();
}

// Pictures are mirrored by turning them half round the vertical axis: x changes side about the
// turning point, the picture stays at z = 0 and no face is culled.
TEST_F(RenderDeviceTest, HalfATurnAboutTheVerticalAxisMirrorsWithoutCulling) {
    Begin2D();
    device.PushMatrix();
    device.MatrixTranslate(100, 50, 0);
    const float yAxis[3] = {0, 1, 0};
    device.MatrixRotate(yAxis, 180);
    device.DrawRectUV(Rect(-5, 0, 20, 10), 0.0f, 1.0f, 0.0f, 1.0f);
    device.PopMatrix();
    ASSERT_EQ(rec->draws.size(), 1u);
    const RecordedDraw& draw = rec->draws[0];
    EXPECT_EQ(D3DCULL_NONE, draw.renderStates[D3DRS_CULLMODE]);
    for (const auto& v : draw.world) {
        // The left edge (u = 0) at x = -5 goes to 105, the right one (u = 1) at x = 15 to 85.
        EXPECT_NEAR(v.x, v.u < 0.5f ? 105.0f : 85.0f, 1e-3f);
        EXPECT_NEAR(v.z, 0.0f, 1e-4f);
    }
    // The rectangle reaches the clipper as two triangles, whose box spans the mirrored range 85 to
    // 105 in logical x.
    EXPECT_EQ(draw.clipped.size(), 2u);
    const Bounds b = BoundsOf(draw.clipped);
    EXPECT_NEAR(LogicalX(b.minX), 85.0f, 1.0f);
    EXPECT_NEAR(LogicalX(b.maxX), 105.0f, 1.0f);
    End2D();
}

TEST_F(RenderDeviceTest, TextureMatrixTranslateReplacesAndUniformScaleKeepsTheShift) {
    Begin2D();
    // Mode 1 sends matrix calls to texture stage 0 instead of the world; the second translate
    // replaces the shift, so it stays at 10, 20 rather than 20, 40.
    device.SetMatrixMode(1);
    device.MatrixTranslate(10, 20, 0);
    device.MatrixTranslate(10, 20, 0);
    D3DXMATRIX t = Transform(D3DTS_TEXTURE0);
    EXPECT_EQ(t._31, 10);
    EXPECT_EQ(t._32, 20);
    // The uniform scale keeps _31 and _32, so texture coordinate 1 maps to 1 × 2 + 10 = 12 and 1 ×
    // 2 + 20 = 22.
    device.MatrixScaleUniform(2);
    t = Transform(D3DTS_TEXTURE0);
    EXPECT_EQ(t._11, 2);
    EXPECT_EQ(t._22, 2);
    EXPECT_EQ(t._31, 10);
    EXPECT_EQ(t._32, 20);
    rec->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    device.DrawRect(0, 0, 4, 4);
    ASSERT_EQ(rec->draws.size(), 1u);
    const auto& w = rec->draws[0].world;
    EXPECT_FLOAT_EQ(w[0].u, 10);
    EXPECT_FLOAT_EQ(w[0].v, 20);
    EXPECT_FLOAT_EQ(w[3].u, 12);
    EXPECT_FLOAT_EQ(w[3].v, 22);
    // The world transform was not touched.
    EXPECT_TRUE(IsIdentity(D3DTS_WORLD));
    // Resets the texture matrix and the mode, since the device is shared with later tests.
    device.MatrixLoadIdentity();
    device.SetMatrixMode(0);
    End2D();
}

TEST_F(RenderDeviceTest, InvalidMatrixModeIsReportedAndSetsNoTransform) {
    LogCapture log;
    // Mode 2 is reported yet stored; while it is current, matrix calls set no transform and push
    // nothing.
    device.SetMatrixMode(2);
    EXPECT_TRUE(Reported(log, "false"));
    EXPECT_EQ(device.GetMatrixMode(), 2);
    rec->calls.clear();
    device.PushMatrix();
    device.MatrixTranslate(1, 2, 3);
    device.MatrixScaleUniform(2);
    device.PopMatrix();
    EXPECT_TRUE(rec->calls.empty());
    EXPECT_EQ(device.GetMatrixStackSize(), 0u);
    device.SetMatrixMode(0);
}

TEST_F(RenderDeviceTest, FullScreenRectCoversTheViewportExactly) {
    Begin2D();
    // With 800 pixels spanning 2 units, half a pixel is 1/800: _41 = -801/800 is -1 moved half a
    // pixel left, and _42 = -599/600 is -1 moved half a pixel up because y is flipped. _43 puts
    // every vertex at depth 0.5.
    const D3DXMATRIX p = Transform(D3DTS_PROJECTION);
    EXPECT_FLOAT_EQ(p._11, 2.0f / 800);
    EXPECT_FLOAT_EQ(p._41, -801.0f / 800);
    EXPECT_FLOAT_EQ(p._42, -599.0f / 600);
    EXPECT_FLOAT_EQ(p._43, 0.5f);
    device.DrawRect(0, 0, 800, 600);
    ASSERT_EQ(rec->draws.size(), 1u);
    const RecordedDraw& d = rec->draws[0];
    EXPECT_EQ(d.type, D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(d.primitiveCount, 2u);
    // The same vertex format as the particle buffer created at start-up.
    EXPECT_EQ(d.fvf, 0x142u);
    // Pixel centres lie at integers: the edges at -0.5 and size - 0.5 cover every pixel once.
    const Bounds b = BoundsOf(d.clipped);
    EXPECT_NEAR(b.minX, -0.5f, 1e-3);
    EXPECT_NEAR(b.maxX, 799.5f, 1e-3);
    EXPECT_NEAR(b.minY, -0.5f, 1e-3);
    EXPECT_NEAR(b.maxY, 599.5f, 1e-3);
    // Logical y grows upwards: the first vertex (0, 0) is the bottom-left corner.
    EXPECT_NEAR(d.screen[0].y, 599.5f, 1e-3);
    EXPECT_NEAR(d.screen[0].z, 0.5f, 1e-6);
    End2D();
}

TEST_F(RenderDeviceTest, RotatedRectanglesFollowTheTable) {
    const float L = 0.1f, R = 0.9f, B = 0.2f, T = 0.8f;
    const float table[4][4][2] = {
        {{L, B}, {R, B}, {L, T}, {R, T}},
        {{R, B}, {R, T}, {L, B}, {L, T}},
        {{R, T}, {L, T}, {R, B}, {L, B}},
        {{L, T}, {L, B}, {R, T}, {R, B}},
    };
    Begin2D();
    // Rect(10, 20, 30, 40): unturned, corner 3 is (10 + 30, 20 + 40) = (40, 60); an odd rotation
    // swaps width and height, giving (50, 50). The table lists u, v per corner for each quarter
    // turn.
    for (int rotation = 0; rotation < 4; ++rotation) {
        rec->draws.clear();
        device.DrawRectUVRotated(Rect(10, 20, 30, 40), L, R, B, T, rotation);
        ASSERT_EQ(rec->draws.size(), 1u);
        const auto& v = rec->draws[0].vertices;
        const bool turned = rotation % 2 == 1;
        EXPECT_EQ(v[3].x, turned ? 50 : 40);
        EXPECT_EQ(v[3].y, turned ? 50 : 60);
        for (int corner = 0; corner < 4; ++corner) {
            EXPECT_EQ(v[corner].u, table[rotation][corner][0]) << rotation << " " << corner;
            EXPECT_EQ(v[corner].v, table[rotation][corner][1]) << rotation << " " << corner;
        }
    }
    rec->draws.clear();
    // Rotations outside 0 to 3 draw nothing, in both forms.
    device.DrawRectRotated(Rect(0, 0, 5, 5), 4);
    device.DrawRectUVRotated(Rect(0, 0, 5, 5), L, R, B, T, -1);
    EXPECT_TRUE(rec->draws.empty());
    // Without explicit coordinates the rectangle uses 0 to 1, and half a turn puts (1, 1) on the
    // first corner.
    device.DrawRectRotated(Rect(0, 0, 5, 5), 2);
    ASSERT_EQ(rec->draws.size(), 1u);
    EXPECT_EQ(rec->draws[0].vertices[0].u, 1);
    EXPECT_EQ(rec->draws[0].vertices[0].v, 1);
    End2D();
}

TEST_F(RenderDeviceTest, BlendModesAndStates) {
    // Modes 0 and 1 blend by source alpha, 2 adds onto the target, and 3 leaves the previous
    // factors in place.
    const struct {
        int mode;
        DWORD src, dest;
    } cases[] = {
        {0, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
        {2, D3DBLEND_SRCALPHA, D3DBLEND_ONE},
        {3, D3DBLEND_SRCALPHA, D3DBLEND_ONE},  // unchanged
        {1, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
    };
    for (const auto& c : cases) {
        device.SetBlendMode(c.mode);
        EXPECT_EQ(rec->RenderStateValue(D3DRS_SRCBLEND), c.src) << c.mode;
        EXPECT_EQ(rec->RenderStateValue(D3DRS_DESTBLEND), c.dest) << c.mode;
    }
    device.EnableAlphaBlend(true);
    EXPECT_EQ(rec->RenderStateValue(D3DRS_ALPHABLENDENABLE), (DWORD)TRUE);
    // The fog colour set at creation reads back as (1, 47, 141); a colour with alpha 40 is stored
    // packed as 0x280A141E and reads back unchanged.
    EXPECT_EQ(device.GetFogColor(), Color(1, 47, 141));
    device.SetFogColor(Color(10, 20, 30, 40));
    EXPECT_EQ(rec->RenderStateValue(D3DRS_FOGCOLOR), 0x280A141Eu);
    EXPECT_EQ(device.GetFogColor(), Color(10, 20, 30, 40));
}

// A picture swimming to the right as the tank draws it: placed by depth along the view axis,
// moved, scaled by depth (the picture keeps z = 0), turned about the vertical axis and tilted by
// its pitch, under fog by depth.
TEST_F(RenderDeviceTest, MirroredTiltedScaledPictureLiesAtItsFogDepth) {
    const float yAxis[3] = {0, 1, 0};
    const float zAxis[3] = {0, 0, 1};
    Begin2D();
    device.EnableFog(true);
    device.PushMatrix();
    // This translate sets depth 500; the zero z scale after it keeps every vertex at that depth
    // whatever the turns do.
    device.MatrixTranslate(0, 0, 500);
    device.MatrixTranslate(100, 50, 0);
    device.MatrixScale(2, 2, 0);
    device.MatrixRotate(yAxis, 180);
    // Corner (10, 0) is mirrored to (-10, 0), doubled to (-20, 0) and moved to (80, 50).
    device.DrawRect(0, 0, 10, 5);
    device.MatrixRotate(zAxis, 90);
    device.DrawRect(0, 0, 10, 5);
    device.PopMatrix();
    device.EnableFog(false);
    ASSERT_EQ(rec->draws.size(), 2u);
    // Corners (0, 0), (10, 0), (0, 5), (10, 5): the mirror sends x to the left of the origin.
    const auto& mirrored = rec->draws[0].world;
    EXPECT_NEAR(mirrored[1].x, 80, 1e-4);
    EXPECT_NEAR(mirrored[1].y, 50, 1e-4);
    EXPECT_NEAR(mirrored[2].x, 100, 1e-4);
    EXPECT_NEAR(mirrored[2].y, 60, 1e-4);
    // Tilted first: (10, 0) turns up to (0, 10), (0, 5) to (-5, 0), which the mirror sends right.
    const auto& tilted = rec->draws[1].world;
    EXPECT_NEAR(tilted[1].x, 100, 1e-4);
    EXPECT_NEAR(tilted[1].y, 70, 1e-4);
    EXPECT_NEAR(tilted[2].x, 110, 1e-4);
    EXPECT_NEAR(tilted[2].y, 50, 1e-4);
    // Depth 500 on that axis gives (500 + 1000) / 2000 = 0.75 for every screen vertex of both
    // draws.
    for (const RecordedDraw& d : rec->draws) {
        EXPECT_EQ(d.renderStates[D3DRS_FOGENABLE], (DWORD)TRUE);
        // The view axis -1000..1000 is the fog range 0..1.
        for (const ScreenVertex& v : d.screen) EXPECT_NEAR(v.z, 0.75f, 1e-6);
    }
    EXPECT_EQ(rec->RenderStateValue(D3DRS_FOGENABLE), (DWORD)FALSE);
    End2D();
}

TEST_F(RenderDeviceTest, TexturesUploadThroughThePitchAndBind) {
    // Two rows of three pixels; the recording texture's rows are wider than that.
    const D3DCOLOR pixels[6] = {0xFF000001, 0xFF000002, 0xFF000003, 0x80000004, 0x80000005, 0x80000006};
    IDirect3DTexture8* tex = nullptr;
    device.UploadTexture(&tex, 3, 2, true, pixels);
    ASSERT_NE(tex, nullptr);
    auto* core = dynamic_cast<render_layer::TextureCore*>(tex);
    ASSERT_NE(core, nullptr);
    // PitchWords counts 32-bit words; a value over 3 means the rows are padded, so the upload must
    // step by the pitch, not by the width.
    EXPECT_GT(core->PitchWords(), 3u);
    EXPECT_EQ(core->Format(), D3DFMT_A8R8G8B8);
    for (UINT y = 0; y < 2; ++y) {
        for (UINT x = 0; x < 3; ++x) EXPECT_EQ(core->Texel(x, y), pixels[y * 3 + x]);
    }

    // Binding records the texture as current and sets the stage states checked below.
    device.BindTexture(tex, 1, 1, 0);
    EXPECT_EQ(device._currentTexture, tex);
    EXPECT_EQ(rec->StageTexture(0), core);
    EXPECT_EQ(rec->StageStateValue(0, D3DTSS_ADDRESSU), (DWORD)D3DTADDRESS_CLAMP);
    EXPECT_EQ(rec->StageStateValue(0, D3DTSS_MINFILTER), (DWORD)D3DTEXF_LINEAR);
    EXPECT_EQ(rec->StageStateValue(0, D3DTSS_COLOROP), (DWORD)D3DTOP_ADD);
    EXPECT_EQ(rec->StageStateValue(0, D3DTSS_ALPHAOP), (DWORD)D3DTOP_MODULATE);
    EXPECT_EQ(rec->StageStateValue(0, D3DTSS_TEXTURETRANSFORMFLAGS), (DWORD)D3DTTFF_COUNT2);
    // As a mask the colour argument is the diffuse colour and magnification is point-sampled,
    // while clamp and ADD stay.
    device.BindTextureAsMask(tex, 0);
    EXPECT_EQ(rec->StageStateValue(0, D3DTSS_COLORARG1), D3DTA_DIFFUSE);
    EXPECT_EQ(rec->StageStateValue(0, D3DTSS_ADDRESSU), (DWORD)D3DTADDRESS_CLAMP);
    EXPECT_EQ(rec->StageStateValue(0, D3DTSS_COLOROP), (DWORD)D3DTOP_ADD);
    EXPECT_EQ(rec->StageStateValue(0, D3DTSS_MAGFILTER), (DWORD)D3DTEXF_POINT);
    // Disabling unbinds stage 0 but keeps the current texture, which enabling binds again.
    device.EnableTexture(false);
    EXPECT_EQ(rec->StageTexture(0), nullptr);
    device.EnableTexture(true);
    EXPECT_EQ(rec->StageTexture(0), core);
    device.EnableTexture(false);
    // Releasing nulls the caller's pointer and, since this texture was current, the device's too.
    device.ReleaseTexture(tex);
    EXPECT_EQ(tex, nullptr);
    EXPECT_EQ(device._currentTexture, nullptr);

    IDirect3DTexture8* opaque = nullptr;
    // Without alpha the upload picks X8R8G8B8; a single pixel is enough to check it.
    device.UploadTexture(&opaque, 1, 1, false, pixels);
    ASSERT_NE(opaque, nullptr);
    EXPECT_EQ(dynamic_cast<render_layer::TextureCore*>(opaque)->Format(), D3DFMT_X8R8G8B8);
    device.ReleaseTexture(opaque);
}

TEST_F(RenderDeviceTest, ParticleBatchesFillDrawAndStayWithinTheirArray) {
    // The batch is global and was sized at creation to 1800 vertices.
    ParticleVertexBatch& batch = GetParticleVertexBatch();
    ASSERT_NE(batch.buffer, nullptr);
    ASSERT_EQ(batch.vertices.size(), 1800u);
    for (int i = 0; i < 9; ++i) batch.vertices[i].x = (float)i;
    // Nine vertices make 9 / 3 = 3 triangles in a list.
    batch.vertexCount = 9;
    Begin2D();
    device.FillVertexBuffer(batch);
    device.DrawVertexBuffer(batch);
    ASSERT_EQ(rec->draws.size(), 1u);
    EXPECT_EQ(rec->draws[0].type, D3DPT_TRIANGLELIST);
    EXPECT_EQ(rec->draws[0].primitiveCount, 3u);
    EXPECT_EQ(rec->draws[0].vertices[8].x, 8);

    // A strip of 4 triangles, drawn with a less-or-equal depth comparison.
    batch.stripTriangleCount = 4;
    device.DrawVertexBatchStrip(batch);
    ASSERT_EQ(rec->draws.size(), 2u);
    EXPECT_EQ(rec->draws[1].type, D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(rec->draws[1].primitiveCount, 4u);
    EXPECT_EQ(rec->RenderStateValue(D3DRS_ZFUNC), (DWORD)D3DCMP_LESSEQUAL);

    LogCapture log;
    // 1801 vertices exceed the 1800 slots, and 1799 strip triangles need 1799 + 2 = 1801 vertices:
    // each is reported and neither draws.
    batch.vertexCount = 1801;
    device.FillVertexBuffer(batch);
    batch.stripTriangleCount = 1799;
    device.DrawVertexBatchStrip(batch);
    EXPECT_EQ(log.ErrorCount(), 2);
    EXPECT_EQ(rec->draws.size(), 2u);
    // Restored for later tests sharing the batch; creation left vertexCount at 1800.
    batch.vertexCount = 1800;
    batch.stripTriangleCount = 0;
    End2D();
}

// ----------------------------------------------------------------------------- clip rectangles

TEST_F(RenderDeviceTest, ClipRectangleUnderIdentity) {
    Begin2D();
    // Rect(100, 100, 200, 50) spans x 100 to 300 and y 100 to 150; CLIP_ALL uses four planes,
    // enabled as bits 0 to 3.
    device.PushClipRect(Rect(100, 100, 200, 50), CLIP_ALL);
    EXPECT_EQ(device.GetClipPlaneCount(), 4);
    EXPECT_EQ(rec->RenderStateValue(D3DRS_CLIPPLANEENABLE), 0x0Fu);
    float left[4];
    rec->GetClipPlane(0, left);
    // Inside is positive: x - 100 >= 0.
    EXPECT_FLOAT_EQ(left[0] * 150 + left[3], 50 * left[0]);
    EXPECT_GT(left[0], 0);
    // A full-screen rectangle cut by the four planes shrinks to the clip rectangle itself.
    device.DrawRect(0, 0, 800, 600);
    const Bounds b = BoundsOf(rec->draws[0].clipped);
    EXPECT_NEAR(LogicalX(b.minX), 100, 1e-3);
    EXPECT_NEAR(LogicalX(b.maxX), 300, 1e-3);
    // Logical y is flipped from screen y, so the screen maximum gives the lower logical edge.
    EXPECT_NEAR(LogicalY(b.maxY), 100, 1e-3);
    EXPECT_NEAR(LogicalY(b.minY), 150, 1e-3);
    device.PopClipRect();
    EXPECT_EQ(device.GetClipPlaneCount(), 0);
    EXPECT_EQ(rec->RenderStateValue(D3DRS_CLIPPLANEENABLE), 0u);
    End2D();
}

TEST_F(RenderDeviceTest, ClipRectangleUnderRotationStaysInWorldSpace) {
    Begin2D();
    const float zAxis[3] = {0, 0, 1};
    device.PushMatrix();
    device.MatrixTranslate(400, 0, 0);
    device.MatrixRotate(zAxis, 90);
    device.PushClipRect(Rect(100, 100, 200, 50), CLIP_ALL);
    // The planes are fixed in world space when pushed, so popping the matrix before drawing does
    // not move them.
    device.PopMatrix();
    // (x, y) turned by 90 degrees is (-y, x): the rectangle spans x 250..300 and y 100..300.
    device.DrawRect(0, 0, 800, 600);
    const Bounds b = BoundsOf(rec->draws[0].clipped);
    EXPECT_NEAR(LogicalX(b.minX), 250, 1e-2);
    EXPECT_NEAR(LogicalX(b.maxX), 300, 1e-2);
    EXPECT_NEAR(LogicalY(b.maxY), 100, 1e-2);
    EXPECT_NEAR(LogicalY(b.minY), 300, 1e-2);
    device.PopClipRect();
    End2D();
}

TEST_F(RenderDeviceTest, LeftAndRightOnlyClipHorizontally) {
    Begin2D();
    // Only the two side planes, so the draw keeps its full height from 0 to 600.
    device.PushClipRect(Rect(100, 100, 200, 50), CLIP_LEFT_RIGHT);
    EXPECT_EQ(device.GetClipPlaneCount(), 2);
    EXPECT_EQ(rec->RenderStateValue(D3DRS_CLIPPLANEENABLE), 0x03u);
    device.DrawRect(0, 0, 800, 600);
    const Bounds b = BoundsOf(rec->draws[0].clipped);
    EXPECT_NEAR(LogicalX(b.minX), 100, 1e-3);
    EXPECT_NEAR(LogicalX(b.maxX), 300, 1e-3);
    EXPECT_NEAR(LogicalY(b.maxY), 0, 1e-3);
    EXPECT_NEAR(LogicalY(b.minY), 600, 1e-3);
    device.PopClipRect();
    End2D();
}

TEST_F(RenderDeviceTest, NestedRectanglesBeyondSixPlanesAreReportedAndPoppedBack) {
    Begin2D();
    // Four planes here, then two more from the top and bottom of y 50 to 150: six in all, the most
    // honoured.
    device.PushClipRect(Rect(0, 0, 400, 400), CLIP_ALL);
    device.PushClipRect(Rect(100, 50, 600, 100), CLIP_TOP_BOTTOM);
    EXPECT_EQ(device.GetClipPlaneCount(), 6);
    device.DrawRect(0, 0, 800, 600);
    Bounds b = BoundsOf(rec->draws[0].clipped);
    EXPECT_NEAR(LogicalX(b.minX), 0, 1e-3);
    EXPECT_NEAR(LogicalX(b.maxX), 400, 1e-3);
    EXPECT_NEAR(LogicalY(b.maxY), 50, 1e-3);
    EXPECT_NEAR(LogicalY(b.minY), 150, 1e-3);
    device.PopClipRect();
    EXPECT_EQ(rec->RenderStateValue(D3DRS_CLIPPLANEENABLE), 0x0Fu);

    LogCapture log;
    // Four more would make eight: the overflow is reported four times, yet the count still rises
    // to 8, so the pops stay balanced.
    device.PushClipRect(Rect(200, 200, 10, 10), CLIP_ALL);
    EXPECT_TRUE(log.Failed("n-clip-planes-below-max-clip-planes"));
    EXPECT_TRUE(log.Failed("clip-plane-34"));
    EXPECT_TRUE(log.Failed("clip-plane-41"));
    EXPECT_EQ(log.ErrorCount(), 4);
    EXPECT_EQ(device.GetClipPlaneCount(), 8);
    // Only six planes are honoured: the inner rectangle clips on its left and top only.
    rec->draws.clear();
    // Slots 4 and 5 take this rectangle's first two planes, x >= 200 and y <= 210; its right and
    // bottom are lost, so the draw spans x 200 to the outer 400 and y from the outer 0 to 210.
    device.DrawRect(0, 0, 800, 600);
    b = BoundsOf(rec->draws[0].clipped);
    EXPECT_NEAR(LogicalX(b.minX), 200, 1e-3);
    EXPECT_NEAR(LogicalX(b.maxX), 400, 1e-3);
    EXPECT_NEAR(LogicalY(b.maxY), 0, 1e-3);
    EXPECT_NEAR(LogicalY(b.minY), 210, 1e-3);
    // Each pop removes the planes its push added: eight back to four, then four back to none.
    device.PopClipRect();
    EXPECT_EQ(device.GetClipPlaneCount(), 4);
    EXPECT_EQ(rec->RenderStateValue(D3DRS_CLIPPLANEENABLE), 0x0Fu);
    device.PopClipRect();
    EXPECT_EQ(rec->RenderStateValue(D3DRS_CLIPPLANEENABLE), 0u);
    End2D();
}

TEST_F(RenderDeviceTest, ClipRectangleMisuseIsReported) {
    Begin2D();
    {
        LogCapture log;
        // Selecting no side is reported and adds no plane; the matching pop still leaves clipping
        // off.
        device.PushClipRect(Rect(0, 0, 10, 10), ClipSides());
        EXPECT_TRUE(log.Failed("clip-planes-stack-top-below-n-clip"));
        EXPECT_EQ(device.GetClipPlaneCount(), 0);
        device.PopClipRect();
        EXPECT_EQ(rec->RenderStateValue(D3DRS_CLIPPLANEENABLE), 0u);
    }
    {
        LogCapture log;
        // The stack is empty by now, so this pop has nothing to remove.
        device.PopClipRect();
        EXPECT_TRUE(log.Failed("clip-planes-stack-size-above-0"));
        EXPECT_EQ(log.ErrorCount(), 1);
    }
    {
        LogCapture log;
        // A zero width is reported together with a plane check on the planes it yields.
        device.PushClipRect(Rect(0, 0, 0, 10), CLIP_ALL);
        EXPECT_TRUE(log.Failed("window-width-above-0"));
        EXPECT_TRUE(log.Failed("plane-0-x-plane-1-y-plane-2-z-plane-3"));
        device.PopClipRect();
    }
    {
        LogCapture log;
        // A view with an x shift and a world turned about x are both reported: view _41 is 5, view
        // _42 stays 0, and the 30-degree turn makes world _23 and _32 non-zero. The four planes
        // are pushed all the same.
        D3DXMATRIX view;
        D3DXMatrixTranslation(&view, 5, 0, 0);
        rec->SetTransform(D3DTS_VIEW, &view);
        const float xAxis[3] = {1, 0, 0};
        device.PushMatrix();
        device.MatrixRotate(xAxis, 30);
        device.PushClipRect(Rect(0, 0, 10, 10), CLIP_ALL);
        EXPECT_TRUE(log.Failed("view-41-is-0"));
        EXPECT_FALSE(log.Failed("view-42-is-0"));
        EXPECT_TRUE(log.Failed("world-23-is-0"));
        EXPECT_TRUE(log.Failed("world-32-is-0"));
        EXPECT_EQ(device.GetClipPlaneCount(), 4);
        device.PopClipRect();
        device.PopMatrix();
    }
    End2D();
}

}  // namespace
