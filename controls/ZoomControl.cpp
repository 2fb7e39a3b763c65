/*
 * Zooms its children about the control's own absolute position. CommonZoomControl keeps the x and
 * y factors, scales drawing by them and maps mouse positions back by their inverse for the
 * children. ZoomControl reads one "zoom" for both axes, and XYZoomControl reads "xZoom" and
 * "yZoom"; each factor is 1 without XML.
 */
#include "controls/ZoomControl.h"

#include "controls/MouseEvents.h"
#include "core/Assert.h"
#include "core/XmlElement.h"
#include "shell/RenderDevice.h"

CommonZoomControl::CommonZoomControl(const ObjectWeakPointer<Control>& parent,
                                     const ObjectWeakPointer<XmlElement>& xml)
    : FixedChildrenListControl(parent, xml) {}

CommonZoomControl::~CommonZoomControl() = default;

void CommonZoomControl::SetZoom(float xZoom, float yZoom) {
    Assert(xZoom > 0, "x-zoom-above-0");
    Assert(yZoom > 0);
    _xZoom = xZoom;
    _yZoom = yZoom;
}

void CommonZoomControl::Draw() {
    RenderDevice& device = Render::device;
    device.PushMatrix();
    Assert(_xZoom != 0, "x-zoom-not-0");
    Assert(_yZoom != 0);
    // A zero factor leaves nothing to see, and its inverse does not exist.
    if (_xZoom != 0 && _yZoom != 0) {
        const Point a = GetAbsolutePos();
        // Scaling then translating maps a point p to a + zoom*(p - a): with a.x 100 and zoom 2, a
        // child at 150 is drawn at 200, while the control's corner stays at 100.
        device.MatrixScale(_xZoom, _yZoom, 1.0f);
        device.MatrixTranslate(static_cast<float>(a.x) * (1.0f / _xZoom - 1.0f),
                               static_cast<float>(a.y) * (1.0f / _yZoom - 1.0f), 0.0f);
        FixedChildrenListControl::Draw();
    }
    device.PopMatrix();
}

void CommonZoomControl::OnMouseMove(ObjectWeakPointer<MouseMoveEvent> event) {
    const FPoint m = event->GetFloatMousePos();
    Assert(_xZoom != 0, "x-zoom-not-0");
    Assert(_yZoom != 0);
    if (_xZoom == 0 || _yZoom == 0) {
        FixedChildrenListControl::OnMouseMove(event);
        return;
    }
    const Point absolute = GetAbsolutePos();
    const FPoint a(absolute.x, absolute.y);
    // This is the inverse of the drawing transform: a pointer at 200 with a.x 100 and zoom 2
    // reaches the children as 150. The pushed position is popped after them.
    event->PushMousePos(a + (m - a) * FPoint(1.0f / _xZoom, 1.0f / _yZoom));
    FixedChildrenListControl::OnMouseMove(event);
    event->PopMousePos();
}

ZoomControl::ZoomControl(const ObjectWeakPointer<Control>& parent, const ObjectWeakPointer<XmlElement>& xml)
    : CommonZoomControl(parent, xml) {
    const float zoom = xml != NULL ? xml->GetFloatAttribute("zoom") : 1.0f;
    Assert(zoom > 0.0f, "zoom-above-0-0");
    SetZoom(zoom, zoom);
}

XYZoomControl::XYZoomControl(const ObjectWeakPointer<Control>& parent, const ObjectWeakPointer<XmlElement>& xml)
    : CommonZoomControl(parent, xml) {
    const float xZoom = xml != NULL ? xml->GetFloatAttribute("xZoom") : 1.0f;
    const float yZoom = xml != NULL ? xml->GetFloatAttribute("yZoom") : 1.0f;
    Assert(xZoom > 0.0f, "x-zoom-above-0-0");
    Assert(yZoom > 0.0f);
    SetZoom(xZoom, yZoom);
}
