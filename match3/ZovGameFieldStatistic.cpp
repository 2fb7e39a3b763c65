/*
 * Plays the end-of-level statistics screen: a banner grows in, then the money lines fill in one
 * after another as timed steps on a private message queue. A pause timer runs first, then the
 * appear timer; only after both, and after the "continue" message has filled in the texts, does
 * Update feed the queue and the time and score drains. Each step queues the next one by name
 * through Later, ending with the click-to-continue prompt. While the time drain runs it sends "Set
 * timer" values to GameField so the field's bar empties along with the counter, and the first
 * click after counting ends sends StatButtonOk.
 */
#include "match3/ZovGameFieldStatistic.h"

#include <algorithm>
#include <cmath>

#include "content/ResourceManager.h"
#include "controls/MouseEvents.h"
#include "core/Assert.h"
#include "core/Float.h"
#include "core/Math.h"
#include "core/MessageServer.h"
#include "core/PermanentStorage.h"
#include "core/Rect.h"
#include "core/XmlElement.h"
#include "match3/StoredValues.h"
#include "match3/effects/StatisticsEffects.h"
#include "shell/RenderDevice.h"
#include "shell/RenderDeviceFonts.h"
#include "shell/SoundSystem.h"
#include "shell/StoredValues.h"

namespace {

constexpr int KEY_SPACE = 32;
const char* const MONEY_FONT = "money_middle";
// The field's timer bar runs from y 517 (full) down to y 68 (empty) at x 755.
constexpr float TIMER_X = 755.0f;
constexpr float TIMER_TOP = 517.0f;
constexpr float TIMER_BOTTOM = 68.0f;
// The top minus the bottom (517 - 68 = 449); the bar's y for a fraction f of time left is
// TIMER_TOP - TIMER_LENGTH * (1 - f).
constexpr float TIMER_LENGTH = 449.0f;
// The cup lines, dropped when the level won no cup; the lines after them close up.
constexpr std::size_t FIRST_CUP_LINE = 7;
constexpr float CUP_LINES_TIME = 0.9f;
// Matches the gap between the two TotalY values (159 - 107 = 52), so the total lands where the
// closed-up lines put it.
constexpr int CUP_LINES_HEIGHT = 52;

// Still in its flare. A one-shot flare that ends exactly at 0 stays "flaring" by its own test
// and is never updated again, so its done flag ends the flare too.
bool Flaring(const ObjectSmartPointer<FlarePosition>& flare) { return flare->IsFlaring() && !flare->_done; }

int TextWidth(const std::string& text, const std::string& font) { return Render::fonts.GetStringWidth(text, font); }

}  // namespace

// The golden-tiles flag is read once here, so PlaceTiles keeps to the count seen when the screen
// was made.
ZovGameFieldStatistic::ZovGameFieldStatistic(const ObjectWeakPointer<Control>& parent,
                                             const ObjectWeakPointer<XmlElement>& xml)
    : MouseTransparentControl(parent, xml),
      MessageReceiver(xml),
      _lines(xml->GetFirstChildElement("delayText")),
      _goldenTilesShown(Values::GOLDEN_COUNT_INT.Get() > 0),
      _moneyPrefix(ResourceManager::GetString("MoneyPrefix")),
      _moneySuffix(ResourceManager::GetString("MoneySuffix")),
      _timeCount(new PermanentVariable<Local, int>(Values::TIME_COUNT_INT)),
      _scoreBonus(new PermanentVariable<Local, int>(Values::LEVEL_SCORE_BONUS_INT)),
      _levelScore(new PermanentVariable<Local, std::string>(Values::LEVEL_SCORE)) {
    // Without a "main" element the banner stays unset and the appear time is 0.
    const ObjectWeakPointer<XmlElement> main = xml->GetFirstChildElement("main");
    Assert(main != NULL);
    float time = 0.0f;
    if (main != NULL) {
        _banner = ResourceManager::GetTextureOrFrame(main->GetStringAttribute("texture"));
        _bannerPosition = Point(main->GetIntAttribute("x"), main->GetIntAttribute("y"));
        _pause = main->GetFloatAttribute("pause");
        _break = main->GetFloatAttribute("break");
        time = main->GetFloatAttribute("time");
        _alphaCurve.Load(main->GetFirstChildElement("alpha"));
        _heightCurve.Load(main->GetFirstChildElement("yCoord"));
        _sizeCurve.Load(main->GetFirstChildElement("size"));
    }
    _appearTime = time;
    _appearTimer = ObjectSmartPointer<FlarePosition>(new FlarePosition(time, true, 0.0f, 0.0f, 0.0f));
    _appearTimer->_sound = "level_complite";
    // The pause timer must finish before the appear timer is stepped and before clicks are
    // accepted.
    _pauseTimer = ObjectSmartPointer<FlarePosition>(new FlarePosition(_pause, true, 0.0f, 0.0f, _break));
    // Queued now but not run until "continue" arrives, because Update leaves the queue alone while
    // _waitingForContinue is set.
    Later("start tiles money", 1.7f);
}

ZovGameFieldStatistic::~ZovGameFieldStatistic() = default;

// Drawing and the frame.

void ZovGameFieldStatistic::Draw() {
    RenderDevice& device = Render::device;
    // The curves are sampled at the appear progress, so the banner's height, scale and alpha all
    // follow the same 0 to 1 run.
    const float p = _appearTimer->GetProgress();
    if (_banner != NULL) {
        const Rect box = _banner->GetRectangle();
        device.PushMatrix();
        device.MatrixTranslate(static_cast<float>(_bannerPosition.x),
                               static_cast<float>(_bannerPosition.y) + _heightCurve.getValueAt(p), 0.0f);
        device.MatrixScaleUniform(_sizeCurve.getValueAt(p));
        // The alpha curve is clamped to 0..1 before it is pushed.
        device.PushAlpha(std::max(0.0f, std::min(1.0f, _alphaCurve.getValueAt(p))));
        _banner->Draw(Point(box.width / -2, box.height / -2));
        device.PopAlpha();
        device.PopMatrix();
    }
    _owner.DrawAll();
    _lines.Draw();
    _effects.Draw(1);
}

void ZovGameFieldStatistic::Update(float dt) {
    _effects.Update(dt);
    _pauseTimer->Update(dt);
    if (_pauseTimer->GetProgress() == 1.0f) _appearTimer->Update(dt);
    // Everything below waits until the texts are filled in and the banner has finished flaring.
    if (_waitingForContinue || Flaring(_appearTimer)) return;
    _messages.Update(dt);
    _lines.Update(dt);
    UpdateTimeDrain(dt);
    UpdateScoreDrain(dt);
}

void ZovGameFieldStatistic::UpdateTimeDrain(float dt) {
    if (_timeDrainTimer == NULL) return;
    _timeDrainTimer->Update(dt);
    // The time count is a percentage: v 50 means half the bar, so v * 0.01 is the fraction of the
    // bar.
    const float v = static_cast<float>(_timeCount->GetValue());
    const bool flaring = Flaring(_timeDrainTimer);
    if (flaring) {
        const float p = _timeDrainTimer->GetProgress();
        if (!_timeTrail && !_timeTrailStarted) {
            _timeTrailStarted = true;
            _timeTrail = _owner.StartEffect("EffectWay");
            if (_timeTrail) {
                _timeTrail->x = TIMER_X;
                // The trail starts at the bar's current level: v 50 gives 517 - 449 * 0.5 = 292.5.
                _timeTrail->y = TIMER_TOP - TIMER_LENGTH * (1.0f - v * 0.01f);
                _timeTrail->Reset();
            }
        } else if (_timeTrail) {
            _timeTrail->x = TIMER_X;
            _timeTrail->y = TIMER_TOP - TIMER_LENGTH * (1.0f - v * (1.0f - p) * 0.01f);
        }
        // As progress p runs from 0 to 1 the sent fraction falls from v * 0.01 to 0; GameField's
        // "Set timer " command passes it to its timer's SetProgress.
        SendMessage("GameField", "Set timer " + Float::ToString(v * (1.0f - p) * 0.01f));
    } else if (_timeDrainTimer->_done) {
        // The drain ends on an empty timer even when the last frame stepped over the flare's end.
        SendMessage("GameField", "Set timer " + Float::ToString(0.0f));
        // Dropping the timer ends the drain: the next call returns at once.
        _timeDrainTimer = ObjectSmartPointer<FlarePosition>();
        if (_timeTrail) _timeTrail.Finish();
        _timeTrail = EffectHandle();
    }
}

void ZovGameFieldStatistic::UpdateScoreDrain(float dt) {
    if (_scoreDrainTimer == NULL) return;
    _scoreDrainTimer->Update(dt);
    if (Flaring(_scoreDrainTimer)) {
        // The score shown falls from the full bonus to 0 as the drain progresses: a bonus of 1000
        // at progress 0.25 shows 750.
        const float left = static_cast<float>(_scoreBonus->GetValue()) * (1.0f - _scoreDrainTimer->GetProgress());
        _levelScore->SetValue(std::to_string(Math::round(left)));
    } else if (_scoreDrainTimer->_done) {
        _scoreDrainTimer = ObjectSmartPointer<FlarePosition>();
        // An empty string ends the drain on a blank score instead of a 0.
        _levelScore->SetValue("");
    }
}

// Input.

void ZovGameFieldStatistic::OnMouseDown(ObjectWeakPointer<MouseDownEvent> /*event*/) {
    // Clicks do nothing during the opening pause and before the texts are filled in.
    if (_pauseTimer->GetProgress() != 1.0f || _waitingForContinue) return;
    if (_counting) {
        _silent = true;
        // Counting is skipped ahead by stepping whole seconds with sounds and effects muted; the
        // steps run the queue, so the next scheduled steps fire too.
        for (int i = 0; i < FAST_FORWARD_STEPS; ++i) Update(1.0f);
        _silent = false;
    } else if (!_okSent) {
        // Once: a second click while the screen fades out would close it twice.
        _okSent = true;
        // GameField answers StatButtonOk by hiding the statistics dialog and exiting; "post:"
        // hands it on to be delivered later, not at once.
        SendMessage("post:GameField", "StatButtonOk");
    }
}

void ZovGameFieldStatistic::OnMouseMove(ObjectWeakPointer<MouseMoveEvent> event) {
    // Only key presses come through here, and only an unhandled space in developer mode acts.
    if (!event.InstanceOf<KeyDownEvent>()) return;
    const ObjectWeakPointer<KeyDownEvent> key = event.Cast<KeyDownEvent>();
    if (key->IsKeyHandled() || key->GetKey() != KEY_SPACE) return;
    if (!Values::DEV.GetOrDef()) return;
    _counting = true;
    _okSent = false;
    _timeTrailStarted = false;
    // Starts the money sequence over from its first step, with the effects, line timers and click
    // prompt reset.
    Later("start tiles money", 1.7f);
    _effects.Clear();
    _lines._elapsed = 0.0f;
    SendMessage("OverStatistic", "clear children list");
    for (DelayText& line : _lines._lines) line._elapsed = 0.0f;
}

// The sequence.

void ZovGameFieldStatistic::Later(const std::string& step, float seconds) {
    _messages.Add(GetReceiverName(), step, seconds);
}

void ZovGameFieldStatistic::OnMessage(std::string message) {
    if (message == "continue") {
        _waitingForContinue = false;
        PlaceCups();
        // Read before StartTilesMoney clears the stored value, so the fly text still has it.
        _tilesMoneyText = Values::TILES_LEVEL_MONEY.Get();
        Hide(Replace("%ScoreLevelMoney%", Money(ScoreMoney())));
        Hide(Replace("%TilesLevelMoney%", _tilesMoneyText));
        Hide(Replace("%TimeLevelMoney%", Money(TimeMoney())));
        const int total = Replace("%LevelMoney%", Money(Values::LEVEL_MONEY.Get()));
        // The total line's text is kept for the rotate-in effect and the line itself is hidden;
        // Replace returns a negative index when the placeholder is not found, and then nothing is
        // kept.
        if (total >= 0) _totalText = _lines._lines[static_cast<std::size_t>(total)]._text;
        Hide(total);
        PlaceTiles();
    } else if (message == "start tiles money") {
        StartTilesMoney();
    } else if (message == "start score money") {
        StartScoreMoney();
    } else if (message == "continue score money") {
        ContinueScoreMoney();
    } else if (message == "start timer money") {
        StartTimerMoney();
    } else if (message == "continue timer money") {
        ContinueTimerMoney();
    } else if (message == "start level money") {
        StartLevelMoney();
    } else if (message == "start total effect") {
        StartTotalEffect();
    } else if (message == "first click") {
        FirstClick();
    } else {
        MessageReceiver::OnMessage(message);
    }
}

int ZovGameFieldStatistic::Replace(const std::string& placeholder, const std::string& replacement) {
    return _lines.Replace(placeholder, replacement);
}

void ZovGameFieldStatistic::Hide(int line) {
    // A negative index (placeholder not found) is ignored.
    if (line >= 0) _lines._lines[static_cast<std::size_t>(line)]._isVisible = false;
}

int ZovGameFieldStatistic::Width(int line, const std::string& text) const {
    return TextWidth(text, _lines._lines[static_cast<std::size_t>(line)]._font);
}

void ZovGameFieldStatistic::AddPicture(int line, const std::string& textureId, int offset, const std::string& t,
                                       bool cup) {
    DelayText& l = _lines._lines[static_cast<std::size_t>(line)];
    const UsingPointer<Texture> picture = ResourceManager::GetTextureOrFrame(textureId);
    if (picture == NULL) return;
    const Rect box = picture->GetRectangle();
    // The picture goes left of the count text: a cup overlaps the text by three eighths of its
    // width, other pictures sit fully to its left.
    const int x = cup ? l._position.x + offset - Width(line, t) - 5 * box.width / 8
                      : l._position.x + offset - (Width(line, t) + box.width);
    l._pictures.push_back(DelayText::Picture{picture, Point(x, l._position.y + box.height / -2)});
}

void ZovGameFieldStatistic::PlaceCups() {
    int gold = 0;
    int silver = 0;
    int bronze = 0;
    // The counts are cumulative: gold counts Gold cups, silver counts Gold or Silver, bronze
    // counts any cup; cups Gold, Silver and none give 1, 2, 2.
    for (int k = 1; k <= 3; ++k) {
        // A player who never won a cup has no cup values: no cup.
        const std::string cup = Values::CUP.For(std::to_string(k)).GetOrDef();
        if (cup == "Gold") ++gold;
        if (cup == "Gold" || cup == "Silver") ++silver;
        if (cup == "Gold" || cup == "Silver" || cup == "Bronze") ++bronze;
    }
    // From the right: each kind's count and picture, and room before the next kind's count.
    int o = 0;
    PlaceCount("%gold%", gold, "", "statistics_gold_cup", "%silver%", "   ", true, o);
    PlaceCount("%silver%", silver, "", "statistics_silver_cup", "%bronze%", "   ", true, o);
    PlaceCount("%bronze%", bronze, "  ", "statistics_bronze_cup", "", "", true, o);
    _cupsShown = bronze >= 1;
    if (bronze >= 1) {
        Replace("%CupLevelMoney%", Money(Values::CUP_BONUS_INT.Get()));
        return;
    }
    // No cup: the two cup lines go (only those that exist) and the later lines close up.
    std::vector<DelayText>& lines = _lines._lines;
    // The lines before the cup lines are left as they are; the cup lines and those after exist
    // only when the list is long enough.
    if (lines.size() <= FIRST_CUP_LINE) return;
    const std::size_t last = std::min(lines.size(), FIRST_CUP_LINE + 2);
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(FIRST_CUP_LINE),
                lines.begin() + static_cast<std::ptrdiff_t>(last));
    for (std::size_t i = FIRST_CUP_LINE; i < lines.size(); ++i) {
        // Later lines appear 0.9 s sooner and move by the removed height.
        lines[i]._startTime -= CUP_LINES_TIME;
        lines[i]._position.y += CUP_LINES_HEIGHT;
    }
}

void ZovGameFieldStatistic::PlaceTiles() {
    int o = 0;
    if (_goldenTilesShown) {
        PlaceCount("%goldenTiles%", Values::GOLDEN_COUNT_INT.Get(), "", "golden_middle",
                   "%silverTiles%", "      ", false, o);
    } else {
        Replace("%goldenTiles%", "");
    }
    // The silver count stands even when it is 0.
    PlaceCount("%silverTiles%", Values::SILVER_COUNT_INT.Get(), "", "silver_middle", "", "", false, o);
}

void ZovGameFieldStatistic::PlaceCount(const std::string& placeholder, int count, const std::string& before,
                                       const std::string& textureId, const std::string& next, const std::string& gap,
                                       bool cup, int& o) {
    // A cup kind with no cups gives an empty text and no picture; tile counts always show.
    if (count < 1 && cup) {
        Replace(placeholder, "");
        return;
    }
    const std::string t = "x" + std::to_string(count);
    const int line = Replace(placeholder, before + t);
    if (line >= 0) {
        // The first placed count on a line starts one " :" width left of the line's position; each
        // later count moves further left by its gap and text.
        if (o == 0) o = -Width(line, " :");
        AddPicture(line, textureId, o, t, cup);
        o -= Width(line, gap + t);
    }
    // The gap is written in front of the next placeholder, so the next count's text starts after
    // that space.
    if (!next.empty()) Replace(next, next + gap);
}

std::string ZovGameFieldStatistic::Money(int value) const { return _moneyPrefix + std::to_string(value) + _moneySuffix; }

int ZovGameFieldStatistic::ScoreMoney() const {
    // The product is rounded up: a bonus of 1234 with a multiplier 0.1 gives 123.4, so 124.
    return Math::round(std::ceil(static_cast<float>(Values::LEVEL_SCORE_BONUS_INT.Get()) *
                                 Values::LEVEL_SCORE_BONUS_MUL.Get()));
}

int ZovGameFieldStatistic::TimeMoney() const {
    return Math::round(std::ceil(static_cast<float>(Values::TIME_COUNT_INT.Get()) *
                                 Values::TIME_COUNT_MUL.Get()));
}

// Without cups the lines closed up by 52, so the total is lower by the same amount.
float ZovGameFieldStatistic::TotalY() const { return _cupsShown ? 107.0f : 159.0f; }

void ZovGameFieldStatistic::AddFlyText(float x0, float y0, float x1, float y1, const std::string& text, float scale,
                                       float delay) {
    _effects.Add(1, ObjectSmartPointer<EffectBase>(
                        new FlyTextEffect(x0, y0, x1, y1, text, scale, MONEY_FONT, 1.3f, delay, _silent)));
}

void ZovGameFieldStatistic::AddCounter(float x0, float y0, float x1, float y1, int from, int to, float duration,
                                       float delay) {
    _effects.Add(1, ObjectSmartPointer<EffectBase>(new TimerBonusEffect(
                        x0, y0, x1, y1, from, to, _moneyPrefix, _moneySuffix, MONEY_FONT, duration, delay, _silent)));
}

void ZovGameFieldStatistic::StartTilesMoney() {
    const int w = TextWidth("  " + _tilesMoneyText, MONEY_FONT);
    AddFlyText(418.0f, 589.0f, static_cast<float>(400 + w / 2), 367.0f, _tilesMoneyText, 0.56f, 0.5f);
    Values::TILES_LEVEL_MONEY.Set("");
    Later("start score money", 1.3f);
}

void ZovGameFieldStatistic::StartScoreMoney() {
    // The drain time is the bonus over SCORE_DIVISOR, held between 0.1 and 2 seconds.
    const float d = std::max(std::min(static_cast<float>(_scoreBonus->GetValue()) / SCORE_DIVISOR, 2.0f), 0.1f);
    AddCounter(252.0f, 563.0f, 252.0f, 563.0f, 0, ScoreMoney(), d + 0.25f, 0.25f);
    _scoreDrainTimer = ObjectSmartPointer<FlarePosition>(new FlarePosition(d, true, 0.0f, 0.0f, 0.25f));
    // The next step comes when the counter ends: its delay 0.25 plus its run d.
    Later("continue score money", d + 0.25f);
}

void ZovGameFieldStatistic::ContinueScoreMoney() {
    const std::string text = Money(ScoreMoney());
    const int w = TextWidth("  " + text, MONEY_FONT);
    AddFlyText(252.0f, 563.0f, static_cast<float>(400 + w / 2), 315.0f, text, 0.75f, 0.3f);
    Later("start timer money", 1.3f);
}

void ZovGameFieldStatistic::StartTimerMoney() {
    const float v = static_cast<float>(_timeCount->GetValue());
    // The drain lasts longer the more time is left, but no less than 0.1 s.
    const float d = std::max(0.1f, v / TIME_DIVISOR * 0.01f);
    // The counter rides from the bar's current level down to its empty end while counting up from
    // 1 to the time money.
    AddCounter(TIMER_X, TIMER_TOP - TIMER_LENGTH * (1.0f - v * 0.01f), TIMER_X, TIMER_BOTTOM, 1, TimeMoney(),
               d + 0.3f, 0.3f);
    _timeDrainTimer = ObjectSmartPointer<FlarePosition>(new FlarePosition(d, true, 0.0f, 0.0f, 0.3f));
    Later("continue timer money", d + 0.3f);
}

void ZovGameFieldStatistic::ContinueTimerMoney() {
    const std::string text = Money(TimeMoney());
    const int w = TextWidth("  " + text, MONEY_FONT);
    AddFlyText(TIMER_X, TIMER_BOTTOM, static_cast<float>(400 + w / 2), 263.0f, text, 0.75f, 0.3f);
    Later("start level money", 1.3f);
}

void ZovGameFieldStatistic::StartLevelMoney() {
    _effects.Add(1, ObjectSmartPointer<EffectBase>(new RotateInEffect(400.0f, TotalY(), _totalText, 2.5f, "money_big",
                                                                       0.7f, 0.4f)));
    if (!_silent) Sound::soundSystem.PlaySample("total_money");
    Later("start total effect", 0.7f);
}

void ZovGameFieldStatistic::StartTotalEffect() {
    if (!_silent) {
        EffectHandle bubbles = _owner.StartEffect("BubblesColumn");
        if (bubbles) {
            bubbles->x = 400.0f;
            bubbles->y = TotalY();
            bubbles->Reset();
        }
    }
    Later("first click", 0.5f);
}

void ZovGameFieldStatistic::FirstClick() {
    _counting = false;
    // The click prompt shows only after _counting is off, so from here a click sends StatButtonOk
    // instead of skipping ahead.
    SendMessage("OverStatistic", "template ClickToContinueTemplate");
    SendMessage("OverStatistic", "create top instance");
}
