// Drawing a fish: its members behind it, fog tinted by height, the picture at its depth scale and
// projected height, mirrored when it swims to the right, tilted by its pitch, the bubble of a
// sold fish, the shadow on the floor line, then its effects and its wish.
#include <algorithm>
#include <cmath>

#include "aquarium/FishControl.h"
#include "aquarium/ZOrderControl.h"
#include "core/Assert.h"
#include "core/Color.h"
#include "core/Math.h"
#include "shell/RenderDevice.h"
#include "shell/Texture.h"

namespace {

constexpr float RADIANS_TO_DEGREES = 180.0f / Math::PI;
// Fish near the surface take this fog colour.
const Color SURFACE_FOG(127, 200, 200, 255);
// Shadow alpha falls linearly from 1 at the tank's minimum y to 0 this far above it; a fish 65
// units above the minimum gets a shadow of alpha 0.5.
constexpr float SHADOW_FADE_HEIGHT = 130.0f;
// The sold bubble is scaled so its width is 1.1 times the fish's width.
constexpr float SOLD_BUBBLE_SCALE = 1.1f;

// A half turn about the y axis flips the picture left to right. Draw applies it when the fish
// heads right, so unmirrored pictures are the left-facing ones.
void Mirror() { Render::device.MatrixRotate(Render::Y_AXIS, 180.0f); }

void Tilt(float radians) { Render::device.MatrixRotate(Render::Z_AXIS, radians * RADIANS_TO_DEGREES); }

// The picture with its bottom centre on the origin.
void DrawPicture(const UsingPointer<Texture>& picture) {
    if (picture == NULL) return;
    // Only x is shifted: a picture 80 wide spans -40 to 40.
    picture->Draw(FPoint(-static_cast<float>(picture->GetRectangle().width) / 2.0f, 0.0f));
}

}  // namespace

float FishControl::GetDrawZ() {
    float z = GetZ();
    if (Is(TURN) && _turnDuration > 0.0f) {
        z += static_cast<float>(_pos.depth - _currentDest.depth) * (1.0f - _turnTime / _turnDuration) * 0.005f;
    }
    return z;
}

FPoint FishControl::HeadPoint(float y) {
    return HeadPointAt(_pos.x, y, static_cast<float>(Math::sign(_currentDest.x - _pos.x)));
}

FPoint FishControl::HeadPointAt(float x, float y, float k) {
    // The scale s maps z=1 to 1 and z=0 to 0.5. With inner width 100, height 40, s 0.5, k 1 and
    // pitch 0, the head lies (25, 15) from (x, y).
    const float s = (GetZ() + 1.0f) / 2.0f;
    const float inner = _frame != NULL ? static_cast<float>(_frame->GetInnerRectangle().width) : 0.0f;
    const float h = GetHeight();
    return FPoint(x, y) + FPoint(k * inner * s / 2.0f, h * s * 0.75f).Rotate(-k * _pitch);
}

void FishControl::Draw() {
    if (_tank == NULL) return;
    // Members are drawn first, so the leader is drawn over them.
    for (const ObjectSmartPointer<FishControl>& member : _members) member->Draw();
    RenderDevice& device = Render::device;
    const float z = GetDrawZ();
    const float f = (1.0f - z) * (1.0f - z);
    // f stays in [0, 1] only for z in [0, 2]. A failure is reported and drawing carries on.
    if (!(0.0f <= f && f <= 1.0f)) ReportFailure("Assertion failed", "0.f <= f && f <= 1.f", __FILE__, __LINE__);
    const float d = 0.8f * f;
    const float minY = _tank->GetMinY(true);
    const float maxY = _tank->GetMaxY();

    device.EnableFog(true);
    const Color fog = device.GetFogColor();
    // Above maxY (a start may lie there) the fish keeps the surface colour.
    const float height = maxY != minY ? std::clamp((_pos.y - minY) / (maxY - minY), 0.0f, 1.0f) : 0.0f;
    device.SetFogColor(math::lerp(fog, SURFACE_FOG, height));

    const Point a = GetAbsolutePos();
    device.PushMatrix();
    // z=1 gives d=0 and depth -999.9; z=0 gives d=0.8 and depth 599.94.
    device.MatrixTranslate(static_cast<float>(a.x), static_cast<float>(a.y), d * 1999.8f - 999.9f);
    device.PushMatrix();
    float y = _pos.y;
    if (Is(SOLD)) {
        // The sold fish rises out of the tank in its bubble.
        const float p = _soldTimer->GetProgress();
        const float bubble = _bubbleBlue != NULL ? static_cast<float>(_bubbleBlue->GetRectangle().height) : 0.0f;
        // The rise eases in with p squared: at p=0.5 the fish has covered a quarter of the way to
        // 600 plus half the bubble's height.
        y += (600.0f + bubble / 2.0f - y) * p * p;
    }
    device.PushMatrix();
    // K stays -1 unless DrawFish mirrors a turning fish. The bubble and the shadow use it to flip
    // and shift the same way.
    float K = -1.0f;
    float u = 0.0f;
    DrawFish(y, z, K, u);
    if (Is(SOLD)) DrawSoldBubble(K);
    device.PopMatrix();
    device.PopMatrix();
    device.PushMatrix();
    DrawShadow(z, K, u);
    device.PopMatrix();
    // The love effect follows the head only while studying.
    if (Is(STUDY) && _love) {
        _love->x = _headAnchor._x;
        _love->y = _headAnchor._y;
    }
    device.PopMatrix();

    // The effects lie in the tank's coordinates, a little nearer than the fish.
    device.PushMatrix();
    device.MatrixTranslate(static_cast<float>(a.x), static_cast<float>(a.y), d * 999.8f - 999.9f);
    _loveOwner.DrawAll();
    device.PushMatrix();
    device.MatrixTranslate(_headAnchor._x, _headAnchor._y, 0.0f);
    _heartsOwner.DrawAll();
    device.PopMatrix();
    if (_wishes != NULL) {
        _wishes->SetAnchor(_headAnchor);
        _wishes->Draw((GetZ() + 1.0f) / 2.0f, _sideValue);
    }
    // The fog colour is restored and fog switched off before the bubble trail, so the trail is
    // drawn untinted.
    device.SetFogColor(fog);
    device.EnableFog(false);
    _bubbleTrailOwner.DrawAll();
    device.PopMatrix();
}

void FishControl::DrawFish(float y, float z, float& K, float& u) {
    RenderDevice& device = Render::device;
    const float s = (GetZ() + 1.0f) / 2.0f;
    const float h = GetHeight();
    if (Is(ENTER)) {
        const float Y = Project(_entryY, GetZ());
        const float side = _currentDest.x - _entryX > 0.0f ? 1.0f : -1.0f;
        // Hearts and wishes follow an entering fish from its first frame on, its delay included.
        _headAnchor = HeadPointAt(_entryX, Y, side);
        _turnAnchor = _headAnchor;
        _sideValue = side > 0.0f ? 1.0f : 0.0f;
        // Nothing is drawn until the entry timer starts flaring; once it is done, the fish is
        // drawn here again.
        if (!_entryTimer->IsFlaring() && !_entryTimer->_done) return;
        device.MatrixTranslate(_entryX, Y, 0.0f);
        device.MatrixScale(s, s, 0.0f);
        if (side > 0.0f) Mirror();
        if (_bubbleTrail) {
            // This point lies h/2 from the picture's bottom centre along the tilted axis; at pitch
            // 0 it is (entryX, Y + h/2).
            _bubbleTrail->x = _entryX + side * h / 2.0f * std::sin(_pitch);
            _bubbleTrail->y = Y + h / 2.0f * std::cos(_pitch);
        }
        Tilt(_pitch);
        DrawPicture(_frame);
    } else if (Is(SWIM) || Is(STUDY)) {
        const float Y = Project(y, GetZ());
        device.MatrixTranslate(_pos.x, Y, 0.0f);
        device.MatrixScale(s, s, 0.0f);
        if (_currentDest.x - _pos.x > 0.0f) Mirror();
        Tilt(_pitch);
        DrawPicture(_frame);
        _headAnchor = HeadPoint(Y);
        _turnAnchor = _headAnchor;
        _sideValue = Math::sign(_currentDest.x - _pos.x) == 1 ? 1.0f : 0.0f;
    } else if (Is(TURN)) {
        // The turn scales by the eased draw z rather than GetZ, so the size changes smoothly.
        const float turnScale = (z + 1.0f) / 2.0f;
        const float Y = Project(y, z);
        device.MatrixTranslate(_pos.x, Y, 0.0f);
        device.MatrixScale(turnScale, turnScale, 0.0f);
        // K becomes 1 when the new destination lies left of the old one.
        if (_currentDest.x < _oldDest.x) {
            Mirror();
            K = 1.0f;
        }
        // u runs from 0 to 1 over the turn; a zero duration counts as finished.
        u = _turnDuration > 0.0f ? _turnTime / _turnDuration : 1.0f;
        // The shift peaks at mid-turn, 50 units at u=0.5, while the tilt passes through zero from
        // pitch to minus pitch.
        device.MatrixTranslate(-std::sin(Math::PI * u) * TURN_SHIFT, 0.0f, 0.0f);
        Tilt(_pitch * (1.0f - 2.0f * u));
        DrawPicture(_frame);
        const FPoint head = HeadPoint(Y);
        // The anchor slides from the turn's starting anchor to the current head, bulging by 0.75 *
        // K * 50 = 37.5 units at mid-turn.
        _headAnchor = FPoint(_turnAnchor._x + (head._x - _turnAnchor._x) * u +
                                 0.75f * K * TURN_SHIFT * std::sin(Math::PI * u),
                             _turnAnchor._y + (head._y - _turnAnchor._y) * u);
        // g ramps from 0 to 1 over the first fifth of the turn: u=0.1 gives 0.5.
        const float g = u < 0.2f ? 5.0f * u : 1.0f;
        _sideValue = _turnAnchor._x <= head._x ? g : 1.0f - g;
    }
}

void FishControl::DrawSoldBubble(float K) {
    if (_bubbleBlue == NULL) return;
    RenderDevice& device = Render::device;
    const Rect bubble = _bubbleBlue->GetRectangle();
    device.SetBlendMode(2);
    device.MatrixTranslate(0.0f, GetHeight() / 2.0f, 0.0f);
    // A zero-width bubble skips the scaling.
    if (bubble.width > 0) device.MatrixScaleUniform(GetWidth() / static_cast<float>(bubble.width) * SOLD_BUBBLE_SCALE);
    // The bubble fades in over the first tenth of the sold time: progress 0.05 gives alpha 0.5.
    device.PushAlpha(std::min(10.0f * _soldTimer->GetProgress(), 1.0f));
    if ((_currentDest.x - _pos.x > 0.0f && Is(SWIM)) || (K > 0.0f && Is(TURN))) Mirror();
    _bubbleBlue->Draw(FPoint(-static_cast<float>(bubble.width) / 2.0f, -static_cast<float>(bubble.height) / 2.0f));
    device.PopAlpha();
    device.SetBlendMode(0);
}

void FishControl::DrawShadow(float z, float K, float u) {
    RenderDevice& device = Render::device;
    const float minY = _tank->GetMinY(true);
    const float s = (z + 1.0f) / 2.0f;
    // At z=1 the shadow sits at the tank's minimum y; at z=0 it is offset 200 units from it.
    device.MatrixTranslate(_pos.x, minY + (1.0f - z) * 200.0f, 0.0f);
    device.MatrixScale(s, s, 0.0f);
    device.PushAlpha(1.0f - std::clamp((_pos.y - minY) / SHADOW_FADE_HEIGHT, 0.0f, 1.0f));
    // The shadow is never mirrored, so the fish's turn shift, flipped by its mirror, appears here
    // as K times it and keeps the shadow under the fish.
    if (Is(TURN)) device.MatrixTranslate(K * std::sin(Math::PI * u) * TURN_SHIFT, 0.0f, 0.0f);
    if (_tank->IsShowShadow()) DrawPicture(_shadow);
    device.PopAlpha();
}
