/*
 * Three controls that hold children. RectangleFrameControl clips its children to a width by height
 * box. TextureFrameControl clips them to its picture's rectangle, draws the picture over them, and
 * lets input reach them only where the picture is transparent. ColorRectangleControl fills a
 * coloured rectangle under its children and captures presses on it. Input outside the allowed area
 * is still forwarded, but wrapped in Push/Pop Captured or Handled so children see it as already
 * taken.
 */
#include "controls/FrameControls.h"

#include "controls/MouseEvents.h"
#include "controls/PictureTexture.h"
#include "core/Assert.h"
#include "core/XmlElement.h"
#include "shell/RenderDevice.h"

// ---------------------------------------------------------------------------------------------
// RectangleFrameControl

RectangleFrameControl::RectangleFrameControl(const ObjectWeakPointer<Control>& parent,
                                             const ObjectWeakPointer<XmlElement>& xml)
    : FixedChildrenListControl(parent, xml) {
    if (xml != NULL) {
        _width = xml->GetIntAttribute("width");
        _height = xml->GetIntAttribute("height");
    }
}

RectangleFrameControl::~RectangleFrameControl() = default;

bool RectangleFrameControl::IsMouseInside() {
    const Point mouse = GetMousePos();
    const Point a = GetAbsolutePos();
    // Coordinates are relative to the frame and the test is half-open: a width of 100 covers 0
    // through 99.
    const int px = mouse.x - a.x;
    const int py = mouse.y - a.y;
    return 0 <= px && px < _width && 0 <= py && py < _height;
}

void RectangleFrameControl::OnMouseDown(ObjectWeakPointer<MouseDownEvent> event) {
    if (IsMouseInside()) {
        FixedChildrenListControl::OnMouseDown(event);
    } else {
        // Children still receive the press, but it is marked captured only for the duration of
        // their call.
        event->PushCaptured();
        FixedChildrenListControl::OnMouseDown(event);
        event->PopCaptured();
    }
}

void RectangleFrameControl::OnMouseUp(ObjectWeakPointer<MouseUpEvent> event) {
    // Releases go through unconditionally, so a child that captured a press inside the frame still
    // gets its release outside.
    FixedChildrenListControl::OnMouseUp(event);
}

void RectangleFrameControl::OnMouseMove(ObjectWeakPointer<MouseMoveEvent> event) {
    // The position is stored first because IsMouseInside reads it.
    SetMousePos(event->GetMousePos());
    if (IsMouseInside()) {
        FixedChildrenListControl::OnMouseMove(event);
    } else {
        event->PushHandled();
        FixedChildrenListControl::OnMouseMove(event);
        event->PopHandled();
    }
}

void RectangleFrameControl::Draw() {
    RenderDevice& device = Render::device;
    const Point a = GetAbsolutePos();
    // Negative sizes become a zero-size clip; IsMouseInside then matches no point either.
    device.PushClipRect(Rect(a.x, a.y, _width < 0 ? 0 : _width, _height < 0 ? 0 : _height), CLIP_ALL);
    FixedChildrenListControl::Draw();
    device.PopClipRect();
}

// ---------------------------------------------------------------------------------------------
// TextureFrameControl

TextureFrameControl::TextureFrameControl(const ObjectWeakPointer<Control>& parent,
                                         const ObjectWeakPointer<XmlElement>& xml)
    : SingleTextureControl(parent, xml) {}

TextureFrameControl::~TextureFrameControl() = default;

bool TextureFrameControl::IsMouseInWindow() {
    // Without a texture there is no window, so all input to children is marked as taken.
    if (_texture == NULL) {
        return false;
    }
    const Point mouse = GetMousePos();
    const Point a = GetAbsolutePos();
    // A transparent pixel of the picture is the window through which children are seen and
    // reached.
    return _texture->IsPointTransparent(Point(mouse.x - a.x, mouse.y - a.y));
}

void TextureFrameControl::OnMouseDown(ObjectWeakPointer<MouseDownEvent> event) {
    // The capture decision comes before forwarding, so children see a press on the picture as
    // captured.
    if (!event->IsMouseCaptured()) {
        Assert(!_isMouseCapturedByThis, "not-is-mouse-captured-by-this");
        if (IsMouseInTexture()) {
            event->CaptureMouse();
            _isMouseCapturedByThis = true;
        }
    }
    if (IsMouseInWindow()) {
        FixedChildrenListControl::OnMouseDown(event);
    } else {
        event->PushCaptured();
        FixedChildrenListControl::OnMouseDown(event);
        event->PopCaptured();
    }
}

void TextureFrameControl::OnMouseUp(ObjectWeakPointer<MouseUpEvent> event) {
    // Unlike ColorRectangleControl, this releases its own capture before children see the release.
    ReleaseOwnCapture(event, _isMouseCapturedByThis);
    FixedChildrenListControl::OnMouseUp(event);
}

void TextureFrameControl::OnMouseMove(ObjectWeakPointer<MouseMoveEvent> event) {
    SetMousePos(event->GetMousePos());
    // While this control holds the capture, each move confirms it. Otherwise a move over the
    // picture is marked handled.
    if (event->IsMouseCaptured() && _isMouseCapturedByThis) {
        event->ConfirmCapture();
    } else {
        if (!event->IsMouseCaptured()) {
            Assert(!_isMouseCapturedByThis, "not-is-mouse-captured-by-this");
        }
        if (!event->IsMouseHandled() && IsMouseInTexture()) {
            event->SetMouseHandled();
        }
    }
    if (IsMouseInWindow()) {
        FixedChildrenListControl::OnMouseMove(event);
    } else {
        event->PushHandled();
        FixedChildrenListControl::OnMouseMove(event);
        event->PopHandled();
    }
}

void TextureFrameControl::Draw() {
    const Rect picture = GetTextureRectangle();
    // Without a picture there is no window to look through.
    if (picture.width <= 0 || picture.height <= 0) {
        return;
    }
    RenderDevice& device = Render::device;
    const Point a = GetAbsolutePos();
    device.PushClipRect(Rect(a.x, a.y, picture.width, picture.height), CLIP_ALL);
    FixedChildrenListControl::Draw();
    // Children are drawn first, so the picture covers them except where it is transparent.
    DrawTexture();
    device.PopClipRect();
}

// ---------------------------------------------------------------------------------------------
// ColorRectangleControl

ColorRectangleControl::ColorRectangleControl(const ObjectWeakPointer<Control>& parent,
                                             const ObjectWeakPointer<XmlElement>& xml)
    : FixedChildrenListControl(parent, xml) {
    const ObjectWeakPointer<XmlElement> rectangle = GetNeededChild(xml, "rectangle");
    if (rectangle != NULL) {
        _rect.width = rectangle->GetIntAttribute("width");
        _rect.height = rectangle->GetIntAttribute("height");
    }
    // Sizes must be positive; a missing "rectangle" child leaves the defaults and trips these
    // checks.
    Assert(_rect.width > 0);
    Assert(_rect.height > 0);
    const ObjectWeakPointer<XmlElement> color = GetNeededChild(xml, "color");
    if (color != NULL) {
        _color = color->GetColorAttribute("value");
    }
}

ColorRectangleControl::~ColorRectangleControl() = default;

bool ColorRectangleControl::IsMouseInside() {
    const Point mouse = GetMousePos();
    const Point a = GetAbsolutePos();
    return _rect.Contains(mouse.x - a.x, mouse.y - a.y);
}

void ColorRectangleControl::OnMouseDown(ObjectWeakPointer<MouseDownEvent> event) {
    // Children go first, and the rectangle captures only if none of them did, so children on top
    // win.
    FixedChildrenListControl::OnMouseDown(event);
    Assert(!_isMouseCapturedByThis, "not-is-mouse-captured-by-this");
    if (!event->IsMouseCaptured() && IsMouseInside()) {
        event->CaptureMouse();
        _isMouseCapturedByThis = true;
    }
}

void ColorRectangleControl::OnMouseUp(ObjectWeakPointer<MouseUpEvent> event) {
    FixedChildrenListControl::OnMouseUp(event);
    // Children see the release before this control lets go of its own capture.
    ReleaseOwnCapture(event, _isMouseCapturedByThis);
}

void ColorRectangleControl::OnMouseMove(ObjectWeakPointer<MouseMoveEvent> event) {
    SetMousePos(event->GetMousePos());
    // Children are handled first; then the move confirms the capture or is marked handled over the
    // rectangle.
    FixedChildrenListControl::OnMouseMove(event);
    if (event->IsMouseCaptured() && _isMouseCapturedByThis) {
        event->ConfirmCapture();
    } else if (!event->IsMouseHandled() && IsMouseInside()) {
        event->SetMouseHandled();
    }
}

void ColorRectangleControl::Draw() {
    RenderDevice& device = Render::device;
    const Point a = GetAbsolutePos();
    // Texturing is turned off so DrawRect fills plain colour, and turned back on before the
    // children draw.
    device.EnableTexture(false);
    device.PushColor(_color);
    device.DrawRect(a.x, a.y, _rect.width, _rect.height);
    device.PopColor();
    device.EnableTexture(true);
    FixedChildrenListControl::Draw();
}
