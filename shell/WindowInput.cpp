/*
 * Turns raw desktop input into what the control tree takes. Mouse pixels become logical 800 x 600
 * coordinates through the render device's picture rectangle. Buttons and the wheel become calls or
 * messages on ApplicationRoot, keys become virtual-key numbers, and typed text becomes single-byte
 * character messages. The mouse state lives in MouseInput's static fields. The button calls send
 * the last stored x and y, so a position has to be stored first for a press to land in the right
 * place.
 */
#include "shell/WindowInput.h"

#include <SDL_scancode.h>

#include <cmath>

#include "core/Message.h"
#include "shell/ApplicationRoot.h"
#include "shell/RenderDevice.h"

int MouseInput::x = 0;
int MouseInput::y = 0;
bool MouseInput::leftButtonDown = false;
bool MouseInput::rightButtonDown = false;
int MouseInput::wheelRemainder = 0;

// The picture's width is scaled to 800 columns and its height to 600 rows, with the rows flipped
// so the picture's bottom row gives 0. For a picture of 0..1600 by 0..1200, pixel (800, 0) gives x
// = 800 * 800 / 1600 = 400. It also gives flipped = 1199, so y = trunc(600 * 1199 / 1200) =
// trunc(599.5) = 599, while pixel row 1199 gives y = 0.
void WindowToLogical(int windowX, int windowY, float left, float right, float top, float bottom, int& logicalX,
                     int& logicalY) {
    const float l = std::trunc(left);
    logicalX = static_cast<int>(std::trunc(800.0f * (static_cast<float>(windowX) - l) / (right - left)));
    const float flipped = std::trunc((bottom - top - 1.0f) - (static_cast<float>(windowY) - top));
    logicalY = static_cast<int>(std::trunc(600.0f * flipped / (bottom - top)));
}

bool MouseInput::SetPositionOnly(int windowX, int windowY) {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
    Render::device.GetWindowPictureRect(left, right, top, bottom);
    // An empty rectangle would divide by zero, so x and y keep their last values.
    if (right - left <= 0.0f || bottom - top <= 0.0f) return false;  // no device yet
    WindowToLogical(windowX, windowY, left, right, top, bottom, x, y);
    return true;
}

void MouseInput::SetPosition(int windowX, int windowY) {
    // Before the device exists a move is dropped entirely.
    if (SetPositionOnly(windowX, windowY)) ApplicationRoot::Get().MouseMove(x, y);
}

void MouseInput::KeyPress(int code) { ApplicationRoot::Get().AcceptMessage(Message("KeyPress", std::to_string(code))); }

// The remainder keeps its sign between calls. Deltas of 60 then 60 give one "true" on the second
// call. A delta of 300 gives two "true" and keeps 60. A delta of 60 followed by -60 gives nothing.
void MouseInput::MouseWheel(int delta) {
    wheelRemainder += delta;
    while (wheelRemainder >= 120) {
        ApplicationRoot::Get().AcceptMessage(Message("MouseWheel", "true"));
        wheelRemainder -= 120;
    }
    while (wheelRemainder <= -120) {
        ApplicationRoot::Get().AcceptMessage(Message("MouseWheel", "false"));
        wheelRemainder += 120;
    }
}

// A press while the stored state already says down is dropped, so repeated downs without an up
// reach the tree once.
void MouseInput::MouseDown() {
    if (leftButtonDown) return;
    leftButtonDown = true;
    ApplicationRoot::Get().MouseDown(x, y);
}

// A double click counts as a press: it marks the button down, so the following MouseUp is
// delivered.
void MouseInput::MouseDoubleClick() {
    if (leftButtonDown) return;
    leftButtonDown = true;
    ApplicationRoot::Get().MouseDoubleClick(x, y);
}

void MouseInput::MouseUp() {
    if (!leftButtonDown) return;
    leftButtonDown = false;
    ApplicationRoot::Get().MouseUp(x, y);
}

void MouseInput::RightButtonDown() {
    if (rightButtonDown) return;
    rightButtonDown = true;
    ApplicationRoot::Get().RightButtonDown(x, y);
}

void MouseInput::RightButtonDouble() {
    if (rightButtonDown) return;
    rightButtonDown = true;
    ApplicationRoot::Get().RightButtonDouble(x, y);
}

void MouseInput::RightButtonUp() {
    if (!rightButtonDown) return;
    rightButtonDown = false;
    ApplicationRoot::Get().RightButtonUp(x, y);
}

void MouseInput::Reset() {
    x = 0;
    y = 0;
    leftButtonDown = false;
    rightButtonDown = false;
    wheelRemainder = 0;
}

int VirtualKeyFromScancode(int scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return 'A' + (scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return '1' + (scancode - SDL_SCANCODE_1);
    if (scancode == SDL_SCANCODE_0) return '0';
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) return VK_F1 + (scancode - SDL_SCANCODE_F1);
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) return 0x61 + (scancode - SDL_SCANCODE_KP_1);
    switch (scancode) {
        case SDL_SCANCODE_BACKSPACE: return VK_BACK;
        case SDL_SCANCODE_TAB: return VK_TAB;
        case SDL_SCANCODE_RETURN: return VK_RETURN;
        case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
        case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_RSHIFT: return 0x10;
        case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL: return 0x11;
        case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT: return 0x12;
        case SDL_SCANCODE_PAUSE: return 0x13;
        case SDL_SCANCODE_CAPSLOCK: return 0x14;
        case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
        case SDL_SCANCODE_SPACE: return 0x20;
        case SDL_SCANCODE_PAGEUP: return 0x21;
        case SDL_SCANCODE_PAGEDOWN: return 0x22;
        case SDL_SCANCODE_END: return 0x23;
        case SDL_SCANCODE_HOME: return 0x24;
        case SDL_SCANCODE_LEFT: return 0x25;
        case SDL_SCANCODE_UP: return 0x26;
        case SDL_SCANCODE_RIGHT: return 0x27;
        case SDL_SCANCODE_DOWN: return 0x28;
        case SDL_SCANCODE_PRINTSCREEN: return 0x2C;
        case SDL_SCANCODE_INSERT: return 0x2D;
        case SDL_SCANCODE_DELETE: return 0x2E;
        case SDL_SCANCODE_LGUI: return 0x5B;
        case SDL_SCANCODE_RGUI: return 0x5C;
        case SDL_SCANCODE_APPLICATION: return 0x5D;
        case SDL_SCANCODE_KP_0: return 0x60;
        case SDL_SCANCODE_KP_MULTIPLY: return 0x6A;
        case SDL_SCANCODE_KP_PLUS: return 0x6B;
        case SDL_SCANCODE_KP_MINUS: return 0x6D;
        case SDL_SCANCODE_KP_PERIOD: return 0x6E;
        case SDL_SCANCODE_KP_DIVIDE: return 0x6F;
        case SDL_SCANCODE_NUMLOCKCLEAR: return 0x90;
        case SDL_SCANCODE_SCROLLLOCK: return 0x91;
        case SDL_SCANCODE_SEMICOLON: return 0xBA;
        case SDL_SCANCODE_EQUALS: return 0xBB;
        case SDL_SCANCODE_COMMA: return 0xBC;
        case SDL_SCANCODE_MINUS: return 0xBD;
        case SDL_SCANCODE_PERIOD: return 0xBE;
        case SDL_SCANCODE_SLASH: return 0xBF;
        case SDL_SCANCODE_GRAVE: return 0xC0;
        case SDL_SCANCODE_LEFTBRACKET: return 0xDB;
        case SDL_SCANCODE_BACKSLASH: return 0xDC;
        case SDL_SCANCODE_RIGHTBRACKET: return 0xDD;
        case SDL_SCANCODE_APOSTROPHE: return 0xDE;
        default: return 0;
    }
}

namespace {
// The US keys of the signs that some layouts put on letter places.
int VirtualKeyFromSign(int sign) {
    switch (sign) {
        case ';': return 0xBA;
        case '=': return 0xBB;
        case ',': return 0xBC;
        case '-': return 0xBD;
        case '.': return 0xBE;
        case '/': return 0xBF;
        case '`': return 0xC0;
        case '[': return 0xDB;
        case '\\': return 0xDC;
        case ']': return 0xDD;
        case '\'': return 0xDE;
        default: return 0;
    }
}
}  // namespace

// On AZERTY, the key in the US M place types ',' and gives the comma's number, while the key in
// the US Q place types 'a' and gives 'A'. A printable sign on a letter place that
// VirtualKeyFromSign does not list gives 0, not the place's number. Letters of non-Latin layouts
// have key codes above 0x7F and fall through to the place.
int VirtualKeyFromKey(int keycode, int scancode) {
    if (keycode >= 'a' && keycode <= 'z') return 'A' + (keycode - 'a');
    const bool letterPlace = scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z;
    if (letterPlace && keycode > ' ' && keycode < 0x7F) return VirtualKeyFromSign(keycode);
    return VirtualKeyFromScancode(scancode);
}

// One message is filled and pushed as a copy per byte, so only its code differs between messages.
// A character with several letters gives several messages in order, and an empty text gives an
// empty vector.
std::vector<WindowMessage> CharMessagesFromUtf8(const std::string& text) {
    std::vector<WindowMessage> messages;
    WindowMessage c;
    c.type = WindowMessage::CHAR;
    for (const std::uint32_t code : CodePointsFromUtf8(text)) {
        const std::string letters = Windows1251Letters(code);
        if (letters.empty()) {
            c.code = UNWRITABLE_CHARACTER;
            messages.push_back(c);
        }
        for (const unsigned char byte : letters) {
            c.code = byte;
            messages.push_back(c);
        }
    }
    return messages;
}
