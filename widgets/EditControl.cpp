/*
 * A single-line edit box. Mouse moves carry key-down and character events, which OnKeyDown and
 * OnChar handle. A click and drag inside the box places the cursor at the nearest character
 * boundary. Update runs the cursor blink and the refusal flash, and Draw uses both. The text is
 * taken and returned through messages. _cursorPos stays between 0 and the text length, and
 * CheckCursor reports any breach after each change.
 */
#include "widgets/EditControl.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "controls/MouseEvents.h"
#include "controls/PictureTexture.h"
#include "core/ContentValues.h"
#include "core/Assert.h"
#include "core/CodePage.h"
#include "core/Math.h"
#include "core/XmlElement.h"
#include "shell/RenderDevice.h"
#include "shell/RenderDeviceFonts.h"

namespace {

// Virtual-key codes of the editing keys.
const int KEY_BACK = 8;
const int KEY_END = 35;
const int KEY_HOME = 36;
const int KEY_LEFT = 37;
const int KEY_RIGHT = 39;
const int KEY_DELETE = 46;

// A character the box refuses while taking it (the box is full, or the game has no letters for
// it) turns the text and the cursor to this colour for a moment.
const Color REFUSAL_COLOR(255, 80, 80, 255);
const float REFUSAL_SECONDS = 0.6f;

}  // namespace

EditControl::EditControl(const ObjectWeakPointer<Control>& parent, const ObjectWeakPointer<XmlElement>& xml)
    : Control(parent, xml), MessageReceiver(xml) {
    const ObjectWeakPointer<XmlElement> width = GetNeededChild(xml, "width");
    if (width != NULL) _width = width->GetIntAttribute("value");
    // A missing width child leaves 0, which makes every typed character too wide and refused.
    _width = CHECKED_INT(_width, 0, MAX_CONTENT_SIZE, "0 <= _width && _width <= 100000");
    const ObjectWeakPointer<XmlElement> font = GetNeededChild(xml, "font");
    if (font != NULL) _fontName = font->GetStringAttribute("name");
    // Without the font, widths and height measure 0 and Draw shows nothing, but editing still
    // works.
    _hasFont = Render::fonts.DoesFontExist(_fontName);
    Assert(Render::fonts.DoesFontExist(_fontName));
    const ObjectWeakPointer<XmlElement> cursor = GetNeededChild(xml, "cursor");
    if (cursor != NULL) {
        _cursorWidth =
            CHECKED_INT(cursor->GetIntAttribute("width"), 0, MAX_CONTENT_SIZE, "0 <= _cursorWidth && _cursorWidth <= 100000");
        _cursorColor = cursor->GetColorAttribute("color");
    }
    const ObjectWeakPointer<XmlElement> disallowed = GetNeededChild(xml, "disallowedSymbols");
    if (disallowed != NULL) {
        // Template parameters, rich-text markup, file-name characters, then the box's own.
        if (disallowed->GetBoolAttribute("template")) _disallowedSymbols += "[]";
        if (disallowed->GetBoolAttribute("textFormat")) _disallowedSymbols += "#{}";
        if (disallowed->GetBoolAttribute("dos")) _disallowedSymbols += "\\/:*?\"<>|";
        // Characters listed here are dropped silently in OnChar, without the refusal flash.
        _disallowedSymbols += disallowed->GetStringAttributeOrDef("extra", "");
    }
}

EditControl::~EditControl() = default;

int EditControl::TextWidth(const std::string& text) const {
    return _hasFont ? Render::fonts.GetStringWidth(text, _fontName) : 0;
}

int EditControl::FontHeight() const { return _hasFont ? Render::fonts.GetFontHeight(_fontName) : 0; }

void EditControl::CheckCursor() const {
    if (_cursorPos > _value.length()) {
        ReportFailure("Assertion failed", "0 <= _cursorPos && _cursorPos <= _value.length()", __FILE__, __LINE__);
    }
}

float EditControl::GetCursorAlpha() const {
    // A triangle over one cycle: time 0.25 gives 0.5, time 0.5 gives 1, and time 0.75 gives 1.5,
    // folded to 0.5.
    float a = 2.0f * _cursorTime;
    if (a > 1.0f) a = 2.0f - a;
    return a;
}

bool EditControl::IsMouseInside() {
    // No position is known before the first mouse move, so nothing counts as inside.
    if (!_isMousePosKnown) return false;
    const Point p = GetAbsolutePos();
    const Point m = GetMousePos();
    const int left = p.x - _width / 2;
    // The box spans _width centred on the position and one font height downward from it, wider
    // than the text when the text is short.
    return left <= m.x && m.x < left + _width && p.y <= m.y && m.y < p.y + FontHeight();
}

void EditControl::SetCursorByMouse() {
    const Point p = GetAbsolutePos();
    // The width of every leading part of the text, measured in one pass.
    std::vector<int> widths;
    if (_hasFont) {
        // widths has one entry more than the text: index i is the width of the first i characters,
        // and the last entry is the whole width.
        Render::fonts.GetPrefixWidths(_value, _fontName, widths);
    } else {
        widths.assign(_value.length() + 1, 0);
    }
    // x becomes the mouse offset from the text's left edge, because the text is drawn centred.
    // With text 100 wide at p.x 200 and the mouse at 210, x is 60, and the cursor goes to the
    // boundary whose prefix width is nearest 60.
    const int x = GetMousePos().x - p.x + widths.back() / 2;
    std::string::size_type bestPos = std::string::npos;
    int bestDistance = 0;
    for (std::string::size_type i = 0; i <= _value.length(); ++i) {
        const int d = Math::abs(widths[i] - x);
        // Only a strictly closer boundary replaces the first one found.
        if (bestPos == std::string::npos || d < bestDistance) {
            bestPos = i;
            bestDistance = d;
        }
    }
    Assert(bestPos != std::string::npos);
    if (bestPos != std::string::npos) _cursorPos = static_cast<unsigned int>(bestPos);
    CheckCursor();
}

void EditControl::OnMouseDown(ObjectWeakPointer<MouseDownEvent> event) {
    Assert(!_isMouseCapturedByThis);
    // A capture already taken, for example by a control handled earlier, leaves this box out of
    // the drag.
    if (event->IsMouseCaptured()) return;
    if (IsMouseInside()) {
        event->CaptureMouse();
        _isMouseCapturedByThis = true;
    }
}

void EditControl::OnMouseUp(ObjectWeakPointer<MouseUpEvent> event) { ReleaseOwnCapture(event, _isMouseCapturedByThis); }

void EditControl::OnMouseMove(ObjectWeakPointer<MouseMoveEvent> event) {
    SetMousePos(event->GetMousePos());
    _isMousePosKnown = true;
    if (event->IsMouseCaptured()) {
        if (_isMouseCapturedByThis) {
            event->ConfirmCapture();
            // While the drag holds, each move places the cursor again, so dragging slides it along
            // the text.
            SetCursorByMouse();
            event->SetPressedCursor();
        } else if (!event->IsMouseHandled() && IsMouseInside()) {
            event->SetMouseHandled();
        }
    } else {
        Assert(!_isMouseCapturedByThis);
        // The container dropped a capture nobody confirmed: this box no longer holds it.
        _isMouseCapturedByThis = false;
        if (!event->IsMouseHandled() && IsMouseInside()) {
            event->SetMouseHandled();
            event->SetActiveCursor();
        }
    }
    // Keyboard input arrives as subtypes of the move event and is sent on here after the mouse
    // part.
    if (event.InstanceOf<KeyDownEvent>()) {
        OnKeyDown(ObjectWeakPointer<KeyDownEvent>(event.Cast<KeyDownEvent>()));
    } else if (event.InstanceOf<CharEvent>()) {
        OnChar(ObjectWeakPointer<CharEvent>(event.Cast<CharEvent>()));
    }
}

void EditControl::OnKeyDown(const ObjectWeakPointer<KeyDownEvent>& event) {
    if (event->IsKeyHandled()) return;
    switch (event->GetKey()) {
        case KEY_BACK:
            if (_cursorPos > 0) {
                // Backspace removes the character before the cursor, and Delete the one under it;
                // the cursor stays at the same boundary for Delete.
                _value.erase(_cursorPos - 1, 1);
                --_cursorPos;
            }
            break;
        case KEY_DELETE:
            if (_cursorPos < _value.length()) _value.erase(_cursorPos, 1);
            break;
        case KEY_LEFT:
            if (_cursorPos > 0) --_cursorPos;
            break;
        case KEY_RIGHT:
            if (_cursorPos < _value.length()) ++_cursorPos;
            break;
        case KEY_HOME:
            _cursorPos = 0;
            break;
        case KEY_END:
            _cursorPos = static_cast<unsigned int>(_value.length());
            break;
        default:
            // Unhandled keys leave the event unmarked so other controls still get them.
            return;  // Enter, Escape, Tab, the arrows up and down... are for other controls
    }
    CheckCursor();
    event->SetKeyHandled();
}

void EditControl::OnChar(const ObjectWeakPointer<CharEvent>& event) {
    if (event->IsCharHandled()) return;
    const int code = event->GetChar();
    if (code == UNWRITABLE_CHARACTER) {
        Refuse(event);
        return;
    }
    // Only single-byte codes go in; the rest pass on unhandled and do not flash.
    if (code < 0 || code > 255) return;
    const char c = static_cast<char>(code);
    if (_disallowedSymbols.find(c) != std::string::npos) return;
    // A space cannot start the text, and '|' is never taken; both are ignored without a flash.
    if (c == ' ' && _value.empty()) return;
    if (c == '|') return;
    if (_cursorPos > _value.length()) {
        ReportFailure("Assertion failed", "0 <= _cursorPos && _cursorPos <= newValue.length()", __FILE__, __LINE__);
        return;
    }
    // The character is tried on a copy so that the width test can reject it without touching the
    // text.
    std::string newValue = _value;
    newValue.insert(_cursorPos, 1, c);
    const int newWidth = TextWidth(newValue);
    // A character the font cannot draw (Enter, Backspace...) adds no width.
    if (newWidth == TextWidth(_value)) return;
    // The limit is the whole box width, measured for the text with the new character.
    if (newWidth > _width) {
        Refuse(event);
        return;
    }
    _value = newValue;
    ++_cursorPos;
    CheckCursor();
    event->SetCharHandled();
}

void EditControl::Refuse(const ObjectWeakPointer<CharEvent>& event) {
    // Marking the event handled keeps other controls from taking the refused character.
    event->SetCharHandled();
    _refusalTime = REFUSAL_SECONDS;
}

void EditControl::Draw() {
    CheckCursor();
    if (!_hasFont) return;
    const Point p = GetAbsolutePos();
    const int textWidth = TextWidth(_value);
    // The text is centred on the position, and the cursor x is measured from the same left edge.
    const int left = p.x - textWidth / 2;
    RenderDevice& device = Render::device;
    const bool isRefusing = IsShowingRefusal();
    if (isRefusing) device.PushColor(REFUSAL_COLOR);
    Render::fonts.SetFont(_fontName);
    Render::fonts.DrawString(left, p.y, _value, 1.0f, 0, false);
    if (isRefusing) device.PopColor();
    if (!_isCursorEnabled) return;
    const int cursorX = left + TextWidth(_value.substr(0, _cursorPos));
    // A refusal shows the cursor whole, whatever its blink.
    device.PushAlpha(isRefusing ? 1.0f : GetCursorAlpha());
    device.PushColor(isRefusing ? REFUSAL_COLOR : _cursorColor);
    // The cursor is a plain rectangle, so texturing is turned off for it and restored afterwards.
    device.EnableTexture(false);
    device.DrawRect(cursorX, p.y, _cursorWidth, FontHeight());
    device.EnableTexture(true);
    device.PopColor();
    device.PopAlpha();
}

void EditControl::Update(float dt) {
    Assert(dt > 0.0f);
    // With a blink period of 1, dt 0.3 from time 0.9 gives 1.2, kept as 0.2.
    _cursorTime += dt / _blinkPeriod;
    Assert(_cursorTime > 0.0f);
    _cursorTime = _cursorTime - std::floor(_cursorTime);
    Assert(0.0f <= _cursorTime && _cursorTime < 1.0f);
    // The flash counts down to exactly 0 and stays there, which ends IsShowingRefusal.
    _refusalTime = std::max(0.0f, _refusalTime - dt);
}

void EditControl::OnMessage(std::string message) {
    static const std::string SET_VALUE = "set value ";
    if (message.compare(0, SET_VALUE.length(), SET_VALUE) == 0) {
        // The rest of the message becomes the text as it stands, without the width and symbol
        // tests OnChar applies. The cursor goes to its end.
        _value = message.substr(SET_VALUE.length());
        _cursorPos = static_cast<unsigned int>(_value.length());
        CheckCursor();
    } else if (message == "disable cursor") {
        // Disabling and enabling are expected to alternate; a repeat is reported but still sets
        // the same state.
        Assert(_isCursorEnabled, "is-cursor-enabled");
        _isCursorEnabled = false;
    } else if (message == "enable cursor") {
        Assert(!_isCursorEnabled, "not-is-cursor-enabled");
        _isCursorEnabled = true;
    } else {
        MessageReceiver::OnMessage(message);
    }
}

std::string EditControl::OnMessageReply(std::string message) {
    if (message == "get value") return _value;
    return MessageReceiver::OnMessageReply(message);
}
