/*
 * Draws its children rotated about a center point given relative to the control, with the angle
 * read from XML in radians or degrees and kept in radians. Mouse moves are rotated back by the
 * same angle before the children see them, so their hit tests match what is drawn.
 */
#include "controls/RotationControl.h"

#include "controls/MouseEvents.h"
#include "controls/PictureTexture.h"
#include "core/Assert.h"
#include "core/XmlElement.h"
#include "shell/RenderDevice.h"

namespace {
const float DEGREES_TO_RADIANS = 0.017453292f;
const float RADIANS_TO_DEGREES = 57.29578f;
}  // namespace

RotationControl::RotationControl(const ObjectWeakPointer<Control>& parent, const ObjectWeakPointer<XmlElement>& xml)
    : FixedChildrenListControl(parent, xml) {
    const ObjectWeakPointer<XmlElement> center = GetNeededChild(xml, "center");
    if (center != NULL) {
        _center.x = center->GetIntAttribute("x");
        _center.y = center->GetIntAttribute("y");
    }
    const ObjectWeakPointer<XmlElement> angle = GetNeededChild(xml, "angle");
    if (angle != NULL) {
        const float value = angle->GetFloatAttribute("value");
        const std::string units = angle->GetStringAttribute("units");
        if (units == "radians") {
            _angle = value;
        } else if (units == "degrees") {
            _angle = value * DEGREES_TO_RADIANS;
        } else {
            // An unknown unit is asserted and then read as radians.
            Assert(false);
            _angle = value;
        }
    }
}

RotationControl::~RotationControl() = default;

FPoint RotationControl::GetAbsoluteCenter() {
    const Point a = GetAbsolutePos();
    return FPoint(a.x + _center.x, a.y + _center.y);
}

void RotationControl::Draw() {
    RenderDevice& device = Render::device;
    const FPoint c = GetAbsoluteCenter();
    device.PushMatrix();
    // Translate, rotate, translate back: the rotation pivots about the center rather than the
    // screen origin, and MatrixRotate takes degrees.
    device.MatrixTranslate(c._x, c._y, 0.0f);
    device.MatrixRotate(Render::Z_AXIS, _angle * RADIANS_TO_DEGREES);
    device.MatrixTranslate(-c._x, -c._y, 0.0f);
    FixedChildrenListControl::Draw();
    device.PopMatrix();
}

void RotationControl::OnMouseMove(ObjectWeakPointer<MouseMoveEvent> event) {
    const FPoint c = GetAbsoluteCenter();
    // Inverse rotation of the pointer about the center; the pushed position is popped after the
    // children, so the handlers that run later see the real pointer.
    const FPoint r = (event->GetFloatMousePos() - c).Rotate(-_angle);
    event->PushMousePos(c + r);
    FixedChildrenListControl::OnMouseMove(event);
    event->PopMousePos();
}
