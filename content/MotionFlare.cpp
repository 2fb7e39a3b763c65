/*
 * Times a repeating flare. _remaining counts down, and the flare shows while it lies between
 * flareLife and 0. After that the flare is re-armed with a random pause, unless it fires only
 * once. GetProgress maps the showing part to 0 to 1, Update plays an optional sound as a flare
 * begins, and SaveTo writes the settings back as XML attributes.
 */
#include "content/MotionFlare.h"

#include <algorithm>

#include "core/Random.h"
#include "core/XmlElement.h"
#include "shell/SoundSystem.h"

namespace {
// The pan that keeps the sample's own.
}

// _remaining starts at the pause before the first flare plus the flare's life, because the flare
// shows only once the count drops to flareLife.
FlarePosition::FlarePosition(float flareLife, bool flareOnce, float minFlarePause, float maxFlarePause,
                             float beforeFirstFlare)
    : _minFlarePause(minFlarePause),
      _maxFlarePause(std::max(minFlarePause, maxFlarePause)),
      _flareLife(flareLife),
      _remaining(beforeFirstFlare + flareLife),
      _flareOnce(flareOnce) {
    Assert(flareLife >= 0 && minFlarePause >=0 && maxFlarePause >=0);
}

FlarePosition::FlarePosition(const ObjectWeakPointer<XmlElement>& xe) {
    _flareLife = xe->GetFloatAttribute("flareLife");
    _flareOnce = xe->GetBoolAttribute("flareOnce");
    _minFlarePause = xe->GetFloatAttribute("minFlarePause");
    _maxFlarePause = std::max(_minFlarePause, xe->GetFloatAttribute("maxFlarePause"));
    _remaining = xe->GetFloatAttribute("beforeFirstFlare");
    Assert(_flareLife >= 0 && _minFlarePause >=0 && _maxFlarePause >=0);
}

bool FlarePosition::IsFlaring() const { return 0.0f <= _remaining && _remaining <= _flareLife; }

float FlarePosition::GetProgress() const {
    // With flareLife 0.5 and _remaining 0.2, the flare is showing and the progress is 1 - 0.2/0.5
    // = 0.6.
    if (IsFlaring() && _flareLife > 0.0f) return 1.0f - _remaining / _flareLife;
    return 1.0f;
}

void FlarePosition::Update(float dt) {
    // A once-only flare stops updating after its single flare ends.
    if (_flareOnce && _done && _remaining <= 0.0f) return;
    Assert(_flareLife > 0);
    const bool notBegun = _remaining >= _flareLife;
    _remaining -= dt;
    // The sound plays only on the update that crosses into the showing window.
    if (notBegun && _remaining < _flareLife && !_sound.empty()) {
        Sound::soundSystem.PlaySampleEx(_sound, Sound::DEFAULT_PAN, false);
    }
    if (_remaining <= 0.0f) {
        _overshoot = _remaining;
        _done = true;
        // The amount below zero carries into the next pause, so repeats do not drift: -0.05 plus a
        // pause of 2 and a life of 0.5 gives 2.45.
        if (!_flareOnce) _remaining += RandomFloatRange(_minFlarePause, _maxFlarePause) + _flareLife;
    } else {
        _overshoot = 0.0f;
    }
}

void FlarePosition::SaveTo(const ObjectWeakPointer<XmlElement>& xe) const {
    xe->SetFloatAttribute("flareLife", _flareLife);
    xe->SetBoolAttribute("flareOnce", _flareOnce);
    xe->SetFloatAttribute("minFlarePause", _minFlarePause);
    xe->SetFloatAttribute("maxFlarePause", _maxFlarePause);
    xe->SetFloatAttribute("beforeFirstFlare", _remaining);
}
