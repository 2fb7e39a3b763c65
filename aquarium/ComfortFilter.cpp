/*
 * Draws and runs the water filter: a base with a spinning fan and a layer over them, bubbles
 * behind them, and a work sound. The flare times and the fan speed come from the "option" element.
 * StartWork and StopWork check _isWorking, so the bubbles effect and the sound start once and stop
 * once. Buy starts the work, AfterPlayerChange restarts it for a bought piece, and
 * BeforePlayerChange stops it.
 */
#include <cmath>

#include "aquarium/ComfortEquipment.h"
#include "core/Assert.h"
#include "core/XmlElement.h"
#include "shell/RenderDevice.h"
#include "shell/SoundSystem.h"
#include "shell/Texture.h"

namespace {

const char* const FILTER_SOUND = "filter_work";

// Base at the offset, fan and layer at the offset plus their attribute pairs.
std::vector<ComfortPicture> ReadSet(const ObjectWeakPointer<XmlElement>& xml, const Point& offset) {
    // The layer must stay last, because DrawBody leaves out the last picture and Draw draws it on
    // its own.
    std::vector<ComfortPicture> pictures(3);
    pictures[0].texture = comfort::ReadTexture(xml, "base");
    pictures[0].at = offset;
    pictures[1].texture = comfort::ReadTexture(xml, "fan");
    pictures[1].at = offset + comfort::ReadPoint(xml, "fanX", "fanY");
    pictures[2].texture = comfort::ReadTexture(xml, "layer");
    pictures[2].at = offset + comfort::ReadPoint(xml, "layerX", "layerY");
    return pictures;
}

}  // namespace

AquaFilterControl::AquaFilterControl(const ObjectWeakPointer<Control>& parent, const ObjectWeakPointer<XmlElement>& xml)
    : BaseComfortControl(parent, xml) {
    const ObjectWeakPointer<XmlElement> option = xml->GetFirstChildElement("option");
    _showTime = option->GetFloatAttribute("showTime");
    _upgradeTime = option->GetFloatAttribute("upgradeTime");
    _angleSpeed = option->GetFloatAttribute("angleSpeed");
    // The negated test also catches NaN. A life of 0 or less makes no flare, so buying and
    // upgrading then show no flare.
    if (!(_showTime > 0.0f && _upgradeTime > 0.0f)) {
        ReportError("AquaFilterControl " + _name + ": showTime and upgradeTime must be above 0; no flares");
    }
    _usual = ReadSet(xml->GetFirstChildElement("usual"), Point(0, 0));
    const Point p = comfort::ReadPoint(xml->GetFirstChildElement("upgradedPosition"), "x", "y");
    _upgraded = ReadSet(xml->GetFirstChildElement("upgraded"), p);
    _effectPoint = comfort::ReadPoint(xml->GetFirstChildElement("EffPoint"), "x", "y");
    xml->MarkVisitedTree();
    AfterPlayerChange();
}

AquaFilterControl::~AquaFilterControl() { AllowDestructor(); }

void AquaFilterControl::StartWork() {
    // A piece reset by the developer key and bought again is still working.
    if (_isWorking) return;
    _isWorking = true;
    _bubbles.StartEffect("FilterBubbles");
    Sound::soundSystem.PlaySampleEx(FILTER_SOUND, Sound::DEFAULT_PAN, true);
}

void AquaFilterControl::StopWork() {
    if (!_isWorking) return;
    _isWorking = false;
    Sound::soundSystem.StopSample(FILTER_SOUND);
    comfort::FinishNow(_bubbles);
}

void AquaFilterControl::Buy() {
    BaseComfortControl::Buy();
    _flare.StartBuy(_showTime);
    StartWork();
    comfort::StartEffectAt(_effects, "BuyFilter", FPoint(_effectPoint.x, _effectPoint.y));
}

void AquaFilterControl::Upgrade() {
    BaseComfortControl::Upgrade();
    _flare.StartUpgrade(_upgradeTime);
    comfort::StartEffectAt(_effects, "UpgradeFilter", FPoint(_effectPoint.x, _effectPoint.y));
}

void AquaFilterControl::AfterPlayerChange() {
    BaseComfortControl::AfterPlayerChange();
    if (_isBought) StartWork();
}

void AquaFilterControl::BeforePlayerChange() { StopWork(); }

void AquaFilterControl::Update(float dt) {
    _flare.Update(dt);
    // The same place on the turn, also for a turn against the clock.
    float step = std::fmod(dt * _angleSpeed, 360.0f);
    // fmod keeps the sign of its first operand, so a step of -50 becomes 310.
    if (step < 0.0f) step += 360.0f;
    // A step of 0, a step that rounds to exactly 360 after the shift, or NaN is not applied.
    if (step > 0.0f && step < 360.0f) _fanAngle.Update(step);
}

void AquaFilterControl::DrawBody(const std::vector<ComfortPicture>& pictures) {
    RenderDevice& device = Render::device;
    // The loop stops before the last picture, the layer; writing i + 1 also keeps an empty set
    // from wrapping the unsigned count.
    for (std::size_t i = 0; i + 1 < pictures.size(); ++i) {
        const ComfortPicture& picture = pictures[i];
        if (i != 1) {
            comfort::DrawAt(picture.texture, picture.at);
            continue;
        }
        // The fan at index 1 turns about its centre: the matrix moves to the centre, rotates, and
        // the fan is drawn from minus half its size.
        const Rect size = comfort::Size(picture.texture);
        device.PushMatrix();
        device.MatrixTranslate(static_cast<float>(picture.at.x) + static_cast<float>(size.width) / 2.0f,
                               static_cast<float>(picture.at.y) + static_cast<float>(size.height) / 2.0f, 0.0f);
        device.MatrixRotate(Render::Z_AXIS, GetFanAngle());
        comfort::DrawAt(picture.texture, Point(size.width / -2, size.height / -2));
        device.PopMatrix();
    }
}

void AquaFilterControl::Draw() {
    if (!_isBought) return;
    RenderDevice& device = Render::device;
    const Point a = GetAbsolutePos();
    device.PushMatrix();
    device.MatrixTranslate(static_cast<float>(a.x), static_cast<float>(a.y), 0.0f);
    // The bubbles go first, under the body.
    _bubbles.DrawAll();
    _flare.Draw(_upgrade != 0, [this] { DrawBody(_usual); }, [this] { DrawBody(_upgraded); });
    // The layer switches to the upgraded one as soon as the upgrade flare starts, and it is drawn
    // outside the flare's fade.
    const bool showsUpgraded = _flare.IsUpgradeFlaring() || _upgrade != 0;
    const ComfortPicture& layer = showsUpgraded ? _upgraded.back() : _usual.back();
    comfort::DrawAt(layer.texture, layer.at);
    _effects.DrawAll();
    device.PopMatrix();
}
