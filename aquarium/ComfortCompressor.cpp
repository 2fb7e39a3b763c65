/*
 * Draws two pieces of bought tank equipment, the compressor and the thermoregulator, each as a
 * usual picture set plus an upgraded set that shows once the piece is upgraded. Both read their
 * pictures and points from XML in the constructor and then call AfterPlayerChange, so a piece that
 * is already bought is drawn from the start, and a compressor is also working. Buy and Upgrade
 * start a flare that fades the new set in. Update advances the flares, and Draw draws nothing
 * until the piece is bought. The compressor also keeps a work sound and steady effects;
 * BeforePlayerChange stops them and AfterPlayerChange starts them again.
 */
#include "aquarium/ComfortEquipment.h"
#include "core/XmlElement.h"
#include "shell/RenderDevice.h"
#include "shell/SoundSystem.h"
#include "shell/Texture.h"

namespace {

const char* const WORK_SOUND = "compressor_work";

void Translate(const Point& at) {
    Render::device.MatrixTranslate(static_cast<float>(at.x), static_cast<float>(at.y), 0.0f);
}

// Calls the member drawing method under a pushed alpha and pops it afterwards, so the fade covers
// that set only and not what is drawn next.
void DrawWithAlpha(float alpha, void (CompressorControl::*draw)(), CompressorControl& control) {
    Render::device.PushAlpha(alpha);
    (control.*draw)();
    Render::device.PopAlpha();
}

}  // namespace

// Compressor.

CompressorControl::CompressorControl(const ObjectWeakPointer<Control>& parent, const ObjectWeakPointer<XmlElement>& xml)
    : BaseComfortControl(parent, xml) {
    const ObjectWeakPointer<XmlElement> textures = xml->GetFirstChildElement("textures");
    _usualTexture = comfort::ReadTexture(textures, "usual");
    _upgradedTexture = comfort::ReadTexture(textures, "upgraded");
    _upgradedPosition = comfort::ReadPoint(xml->GetFirstChildElement("upgradedPosition"), "x", "y");
    AfterPlayerChange();
}

CompressorControl::~CompressorControl() { AllowDestructor(); }

void CompressorControl::PlayWork() {
    // A piece reset by the developer key and bought again is still working.
    if (_isWorking) return;
    _isWorking = true;
    Sound::soundSystem.PlaySampleEx(WORK_SOUND, Sound::DEFAULT_PAN, true);
}

// Stops the sound only when PlayWork started it, then finishes both effect sets at once, so that
// Buy or AfterPlayerChange can start them afresh.
void CompressorControl::StopWork() {
    if (_isWorking) Sound::soundSystem.StopSample(WORK_SOUND);
    _isWorking = false;
    comfort::FinishNow(_usualEffects);
    comfort::FinishNow(_upgradedEffects);
}

void CompressorControl::Buy() {
    BaseComfortControl::Buy();
    // A piece that is still working first has its effects finished and its flag cleared. Otherwise
    // the new steady effect would join the old one, and PlayWork would return early.
    if (_isWorking) StopWork();
    const EffectHandle steady = _usualEffects.StartEffect("Compressor");
    const EffectHandle burst = comfort::StartEffectAt(_usualEffects, "CompressorBuy", FPoint(50.0f, 20.0f));
    // Both effects are pre-run so that the steady flow and the burst already show in full on the
    // first frame.
    comfort::PreRun(steady);
    comfort::PreRun(burst);
    _buyFlare = comfort::MakeFlare(2.0f);
    PlayWork();
}

void CompressorControl::Upgrade() {
    BaseComfortControl::Upgrade();
    const EffectHandle steady = _upgradedEffects.StartEffect("UpgradedCompressor");
    const EffectHandle burst = _upgradedEffects.StartEffect("CompressorUpgrade");
    comfort::PreRun(steady);
    comfort::PreRun(burst);
    _upgradeFlare = comfort::MakeFlare(2.0f);
}

void CompressorControl::AfterPlayerChange() {
    BaseComfortControl::AfterPlayerChange();
    if (!_isBought) return;
    // Only the steady effects come back, with no burst and no flare, so a loaded bought piece
    // shows as it stands.
    comfort::PreRun(_usualEffects.StartEffect("Compressor"));
    if (_upgrade != 0) comfort::PreRun(_upgradedEffects.StartEffect("UpgradedCompressor"));
    PlayWork();
}

void CompressorControl::BeforePlayerChange() { StopWork(); }

void CompressorControl::Update(float dt) {
    comfort::Advance(_buyFlare, dt);
    comfort::Advance(_upgradeFlare, dt);
}

void CompressorControl::DrawUsual() {
    RenderDevice& device = Render::device;
    device.PushMatrix();
    Translate(GetAbsolutePos());
    comfort::DrawAt(_usualTexture, Point(0, 0));
    _usualEffects.DrawAll();
    device.PopMatrix();
}

void CompressorControl::DrawUpgraded() {
    RenderDevice& device = Render::device;
    device.PushMatrix();
    // The upgraded set is placed at _upgradedPosition alone, while DrawUsual goes by the control's
    // absolute position.
    Translate(_upgradedPosition);
    comfort::DrawAt(_upgradedTexture, Point(0, 0));
    _upgradedEffects.DrawAll();
    device.PopMatrix();
}

void CompressorControl::Draw() {
    if (!_isBought) return;
    if (comfort::IsFlaring(_buyFlare)) {
        const float p = _buyFlare->GetProgress();
        // The alpha ramps with the flare's progress up to its middle and then stays full: p 0.25
        // gives 0.5, and p 0.5 or more gives 1.
        DrawWithAlpha(p < 0.5f ? 2.0f * p : 1.0f, &CompressorControl::DrawUsual, *this);
    } else if (comfort::IsFlaring(_upgradeFlare)) {
        const float p = _upgradeFlare->GetProgress();
        // While the upgrade flares, the usual set stays at full alpha under the upgraded set,
        // which fades in the same way.
        DrawUsual();
        DrawWithAlpha(p < 0.5f ? 2.0f * p : 1.0f, &CompressorControl::DrawUpgraded, *this);
    } else {
        DrawUsual();
        if (_upgrade != 0) DrawUpgraded();
    }
}

// Thermoregulator.

namespace {

// Pictures by the ids of the attributes, at the points of the attribute pairs, all moved by the
// offset; the first picture lies at the offset itself.
std::vector<ComfortPicture> ReadPictures(const ObjectWeakPointer<XmlElement>& xml,
                                         const std::vector<std::string>& ids,
                                         const std::vector<std::pair<std::string, std::string>>& points,
                                         const Point& offset) {
    std::vector<ComfortPicture> pictures;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        ComfortPicture picture;
        picture.texture = comfort::ReadTexture(xml, ids[i]);
        picture.at = offset;
        // Needs one attribute pair in points for each id after the first, because the picture at
        // index i takes points[i - 1]. For the upgraded set, "arr" lands at the upgraded position
        // plus arrX, arrY.
        if (i > 0) picture.at = offset + comfort::ReadPoint(xml, points[i - 1].first, points[i - 1].second);
        pictures.push_back(picture);
    }
    return pictures;
}

}  // namespace

ThermoregulatorControl::ThermoregulatorControl(const ObjectWeakPointer<Control>& parent,
                                               const ObjectWeakPointer<XmlElement>& xml)
    : BaseComfortControl(parent, xml), _sway(3.0f, 0.0f, comfort::PI / 6.0f, comfort::PI / 2.0f) {
    // DrawSet goes by index: index 1 ("red") is drawn clipped and index 3 ("arr"), present only in
    // the upgraded set, is drawn turned.
    _usual = ReadPictures(xml->GetFirstChildElement("usual"), {"base", "red", "up"},
                          {{"redX", "redY"}, {"upX", "upY"}}, Point(0, 0));
    const Point p = comfort::ReadPoint(xml->GetFirstChildElement("upgradedPosition"), "x", "y");
    _upgraded = ReadPictures(xml->GetFirstChildElement("upgraded"), {"base", "red", "up", "arr"},
                             {{"redX", "redY"}, {"upX", "upY"}, {"arrX", "arrY"}}, p);
    _effectPoint = comfort::ReadPoint(xml->GetFirstChildElement("EffPoint"), "x", "y");
    AfterPlayerChange();
}

ThermoregulatorControl::~ThermoregulatorControl() { AllowDestructor(); }

void ThermoregulatorControl::Buy() {
    BaseComfortControl::Buy();
    _flare.StartBuy(_buyFlareLife);
    comfort::StartEffectAt(_effects, "BuyTermoregulator", FPoint(_effectPoint.x, _effectPoint.y));
}

void ThermoregulatorControl::Upgrade() {
    BaseComfortControl::Upgrade();
    _flare.StartUpgrade(_upgradeFlareLife);
    comfort::StartEffectAt(_effects, "UpgradeTermoregulator", FPoint(_effectPoint.x, _effectPoint.y));
}

void ThermoregulatorControl::Update(float dt) {
    _flare.Update(dt);
    // The sway runs at 0.52 of real time, and its offsetY drives both the clipped and the turned
    // picture.
    _sway.Update(dt * 0.52f);
}

void ThermoregulatorControl::DrawSet(const std::vector<ComfortPicture>& pictures) {
    RenderDevice& device = Render::device;
    device.PushMatrix();
    Translate(GetAbsolutePos());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const ComfortPicture& picture = pictures[i];
        if (i == 1) {
            // The column shows 6 units less at the bottom of the sway, all of it at the top.
            const Rect size = comfort::Size(picture.texture);
            // A column 40 high shows 34 at offsetY -3 and 40 at offsetY 3. An empty texture or a
            // height of 0 or less draws nothing, so no empty clip is pushed.
            const int height = size.height + static_cast<int>(_sway.offsetY) - 3;
            if (size.width > 0 && height > 0) {
                device.PushClipRect(Rect(picture.at.x, picture.at.y, size.width, height), CLIP_ALL);
                comfort::DrawAt(picture.texture, picture.at);
                device.PopClipRect();
            }
        } else if (i == 3) {
            device.PushMatrix();
            // The picture turns about its point shifted by half a unit: offsetY 0 gives 45
            // degrees, and offsetY 3 or -3 gives 90 or 0.
            device.MatrixTranslate(static_cast<float>(picture.at.x) + 0.5f, static_cast<float>(picture.at.y) + 0.5f,
                                   0.0f);
            device.MatrixRotate(Render::Z_AXIS, _sway.offsetY * 15.0f + 45.0f);
            comfort::DrawAt(picture.texture, Point(-1, 0));
            device.PopMatrix();
        } else {
            comfort::DrawAt(picture.texture, picture.at);
        }
    }
    device.PopMatrix();
}

void ThermoregulatorControl::Draw() {
    if (!_isBought) return;
    _flare.Draw(_upgrade != 0, [this] { DrawSet(_usual); }, [this] { DrawSet(_upgraded); });
    // The buy and upgrade effects, started at _effectPoint, are drawn after the flare's sets, over
    // them.
    _effects.DrawAll();
}
