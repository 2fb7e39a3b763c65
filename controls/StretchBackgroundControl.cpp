/*
 * Draws a texture stretched over an 800 by 600 rectangle, at the screen origin or at the control's
 * position.
 */
#include "controls/StretchBackgroundControl.h"

#include "controls/PictureTexture.h"
#include "core/XmlElement.h"

StretchBackgroundControl::StretchBackgroundControl(const ObjectWeakPointer<Control>& parent,
                                                   const ObjectWeakPointer<XmlElement>& xml)
    : MouseTransparentControl(parent, xml), MessageReceiver(xml) {
    _atPosition = xml->GetBoolAttributeOrDef("atPosition", false);
    const ObjectWeakPointer<XmlElement> texture = GetNeededChild(xml, "texture");
    if (texture != NULL) {
        _texture = GetPictureTexture(texture->GetStringAttribute("id"));
    }
}

StretchBackgroundControl::~StretchBackgroundControl() = default;

void StretchBackgroundControl::Draw() {
    if (_texture != NULL) {
        const Point corner = _atPosition ? GetAbsolutePos() : Point(0, 0);
        // The full texture range, 0 to 1 on both axes, is mapped to the rectangle.
        _texture->Draw(Rect(corner.x, corner.y, 800, 600), FRect(0.0f, 1.0f, 0.0f, 1.0f));
    }
}

// Nothing changes over time.
void StretchBackgroundControl::Update(float) {}
