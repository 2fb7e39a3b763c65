/*
 * Two containers that draw their children under a pushed alpha. ZeroAlphaControl pushes 0.
 * FixedAlphaControl pushes the "alphaMul" attribute read at construction. Only Draw is overridden,
 * so everything else is left to the base list control.
 */
#include "controls/AlphaControls.h"

#include "core/Assert.h"
#include "core/XmlElement.h"
#include "shell/RenderDevice.h"

ZeroAlphaControl::ZeroAlphaControl(const ObjectWeakPointer<Control>& parent, const ObjectWeakPointer<XmlElement>& xml)
    : FixedChildrenListControl(parent, xml) {}

void ZeroAlphaControl::Draw() {
    Render::device.PushAlpha(0.0f);
    FixedChildrenListControl::Draw();
    Render::device.PopAlpha();
}

FixedAlphaControl::FixedAlphaControl(const ObjectWeakPointer<Control>& parent,
                                     const ObjectWeakPointer<XmlElement>& xml)
    : FixedChildrenListControl(parent, xml) {
    if (xml != NULL) {
        _alphaMul = xml->GetFloatAttribute("alphaMul");
    }
    // alphaMul has to stay within 0 to 1 because it is pushed as an alpha for everything drawn
    // beneath.
    Assert(0.0f <= _alphaMul && _alphaMul <= 1.0f, "0-0-upto-alpha-mul-and-alpha-mul-upto-1");
}

void FixedAlphaControl::Draw() {
    Render::device.PushAlpha(_alphaMul);
    FixedChildrenListControl::Draw();
    Render::device.PopAlpha();
}
