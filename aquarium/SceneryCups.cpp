/*
 * Draws a tank's cups. CupRenderControl shows one cup as one of two pictures, chosen by a stored
 * per-tank flag, and runs a timed reveal when it gets an "EffectShow" message. It also takes part
 * in mouse capture, claiming the mouse only over opaque pixels of its second picture.
 * CupAnimationControl lights a row of frames one after another, but only while the row sits at its
 * active screen position. Each frame smooths its texture changes with its own
 * SmoothTextureChanger, which is advanced in Update and drawn in Draw.
 */
#include "aquarium/SceneryCups.h"

#include "aquarium/SceneryDrawing.h"
#include "content/ResourceManager.h"
#include "controls/MouseEvents.h"
#include "core/Assert.h"
#include "core/PermanentStorage.h"
#include "core/XmlElement.h"
#include "shell/RenderDevice.h"
#include "shell/Texture.h"
#include "widgets/StoredValues.h"

// The cup of the tank.

CupRenderControl::CupRenderControl(const ObjectWeakPointer<Control>& parent, const ObjectWeakPointer<XmlElement>& xml)
    : Control(parent, xml), MessageReceiver(xml) {
    // The key joins the current tank with the variable attribute, so each tank keeps its own flag,
    // and an unset flag reads as false.
    _flagName = Values::CURRENT_TANK.GetOrDef() + " " + xml->GetStringAttribute("variable");
    _flag = ObjectSmartPointer<PermanentVariableOrDef<Local, bool>>(
        new PermanentVariableOrDef<Local, bool>(_flagName, false));
    _pictures[0] = PositionedTexture(scenery::Child(xml, "first"));
    _pictures[1] = PositionedTexture(scenery::Child(xml, "second"));
}

void CupRenderControl::OnMessage(std::string message) {
    if (message != "EffectShow") {
        MessageReceiver::OnMessage(message);
        return;
    }
    // While the flag is set, each EffectShow starts a fresh reveal in place of any running one;
    // with the flag clear the message changes nothing.
    if (_flag->GetValue()) _reveal = std::make_shared<FlarePosition>(1.5f, true, 0.0f, 0.0f, 1.5f);
}

void CupRenderControl::Update(float dt) {
    if (_reveal != nullptr) _reveal->Update(dt);
}

void CupRenderControl::DrawPicture(const PositionedTexture& picture, float alpha) {
    if (picture.texture == NULL) return;
    Render::device.PushAlpha(alpha);
    picture.texture->Draw(picture.position);
    Render::device.PopAlpha();
}

void CupRenderControl::Draw() {
    RenderDevice& device = Render::device;
    const Point a = GetAbsolutePos();
    device.PushMatrix();
    device.MatrixTranslate(static_cast<float>(a.x), static_cast<float>(a.y), 0.0f);
    const bool flag = _flag->GetValue();
    // This crossfade runs while a reveal is flaring and the flag is clear. For progress p below
    // 0.5, q = 2p, so at p = 0.25 both pictures draw at alpha 0.5. From 0.5 on, the second picture
    // is opaque and the glow falls, reaching 0.5 at p = 0.75.
    if (!flag && _reveal != nullptr && _reveal->IsFlaring()) {
        const float p = _reveal->GetProgress();
        float glow = 0.0f;
        if (p < 0.5f) {
            const float q = 2.0f * p;
            DrawPicture(_pictures[0], 1.0f - q);
            DrawPicture(_pictures[1], q);
            glow = q;
        } else {
            DrawPicture(_pictures[1], 1.0f);
            glow = 1.0f - 2.0f * (p - 0.5f);
        }
        // The glow redraws the second picture under blend mode 2, using the glow as its alpha;
        // scenery::NormalBlend then restores the normal blend for whatever draws next.
        device.SetBlendMode(2);
        DrawPicture(_pictures[1], glow);
        scenery::NormalBlend();
    } else if (flag) {
        DrawPicture(_pictures[0], 1.0f);
    } else {
        // With the flag clear and no flaring reveal, the first picture shows while a reveal exists
        // and is not done, and the second shows otherwise, including when no reveal was ever made.
        const bool waiting = _reveal != nullptr && !_reveal->_done;
        DrawPicture(_pictures[waiting ? 0 : 1], 1.0f);
    }
    device.PopMatrix();
}

bool CupRenderControl::IsHit() {
    const PositionedTexture& second = _pictures[1];
    if (second.texture == NULL) return false;
    // The mouse position is moved into the second picture's texture space by subtracting the
    // control and picture positions, and only an opaque pixel there counts as a hit.
    return second.texture->IsPointOpaque(GetMousePos() - GetAbsolutePos() - second.position);
}

void CupRenderControl::OnMouseDown(ObjectWeakPointer<MouseDownEvent> event) {
    // A mouse already captured elsewhere is left alone; this control captures only when the press
    // lands on an opaque pixel.
    if (event->IsMouseCaptured()) return;
    Assert(!_isMouseCapturedByThis);
    if (IsHit()) {
        event->CaptureMouse();
        _isMouseCapturedByThis = true;
    }
}

void CupRenderControl::OnMouseUp(ObjectWeakPointer<MouseUpEvent> event) {
    if (event->IsMouseCaptured()) {
        // Only the capturing control releases, so a capture held by another control is not touched
        // here.
        if (_isMouseCapturedByThis) {
            event->ReleaseCapture();
            _isMouseCapturedByThis = false;
        }
    } else {
        Assert(!_isMouseCapturedByThis);
    }
}

void CupRenderControl::OnMouseMove(ObjectWeakPointer<MouseMoveEvent> event) {
    SetMousePos(event->GetMousePos());
    if (event->IsMouseCaptured()) {
        if (_isMouseCapturedByThis) {
            event->ConfirmCapture();
            return;
        }
    } else {
        Assert(!_isMouseCapturedByThis);
    }
    // Without a capture of its own, the control marks the move handled when the pointer is over an
    // opaque pixel and nothing handled it first.
    if (!event->IsMouseHandled() && IsHit()) event->SetMouseHandled();
}

// The row of cups.

CupAnimationControl::CupAnimationControl(const ObjectWeakPointer<Control>& parent,
                                         const ObjectWeakPointer<XmlElement>& xml)
    : MouseTransparentControl(parent, xml) {
    _stateChangeTime = xml->GetFloatAttribute("stateChangeTime");
    if (!(_stateChangeTime > 0.0f)) {
        // Refused: the row stays dark instead of stepping without end.
        ReportFailure("Assertion failed", "_stateChangeTime > 0.0f", __FILE__, __LINE__);
    }
    _activeScreenPos = scenery::ReadPoint(xml, "activeScreenPos");
    for (ObjectWeakPointer<XmlElement> frame = xml->GetFirstChildElement("frame"); frame != NULL;
         frame = frame->GetNextElement("frame")) {
        Frame f;
        f.position = Point(frame->GetIntAttribute("x"), frame->GetIntAttribute("y"));
        f.normal = ResourceManager::GetTextureOrFrame(frame->GetStringAttribute("normalTextureId"));
        f.active = ResourceManager::GetTextureOrFrame(frame->GetStringAttribute("activeTextureId"));
        f.changer = std::make_shared<SmoothTextureChanger>(f.normal.GetPointer(),
                                                           frame->GetFloatAttribute("textureChangeTime"));
        _frames.push_back(f);
    }
}

void CupAnimationControl::Update(float dt) {
    _time += dt;
    // Away from its active screen position the row resets to state 0, time 0 and all normal
    // textures, so the sequence restarts on each arrival.
    if (GetAbsolutePos() != _activeScreenPos) {
        _state = 0;
        _time = 0.0f;
        for (Frame& f : _frames) f.changer->ChangeTexture(f.normal.GetPointer());
    } else if (_stateChangeTime > 0.0f) {
        // Each stateChangeTime lights the next frame, and one extra step returns every frame to
        // normal. With 3 frames and 0.5, frames light at 0.5, 1.0 and 1.5 and all go dark at 2.0.
        // The loop catches up on long steps: a dt of 1.2 makes two steps and leaves 0.2.
        while (_time > _stateChangeTime) {
            _time -= _stateChangeTime;
            if (_state == static_cast<int>(_frames.size())) {
                for (Frame& f : _frames) f.changer->ChangeTexture(f.normal.GetPointer());
                _state = 0;
            } else {
                Assert(_state < static_cast<int>(_frames.size()));
                _frames[static_cast<std::size_t>(_state)].changer->ChangeTexture(
                    _frames[static_cast<std::size_t>(_state)].active.GetPointer());
                ++_state;
            }
        }
    }
    if (dt > 0.0f) {
        for (Frame& f : _frames) f.changer->Update(dt);
    }
}

void CupAnimationControl::Draw() {
    const Point a = GetAbsolutePos();
    for (Frame& f : _frames) f.changer->Draw(a.x + f.position.x, a.y + f.position.y);
}
