// Window pixels to logical coordinates, the wheel remainder, the button marks, keys and typed
// characters, and the window procedure's screensaver rules.
#include <SDL.h>
#include <gtest/gtest.h>

#include <deque>

#include "core/MessageServer.h"
#include "platform/render/RecordingBackend.h"
#include "shell/RenderDevice.h"
#include "shell/StoredValues.h"
#include "shell/Window.h"
#include "shell/WindowInput.h"
#include "tests/shell/AppShellSupport.h"

namespace {

struct Mapping {
    int windowX, windowY, logicalX, logicalY;
};

// Puts the device on the recording backend at a size and mode (its back buffer stretched onto a
// window of windowWidth x windowHeight pixels, when given) and maps each case.
void ExpectMapping(int width, int height, bool fullScreen, const std::vector<Mapping>& cases, int windowWidth = 0,
                   int windowHeight = 0) {
    // The returned backend pointer is handed straight to the device; the test keeps no use of it
    // afterwards.
    auto* d3d = new render_layer::RecordingDirect3D();
    Render::device.UseDirect3D(d3d);
    Render::device.CreateDevice(nullptr, false, 800, 600);
    // Reset takes 0 for full screen and 1 for windowed; the caller's flag is inverted to match.
    Render::device.Reset(fullScreen ? 0 : 1, width, height);
    // When a case gives no window size, the defaults 0 x 0 are passed through unchanged.
    Render::device.SetWindowPixels(windowWidth, windowHeight);
    ConnectedRoot connected;
    // MouseInput keeps its position and wheel state in statics shared by every test, so they are
    // reset before the first case.
    MouseInput::Reset();
    for (const Mapping& m : cases) {
        // Clearing the recorded calls per case makes the last check demand exactly one "move" per
        // SetPosition, at the logical point just computed.
        connected.root.calls.clear();
        MouseInput::SetPosition(m.windowX, m.windowY);
        EXPECT_EQ(m.logicalX, MouseInput::x) << width << "x" << height << " " << m.windowX << "," << m.windowY;
        EXPECT_EQ(m.logicalY, MouseInput::y) << width << "x" << height << " " << m.windowX << "," << m.windowY;
        EXPECT_EQ(std::vector<std::string>{RecordingRoot::At("move", m.logicalX, m.logicalY)}, connected.root.calls);
    }
    Render::device.Release();
}

}  // namespace

TEST(MouseMappingTest, Windowed800x600) {
    // Windowed at the picture's own size the x is unchanged and y is flipped: y = 599 - row, so
    // row 300 gives 299 and row 599 gives 0.
    ExpectMapping(800, 600, false, {{0, 0, 0, 599}, {799, 599, 799, 0}, {400, 300, 400, 299}, {0, 599, 0, 0}});
}

// The scale is 1280 / 800 = 1.6 and results truncate toward zero. Column 10 gives 10 / 1.6 = 6.25,
// so 6. Row 5 gives (991 - 5) / 1.6 = 616.25, so 616. Row 1020 gives (991 - 1020) / 1.6 = -18.1,
// so -18. Points in the bars land outside 0..599 rather than being clamped.
TEST(MouseMappingTest, FullScreen1280x1024HasBarsAboveAndBelow) {
    // The 4:3 picture is 1280 x 960 from row 32 to row 991.
    ExpectMapping(1280, 1024, true,
                  {{0, 991, 0, 0}, {1279, 32, 799, 599}, {640, 512, 400, 299}, {10, 5, 6, 616}, {10, 1020, 6, -18}});
}

// The scale is 1440 / 800 = 1.8. Column 100 gives (100 - 240) / 1.8 = -77.8, truncated to -77.
// Column 1900 gives (1900 - 240) / 1.8 = 922.2, so 922.
TEST(MouseMappingTest, FullScreen1920x1080HasBarsLeftAndRight) {
    // The 4:3 picture is 1440 x 1080 from column 240 to column 1679.
    ExpectMapping(1920, 1080, true,
                  {{240, 1079, 0, 0}, {1679, 0, 799, 599}, {960, 540, 400, 299}, {100, 540, -77, 299},
                   {1900, 540, 922, 299}});
}

// The picture drawn at its own size and stretched onto the window: window pixels map through the
// stretch, the bars of a wider screen included.
TEST(MouseMappingTest, ABackBufferStretchedOntoTheWindowMapsTheWindowsPixels) {
    // 800 x 600 shown at 1600 x 1200 (a desktop of scale 2).
    ExpectMapping(800, 600, false, {{0, 1199, 0, 0}, {1599, 0, 799, 599}, {800, 600, 400, 299}, {801, 601, 400, 299}},
                  1600, 1200);
    // 1067 x 600 (the picture 800 x 600 between bars) shown full screen at 1920 x 1080.
    const Rect buffer = Window::BackBufferSize(1920, 1080);
    // The 1067 x 600 buffer stretched onto 1920 x 1080 gives the same mapping as drawing full
    // screen at 1920 x 1080 directly. In the 1600 x 1200 case above, pixel 801 gives 801 / 2 =
    // 400.5, so 400, and row 601 gives (1199 - 601) / 2 = 299.
    ExpectMapping(buffer.width, buffer.height, true,
                  {{240, 1079, 0, 0}, {1679, 0, 799, 599}, {960, 540, 400, 299}, {100, 540, -77, 299}}, 1920, 1080);
}

// The back buffer is the window divided by the scale at which 800 x 600 fits it.
TEST(WindowSizeTest, TheBackBufferIsTheWindowAtThePicturesOwnScale) {
    // A window size and the back buffer expected for it.
    struct Case {
        int width, height, bufferWidth, bufferHeight;
    } cases[] = {
        {800, 600, 800, 600},   {1600, 1200, 800, 600},  {1000, 750, 800, 600}, {1920, 1080, 1067, 600},
        {1280, 1024, 800, 640}, {1024, 768, 800, 600},   {760, 570, 800, 600},  {0, 0, 0, 0},
    };
    // The scale is the smaller of width / 800 and height / 600. For 1920 x 1080 that is 1.8, so
    // the width is 1920 / 1.8 = 1066.7, which becomes 1067. For 1280 x 1024 it is 1.6, so the
    // height is 1024 / 1.6 = 640. For 760 x 570 it is 0.95, which gives 800 x 600 again. A 0 x 0
    // window gives 0 x 0.
    for (const Case& c : cases) {
        const Rect buffer = Window::BackBufferSize(c.width, c.height);
        EXPECT_EQ(c.bufferWidth, buffer.width) << c.width << "x" << c.height;
        EXPECT_EQ(c.bufferHeight, buffer.height) << c.width << "x" << c.height;
    }
}

// One wheel step is 120 units: positive steps send "MouseWheel true" and negative steps send
// false. Units short of a step stay in wheelRemainder.
TEST(MouseInputTest, WheelKeepsItsRemainder) {
    ConnectedRoot connected;
    MouseInput::Reset();
    // Three turns of 40 add up to exactly one step, leaving a remainder of 0.
    for (int i = 0; i < 3; ++i) MouseInput::MouseWheel(40);
    EXPECT_EQ(std::vector<std::string>{"MouseWheel true"}, connected.root.calls);
    EXPECT_EQ(0, MouseInput::wheelRemainder);
    connected.root.calls.clear();
    // -240 is two whole steps, so two calls are sent.
    MouseInput::MouseWheel(-240);
    EXPECT_EQ((std::vector<std::string>{"MouseWheel false", "MouseWheel false"}), connected.root.calls);
    connected.root.calls.clear();
    // -100 then +50 leaves -50, short of a step, so nothing is sent.
    MouseInput::MouseWheel(-100);
    MouseInput::MouseWheel(50);
    EXPECT_TRUE(connected.root.calls.empty());
    EXPECT_EQ(-50, MouseInput::wheelRemainder);
}

// A second press while the button is held, and a release with none pending, reach nothing. The
// double click sent while the button is held is dropped; the one after release is passed on. The
// first right release, with no right press before it, is dropped too.
TEST(MouseInputTest, ButtonsReachTheTreeOncePerPressAtTheKeptPosition) {
    ConnectedRoot connected;
    MouseInput::Reset();
    MouseInput::x = 12;
    MouseInput::y = 34;
    MouseInput::MouseDown();
    MouseInput::MouseDown();
    MouseInput::MouseDoubleClick();
    MouseInput::MouseUp();
    MouseInput::MouseUp();
    MouseInput::MouseDoubleClick();
    MouseInput::RightButtonUp();
    MouseInput::RightButtonDown();
    MouseInput::RightButtonUp();
    const std::vector<std::string> expected = {"down 12 34", "up 12 34", "double 12 34", "rdown 12 34", "rup 12 34"};
    EXPECT_EQ(expected, connected.root.calls);
}

// Unmapped scancodes, such as mute, give 0.
TEST(KeyMappingTest, ScancodesGiveTheVirtualKeyNumbers) {
    const std::pair<int, int> cases[] = {
        {SDL_SCANCODE_A, 0x41},      {SDL_SCANCODE_Z, 0x5A},       {SDL_SCANCODE_0, 0x30},
        {SDL_SCANCODE_9, 0x39},      {SDL_SCANCODE_F1, 0x70},      {SDL_SCANCODE_F12, 0x7B},
        {SDL_SCANCODE_RETURN, 0x0D}, {SDL_SCANCODE_ESCAPE, 0x1B},  {SDL_SCANCODE_BACKSPACE, 0x08},
        {SDL_SCANCODE_SPACE, 0x20},  {SDL_SCANCODE_LEFT, 0x25},    {SDL_SCANCODE_DOWN, 0x28},
        {SDL_SCANCODE_DELETE, 0x2E}, {SDL_SCANCODE_KP_0, 0x60},    {SDL_SCANCODE_KP_9, 0x69},
        {SDL_SCANCODE_RSHIFT, 0x10}, {SDL_SCANCODE_LCTRL, 0x11},   {SDL_SCANCODE_MINUS, 0xBD},
        {SDL_SCANCODE_GRAVE, 0xC0},  {SDL_SCANCODE_MUTE, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.second, VirtualKeyFromScancode(c.first)) << c.first;
}

// Letter keys take their number from the keysym label, and every other key from its scancode
// place. On AZERTY the M place labelled comma gives 0xBC, and the 1 place labelled ampersand gives
// '1'. On Russian the Cyrillic label at the F place is not a Latin letter, so the place gives 'F'.
TEST(KeyMappingTest, LetterKeysFollowTheLayoutsLabelsAndOtherKeysTheirPlace) {
    struct Case {
        const char* layout;
        SDL_Scancode place;
        SDL_Keycode label;
        int vk;
    };
    const Case cases[] = {
        {"AZERTY", SDL_SCANCODE_Q, SDLK_a, 'A'},
        {"AZERTY", SDL_SCANCODE_A, SDLK_q, 'Q'},
        {"AZERTY", SDL_SCANCODE_W, SDLK_z, 'Z'},
        {"AZERTY", SDL_SCANCODE_SEMICOLON, SDLK_m, 'M'},
        {"AZERTY", SDL_SCANCODE_M, SDLK_COMMA, 0xBC},
        {"AZERTY", SDL_SCANCODE_1, SDLK_AMPERSAND, '1'},
        {"AZERTY", SDL_SCANCODE_2, 0xE9, '2'},
        {"QWERTZ", SDL_SCANCODE_Y, SDLK_z, 'Z'},
        {"QWERTZ", SDL_SCANCODE_Z, SDLK_y, 'Y'},
        {"QWERTZ", SDL_SCANCODE_LEFTBRACKET, 0xFC, 0xDB},
        {"Dvorak", SDL_SCANCODE_Q, SDLK_QUOTE, 0xDE},
        {"Dvorak", SDL_SCANCODE_E, SDLK_PERIOD, 0xBE},
        {"Russian", SDL_SCANCODE_F, 0x430, 'F'},
        {"US", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0x1B},
        {"US", SDL_SCANCODE_F10, SDLK_F10, 0x79},
        {"US", SDL_SCANCODE_KP_5, SDLK_KP_5, 0x65},
        {"US", SDL_SCANCODE_MUTE, SDLK_MUTE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " " + SDL_GetScancodeName(c.place));
        SDL_Event down{};
        down.type = SDL_KEYDOWN;
        down.key.state = SDL_PRESSED;
        down.key.keysym.scancode = c.place;
        down.key.keysym.sym = c.label;
        SDL_Event up = down;
        up.type = SDL_KEYUP;
        up.key.state = SDL_RELEASED;
        std::deque<WindowMessage> queue;
        TranslateKeyEvent(down, queue);
        TranslateKeyEvent(up, queue);
        // A key with no number queues nothing on its press, yet its release still queues a KEYUP.
        if (c.vk == 0) {
            ASSERT_EQ(1u, queue.size());
            EXPECT_EQ(WindowMessage::KEYUP, queue.back().type);
            continue;
        }
        // At least two, because a press may also queue a CHAR between the down and the up.
        ASSERT_GE(queue.size(), 2u);
        // F10 comes as SYSKEYDOWN even without Alt.
        EXPECT_EQ(c.vk == 0x79 ? WindowMessage::SYSKEYDOWN : WindowMessage::KEYDOWN, queue.front().type);
        EXPECT_EQ(c.vk, queue.front().code);
        EXPECT_EQ(WindowMessage::KEYUP, queue.back().type);
        EXPECT_EQ(c.vk, queue.back().code);
    }
    // Escape also types its control character; with Alt a letter is a system key.
    SDL_Event escape{};
    escape.type = SDL_KEYDOWN;
    escape.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    escape.key.keysym.sym = SDLK_ESCAPE;
    SDL_Event altA = escape;
    altA.key.keysym.scancode = SDL_SCANCODE_Q;
    altA.key.keysym.sym = SDLK_a;
    altA.key.keysym.mod = KMOD_LALT;
    std::deque<WindowMessage> queue;
    TranslateKeyEvent(escape, queue);
    TranslateKeyEvent(altA, queue);
    // Escape gives a KEYDOWN and then a CHAR of 0x1B. Alt with the A label gives only a
    // SYSKEYDOWN, with no CHAR, for three messages in all.
    ASSERT_EQ(3u, queue.size());
    EXPECT_EQ(WindowMessage::CHAR, queue[1].type);
    EXPECT_EQ(0x1B, queue[1].code);
    EXPECT_EQ(WindowMessage::SYSKEYDOWN, queue[2].type);
    EXPECT_EQ('A', queue[2].code);
}

TEST(KeyMappingTest, TypedTextBecomesTheGamesLettersAndACharacterWithoutAnyIsUnwritable) {
    // "Aб", "Ё", "ё", "№", euro sign, "Å" and "ß" (their plain letters), a Chinese character and a
    // broken sequence (neither has letters).
    const std::vector<int> expected = {0x41, 0xE1, 0xA8, 0xB8, 0xB9, 0x88, 'A', 's', 's', UNWRITABLE_CHARACTER,
                                       UNWRITABLE_CHARACTER};
    // One typed character can yield several CHAR messages or a single UNWRITABLE_CHARACTER, so the
    // codes are compared as one whole sequence.
    std::vector<int> typed;
    for (const WindowMessage& m :
         CharMessagesFromUtf8("A\xD0\xB1\xD0\x81\xD1\x91\xE2\x84\x96\xE2\x82\xAC\xC3\x85\xC3\x9F\xE4\xB8\xAD\xD0")) {
        EXPECT_EQ(WindowMessage::CHAR, m.type);
        typed.push_back(m.code);
    }
    EXPECT_EQ(expected, typed);
    EXPECT_EQ(0xC0, Windows1251FromCodePoint(0x0410));
    EXPECT_EQ(0xFF, Windows1251FromCodePoint(0x044F));
    // A code point with no Windows-1251 byte gives -1.
    EXPECT_EQ(-1, Windows1251FromCodePoint(0x00E9));
}

class WindowProcedureTest : public AppShellStore {
protected:
    void SetUp() override {
        AppShellStore::SetUp();
        // The screensaver's reference position is cleared so that a move from an earlier test does
        // not count against the five-pixel limit.
        ResetScreensaverReference();
        // Each script call is recorded as "function(text)" so that the tests can compare delivered
        // messages as strings.
        MessageServer::SetScriptCall([this](const std::string& function, const std::string& text) {
            scriptCalls.push_back(function + "(" + text + ")");
        });
        // A device of 800 x 600 so that moves map one to one.
        Render::device.UseDirect3D(new render_layer::RecordingDirect3D());
        Render::device.CreateDevice(nullptr, false, 800, 600);
    }
    void TearDown() override {
        Render::device.Release();
        // The callback captures this fixture, so it is removed before the fixture goes away.
        MessageServer::SetScriptCall(nullptr);
        AppShellStore::TearDown();
    }
    // The posted messages reach the script as the container would deliver them.
    std::vector<std::string> Delivered() {
        // HandleWindowMessage posts script calls rather than making them; they only show up once
        // the posted messages are processed.
        ProcessPostedMessages();
        return scriptCalls;
    }

    ConnectedRoot connected;
    std::vector<std::string> scriptCalls;
};

TEST_F(WindowProcedureTest, KeysCharactersAndWheelOutsideScreensaverMode) {
    // A key press reaches the tree as KeyPress with the key code negated (27 becomes -27), whereas
    // a character keeps its own code (0xE1 becomes 225).
    EXPECT_EQ(0, HandleWindowMessage(CodeMsg(WindowMessage::KEYDOWN, 27)));
    EXPECT_EQ(0, HandleWindowMessage(CodeMsg(WindowMessage::CHAR, 0xE1)));
    // A character code of 300 reaches the tree with no call at all.
    EXPECT_EQ(0, HandleWindowMessage(CodeMsg(WindowMessage::CHAR, 300)));
    WindowMessage ctrlWheel = CodeMsg(WindowMessage::MOUSEWHEEL, 120);
    ctrlWheel.shiftOrControl = true;
    // With Shift or Control held, the wheel returns 1 and sends nothing to the tree. A plain wheel
    // returns 0 and sends one step.
    EXPECT_EQ(1, HandleWindowMessage(ctrlWheel));
    EXPECT_EQ(0, HandleWindowMessage(CodeMsg(WindowMessage::MOUSEWHEEL, 120)));
    EXPECT_EQ((std::vector<std::string>{"KeyPress -27", "KeyPress 225", "MouseWheel true"}), connected.root.calls);
    // Alt+Enter flips the player's full-screen value and nothing else.
    HandleWindowMessage(CodeMsg(WindowMessage::SYSKEYDOWN, 0x0D));
    EXPECT_TRUE(Values::IS_FULL_SCREEN.Get<Local>());
    HandleWindowMessage(CodeMsg(WindowMessage::SYSKEYDOWN, 0x0D));
    EXPECT_FALSE(Values::IS_FULL_SCREEN.Get<Local>());
    // Nothing in this test posted a script call.
    EXPECT_TRUE(Delivered().empty());
}

TEST_F(WindowProcedureTest, ScreensaverModeEndsOnKeysAndMovesOfMoreThanFivePixels) {
    Values::SCREENSAVER_MODE.Set(true);
    // Moves map as y = 599 - row on the 800 x 600 device, so (100, 100) becomes "move 100 499".
    HandleWindowMessage(Msg(WindowMessage::MOUSEMOVE, 100, 100));
    HandleWindowMessage(Msg(WindowMessage::MOUSEMOVE, 105, 95));
    // Each axis is checked on its own against the last move. (105, 95) then (110, 90) is 5 and 5
    // on each axis, not more than five, so the mode goes on even though the straight distance is
    // about 7.
    HandleWindowMessage(Msg(WindowMessage::MOUSEMOVE, 110, 90));  // the reference follows
    // Neither a button press nor a typed character ends the mode here.
    HandleWindowMessage(Msg(WindowMessage::LBUTTONDOWN));
    HandleWindowMessage(CodeMsg(WindowMessage::CHAR, 65));
    EXPECT_TRUE(Delivered().empty());
    EXPECT_EQ((std::vector<std::string>{"move 100 499", "move 105 504", "move 110 509"}),
              std::vector<std::string>(connected.root.calls.begin(), connected.root.calls.begin() + 3));
    connected.root.calls.clear();
    // 116 - 110 = 6 on x is more than five, so this move ends the mode.
    HandleWindowMessage(Msg(WindowMessage::MOUSEMOVE, 116, 90));
    EXPECT_TRUE(connected.root.calls.empty());  // the move that ends it goes nowhere else
    EXPECT_EQ(std::vector<std::string>{"GameFunc(Screen saver done)"}, Delivered());
    HandleWindowMessage(CodeMsg(WindowMessage::KEYDOWN, 32));
    HandleWindowMessage(CodeMsg(WindowMessage::SYSKEYDOWN, 0x73));
    // The earlier call plus one for each of the two keys makes three, and neither key reaches the
    // tree.
    EXPECT_EQ(3u, Delivered().size());
    EXPECT_TRUE(connected.root.calls.empty());
}

// The window, the desktop's frame included, fits the work area; the picture keeps its shape.
TEST(WindowSizeTest, WindowedSizeScalesByDpiAndShrinksIntoTheWorkAreaWithItsFrame) {
    struct Case {
        float scale;
        int workWidth, workHeight;
        int frameWidth, frameHeight;
        int width, height;
    } cases[] = {
        {1.0f, 1920, 1040, 0, 0, 800, 600},   {1.25f, 1920, 1040, 0, 0, 1000, 750},
        {1.25f, 1024, 700, 0, 0, 933, 700},   {1.5f, 1100, 1000, 0, 0, 1100, 825},
        {1.0f, 800, 600, 0, 0, 800, 600},     {1.0f, 1024, 600, 2, 21, 772, 579},
        {2.0f, 1920, 1080, 2, 21, 1412, 1059}, {1.0f, 1920, 1040, 2, 21, 800, 600},
    };
    // At scale 1.25 the window is 1000 x 750. In a 1024 x 700 area that is too tall, so the height
    // becomes 700 and the width 700 * 4 / 3 = 933. With a 2 x 21 frame in 1024 x 600, the height
    // becomes 600 - 21 = 579 and the width 772. At scale 2 in 1920 x 1080, 1600 x 1200 shrinks to
    // 1412 x 1059.
    for (const Case& c : cases) {
        const Rect size = Window::ComputeWindowedSize(c.scale, Rect(0, 0, c.workWidth, c.workHeight), c.frameWidth,
                                                      c.frameHeight);
        EXPECT_EQ(c.width, size.width) << c.scale << " " << c.workWidth << "x" << c.workHeight << " " << c.frameHeight;
        EXPECT_EQ(c.height, size.height) << c.scale << " " << c.workWidth << "x" << c.workHeight << " " << c.frameHeight;
    }
    // A size the player left, wider than the picture, keeps its own shape.
    const Rect kept = Window::FitIntoWorkArea(1200, 600, Rect(0, 0, 1024, 600), 2, 21);
    // The limits are 1024 - 2 = 1022 wide and 600 - 21 = 579 tall. Keeping the 2:1 shape, the
    // width binds first, giving 1022 x 511.
    EXPECT_EQ(1022, kept.width);
    EXPECT_EQ(511, kept.height);
}
