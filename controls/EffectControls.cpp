/*
 * Two mouse-transparent controls that draw effects from their own EffectOwner. ShowEffectControl
 * starts one named effect at its position when it is built. FireWorkControl keeps starting a named
 * effect at random points in a width by height box after random pauses, and plays an optional
 * sound each time. Both draw through DrawEffectsAtParent, and RegisterEffectControls adds both to
 * ControlFactory.
 */
#include "controls/EffectControls.h"

#include "controls/ControlFactory.h"
#include "core/Random.h"
#include "core/XmlElement.h"
#include "shell/RenderDevice.h"
#include "shell/SoundSystem.h"

namespace {
// The pan that keeps the sample's own.
}  // namespace

// Effects are placed from _position, which is in parent space, so drawing translates to the
// parent's absolute origin. For example, absolute (150, 80) minus in-parent (50, 30) gives (100,
// 50).
void DrawEffectsAtParent(Control& control, EffectOwner& effects) {
    const Point parentOrigin = control.GetAbsolutePos() - control.GetInParentPos();
    Render::device.PushMatrix();
    Render::device.MatrixTranslate(static_cast<float>(parentOrigin.x), static_cast<float>(parentOrigin.y), 0.0f);
    effects.DrawAll();
    Render::device.PopMatrix();
}

ShowEffectControl::ShowEffectControl(const ObjectWeakPointer<Control>& parent, const ObjectWeakPointer<XmlElement>& xml)
    : MouseTransparentControl(parent, xml) {
    EffectHandle effect = _effects.StartEffect(xml->GetStringAttribute("effect"));
    effect->x = static_cast<float>(_position.x);
    effect->y = static_cast<float>(_position.y);
    effect->Reset();
}

void ShowEffectControl::Draw() { DrawEffectsAtParent(*this, _effects); }

// Nothing happens per frame: the single effect was started in the constructor.
void ShowEffectControl::Update(float) {}

FireWorkControl::FireWorkControl(const ObjectWeakPointer<Control>& parent, const ObjectWeakPointer<XmlElement>& xml)
    : MouseTransparentControl(parent, xml) {
    _effectName = xml->GetStringAttribute("effect");
    _width = xml->GetIntAttribute("width");
    // Spelled so in content.
    _height = xml->GetIntAttribute("heigth");
    _minPause = xml->GetFloatAttribute("minPause");
    _maxPause = xml->GetFloatAttribute("maxPause");
    ObjectWeakPointer<XmlElement> sound = xml->GetFirstChildElement("sound");
    Assert(sound != NULL);
    if (sound != NULL) _sound = sound->GetStringAttribute("soundId");
}

void FireWorkControl::Draw() { DrawEffectsAtParent(*this, _effects); }

void FireWorkControl::Update(float dt) {
    _timer -= dt;
    // The negated comparison also returns when the timer is NaN.
    if (!(_timer < 0.0f)) return;
    EffectHandle effect = _effects.StartEffect(_effectName);
    // The offsets from _position keep each burst inside the configured box.
    effect->x = static_cast<float>(_position.x + RandomIntRange(0, _width));
    effect->y = static_cast<float>(_position.y + RandomIntRange(0, _height));
    effect->Reset();
    // The next pause is drawn between the bounds; with 0.5 and 2.0, bursts come every half second
    // to two seconds.
    _timer = RandomFloatRange(_minPause, _maxPause);
    // The sound is optional: an empty id starts the effect silently.
    if (!_sound.empty()) Sound::soundSystem.PlaySampleEx(_sound, Sound::DEFAULT_PAN, false);
}

void RegisterEffectControls() {
    // The first name serves as a guard, so repeated calls never reach RegisterControl's is-new
    // assert.
    if (ControlFactory::IsControlRegistered("ShowEffectControl")) return;
    ControlFactory::RegisterControl("ShowEffectControl", ControlFactory::Make<ShowEffectControl>());
    ControlFactory::RegisterControl("FireWorkControl", ControlFactory::Make<FireWorkControl>());
}
