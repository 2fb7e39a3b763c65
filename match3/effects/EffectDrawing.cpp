/*
 * Helpers for the piece effects that clamp alpha to [0, 1] and draw a texture or a piece's current
 * frame. An empty texture draws nothing.
 */
#include "match3/effects/EffectDrawing.h"

#include <algorithm>

#include "shell/RenderDevice.h"

namespace effect_drawing {

float Unit(float value) { return std::min(1.0f, std::max(0.0f, value)); }

void DrawCentred(const UsingPointer<Texture>& picture) {
    if (picture == NULL) return;
    const Rect r = picture->GetRectangle();
    // The halves are integers truncated toward zero, so a 43 x 43 picture goes to (-21, -21).
    picture->Draw(Point(r.width / -2, r.height / -2));
}

void DrawFrameAt(AnimationService& picture, const Point& corner, float alpha) {
    UsingPointer<Texture> frame = picture.GetTexture();
    if (frame == NULL) return;
    Render::device.PushAlpha(Unit(alpha));
    frame->Draw(corner);
    Render::device.PopAlpha();
}

}  // namespace effect_drawing
