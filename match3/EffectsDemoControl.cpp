/*
 * Replays a fixed timeline of match-3 effects in a loop, with faded labels naming them, for
 * viewing them together. The constructor reads the loop period and an optional seed, then
 * BuildSchedule fills the labels and a time-sorted list of entries, each of which makes effects
 * when run. Update advances the running effects and the clock; at each period's end it clears all
 * effects and restarts the list, then runs every entry whose time has come. Some entries also set
 * the stored bomb values around the boom text. Draw puts the labels under three effect layers.
 */
#include "match3/EffectsDemoControl.h"

#include <algorithm>

#include "content/AnimationService.h"
#include "content/ResourceManager.h"
#include "core/Math.h"
#include "core/PermanentStorage.h"
#include "core/Random.h"
#include "core/XmlElement.h"
#include "match3/StoredValues.h"
#include "match3/effects/BreakingUpEffect.h"
#include "match3/effects/PieceEffects.h"
#include "match3/effects/SplashEffect.h"
#include "match3/effects/StatisticsEffects.h"
#include "shell/RenderDevice.h"
#include "shell/RenderDeviceFonts.h"

namespace {

const char* const LABEL_FONT = "demo";
constexpr float LABEL_ALPHA = 0.7f;

// A fresh animation service for the chip animation of that colour index: 2 gives "chip_anim2".
ObjectSmartPointer<AnimationService> Piece(int colour) {
    return ObjectSmartPointer<AnimationService>(
        new AnimationService(ResourceManager::GetAnimation("chip_anim" + std::to_string(colour))));
}

// Tiles of the 96 x 64 lock atlas, as the field's "lockPieces" option lists them.
const std::vector<Point>& LockPieces() {
    // Built once, on the first call, and shared by every call after it.
    static const std::vector<Point> pieces{{26, 10}, {-6, 10}, {-38, 10}, {26, -22}, {-6, -22}, {-38, -22}};
    return pieces;
}

}  // namespace

// A missing period attribute keeps the member's default. A seed reseeds the shared Random, so the
// same seed gives the same sequence of draws from it. BuildSchedule runs here because its entries
// capture this.
Match3EffectsDemoControl::Match3EffectsDemoControl(const ObjectWeakPointer<Control>& parent,
                                                   const ObjectWeakPointer<XmlElement>& xml)
    : MouseTransparentControl(parent, xml) {
    if (xml != NULL) {
        _period = xml->GetFloatAttributeOrDef("period", _period);
        if (xml->HasAttribute("seed")) Random::Seed(static_cast<std::uint32_t>(xml->GetIntAttribute("seed")));
    }
    BuildSchedule();
}

// Takes ownership of the raw effect. The layer picks which Draw pass shows it.
void Match3EffectsDemoControl::Add(int layer, EffectBase* effect) {
    _effects.Add(layer, ObjectSmartPointer<EffectBase>(effect));
}

void Match3EffectsDemoControl::BuildSchedule() {
    // Fixed positions and names. Nothing links them to the schedule entries.
    _labels = {{140, 400, "CreateBombEffect"}, {340, 400, "ReplacePieceEffect"}, {640, 400, "SplashEffect"},
               {100, 230, "ClearPieceEffect"}, {260, 230, "HidePieceEffect"},     {480, 230, "BreakingUpEffect"},
               {700, 230, "BoomTextEffect"},   {160, 40, "TimerBonusEffect"},    {420, 40, "RotateInEffect"},
               {660, 40, "FlyTextEffect"}};
    // Entries with their start times in seconds into each period, listed by kind; the sort below
    // puts them in time order.
    _schedule = {
        {0.1f, [this] { Add(1, new FlyTextEffect(560, 90, 740, 150, "+150", 0.56f, "boom", 1.4f, 0.3f, false)); }},
        {0.2f, [this] { Add(1, new RotateInEffect(420, 120, "Cup", 2.0f, "boom", 1.2f, 0.5f)); }},
        {0.3f,
         [this] { Add(1, new TimerBonusEffect(110, 100, 210, 140, 0, 500, "$", "", "boom", 1.25f, 0.25f, false)); }},
        {0.5f, [this] { Add(1, new CreateBombEffect(140, 470)); }},
        {0.5f,
         [this] {
             // Set before the boom text is made, and set again by the entry at 0.7.
             Values::BOMB_COUNTER.Set(2);
             Values::MULTIPLE_BOMB.Set(50);
             // Scales the text to about 1.5 × 50 pixels high: a font 25 high gives 3.0. max(1, …)
             // keeps a missing font (height 0) from dividing by zero.
             const float size = 1.5f * 50.0f / static_cast<float>(Math::max(1, Render::fonts.GetFontHeight("boom")));
             Add(2, new BoomTextEffect(700, 290, "boom x", 22.0f, 1.0f, size));
         }},
        {0.45f, [this] { Add(-1, new ReplacePieceEffect(280, 440, 400, 500, Piece(0), ObjectSmartPointer<AnimationService>(), 1.1f, 0.35f)); }},
        {0.45f, [this] { Add(-1, new ReplacePieceEffect(400, 440, 280, 500, ObjectSmartPointer<AnimationService>(), Piece(1), 1.1f, 0.35f)); }},
        {0.9f,
         [this] {
             std::vector<FPoint> points{{560, 470}, {604, 514}, {648, 470}, {604, 426},
                                        {692, 514}, {736, 470}, {692, 426}};
             // Starts empty and is read per point once the SplashEffect exists, so that
             // constructor must fill one time for each of the seven points.
             std::vector<float> times;
             Add(2, new SplashEffect(2.0f, points, times));
             for (std::size_t i = 0; i < points.size(); ++i) {
                 Add(-1, new SplashRemoverEffect(points[i]._x, points[i]._y, Piece(2), times[i]));
             }
         }},
        {0.7f,
         [this] {
             // The two lock breaks differ only in the last argument.
             Add(1, new BreakingUpEffect(430, 300, 700, 700, ResourceManager::GetTextureOrFrame("lock_pieces"), 32,
                                         LockPieces(), Math::PI / 6.0f, false));
             Add(1, new BreakingUpEffect(540, 300, 700, 700, ResourceManager::GetTextureOrFrame("lock_pieces"), 32,
                                         LockPieces(), Math::PI / 6.0f, true));
         }},
        {0.7f, [] {
             // No this: it only changes stored values, so that from 0.7 on they read 3 and 100.
             Values::BOMB_COUNTER.Set(3);
             Values::MULTIPLE_BOMB.Set(100);
         }},
        {0.75f,
         [this] {
             Add(-1, new ClearPieceEffect(130, 300, ResourceManager::GetTextureOrFrame("silver"),
                                          ResourceManager::GetTextureOrFrame("silver_glow"), 0.4f));
             Add(-1, new HidePieceEffect(300, 300, Piece(1), 0.3f));
         }},
        {0.8f,
         [this] {
             Add(-1, new ClearPieceEffect(70, 300, ResourceManager::GetTextureOrFrame("golden"),
                                          ResourceManager::GetTextureOrFrame("golden_glow"), 0.4f));
         }},
        {0.9f, [this] { Add(-1, new HidePieceEffect(230, 300, Piece(0), 0.3f)); }},
    };
    // stable_sort keeps entries with equal times in listed order, so CreateBombEffect still comes
    // before the boom entry at 0.5. It moves the 0.45 entries ahead of them. Update relies on this
    // order to stop at the first entry still to come.
    std::stable_sort(_schedule.begin(), _schedule.end(),
                     [](const Start& a, const Start& b) { return a.time < b.time; });
}

// Effects advance before the clock moves. At a wrap only one period is subtracted, keeping the
// remainder: with period 2.0, a clock of 1.95 plus dt 0.1 becomes 0.05, every effect is cleared
// and the list restarts. The while loop then runs every entry already due, even several in one
// frame.
void Match3EffectsDemoControl::Update(float dt) {
    _effects.Update(dt);
    _clock += dt;
    if (_clock >= _period) {
        _clock -= _period;
        _effects.Clear();
        _next = 0;
    }
    while (_next < _schedule.size() && _schedule[_next].time <= _clock) _schedule[_next++].make();
}

// Labels are drawn first, at 0.7 alpha, so effects cover them. Only layers -1, 1 and 2 are drawn,
// the three that Add is given.
void Match3EffectsDemoControl::Draw() {
    RenderDevice& device = Render::device;
    device.PushAlpha(LABEL_ALPHA);
    Render::fonts.SetFont(LABEL_FONT);
    for (const Label& label : _labels) Render::fonts.DrawString(label.x, label.y, label.text, 1.0f, 2, false);
    device.PopAlpha();
    _effects.Draw(-1);
    _effects.Draw(1);
    _effects.Draw(2);
}
