/*
 * Shows a float from 0 to 1, read from a stored variable or from a frozen value, as a bar filled
 * from the left inside the transparent window of a frame picture. The constructor reads pictures
 * and timings from XML and measures that window. Update turns seconds into flash periods for
 * Advance, whose state machine (idle, change sweep, settle flash, hint) Draw reads to pick a
 * static column and a flash column. DrawBar layers background, filling, hint band, flash, shadow
 * and mask, frame and vertical line, each clipped between columns. OnMessage sets or clears the
 * hint and the frozen value that Advance and GetValue consult.
 */
#include "widgets/ProgressBarControl.h"

#include <algorithm>
#include <cmath>

#include "core/ContentValues.h"
#include "controls/PictureTexture.h"
#include "core/Assert.h"
#include "core/Float.h"
#include "core/Math.h"
#include "core/PermanentVariable.h"
#include "core/String.h"
#include "core/XmlElement.h"
#include "shell/RenderDevice.h"

namespace {

// Far more state changes than one update can need (a change takes three); only a broken value
// (not a number) could keep the walk going.
const int MAX_STEPS_PER_UPDATE = 64;

// A NaN ends at 0: std::max(0.0f, NaN) returns 0 because the comparison is false.
float ToUnit(float value) { return std::min(1.0f, std::max(0.0f, value)); }

}  // namespace

ProgressBarControl::ProgressBarControl(const ObjectWeakPointer<Control>& parent,
                                       const ObjectWeakPointer<XmlElement>& xml)
    : MouseTransparentControl(parent, xml), MessageReceiver(xml) {
    const ObjectWeakPointer<XmlElement> textures = GetNeededChild(xml, "textures");
    if (textures != NULL) {
        _backgroundTexture = GetPictureTexture(textures->GetStringAttribute("backgroundId"));
        _fillingTexture = GetPictureTexture(textures->GetStringAttribute("fillingId"));
        _shadowTexture = GetPictureTexture(textures->GetStringAttribute("shadowId"));
        _maskTexture = GetPictureTexture(textures->GetStringAttribute("maskId"));
        _frameTexture = GetPictureTexture(textures->GetStringAttribute("frameId"));
    }
    const ObjectWeakPointer<XmlElement> variable = GetNeededChild(xml, "variable");
    if (variable != NULL) {
        const std::string name = variable->GetStringAttribute("name");
        if (variable->HasAttribute("defaultValue")) {
            const float defaultValue = CHECKED_FLOAT(variable->GetFloatAttribute("defaultValue"), 0.0f, 1.0f, 0.0f,
                                                     "0.0f <= defaultValue && defaultValue <= 1.0f");
            _variable = ObjectSmartPointer<Variable<float>>(new PermanentVariableOrDef<Local, float>(name, defaultValue));
        } else {
            _variable = ObjectSmartPointer<Variable<float>>(new PermanentVariable<Local, float>(name));
        }
    }
    const ObjectWeakPointer<XmlElement> flash = GetNeededChild(xml, "flash");
    if (flash != NULL) {
        _flashColor = flash->GetColorAttribute("color");
        _flashPeriod = flash->GetFloatAttribute("period");
        _flashMaxAlpha = flash->GetFloatAttribute("maxAlpha");
    }
    Assert(_flashPeriod > 0.0f);
    if (!(_flashPeriod > 0.0f)) _flashPeriod = 1.0f;  // every timing is divided by it
    // Update and the no-hint delay both divide by this period, so it must be set before the change
    // element is read.
    _flashPeriod = CHECKED_FLOAT(_flashPeriod, 0.001f, MAX_CONTENT_SECONDS, 1.0f, "_flashPeriod <= 3600.0f");
    _flashMaxAlpha =
        CHECKED_FLOAT(_flashMaxAlpha, 0.0f, 1.0f, 1.0f, "0.0f <= _flashMaxAlpha && _flashMaxAlpha <= 1.0f");
    const ObjectWeakPointer<XmlElement> change = GetNeededChild(xml, "change");
    if (change != NULL) {
        // Speed is in bar values per flash period: at 0.5 the hint front crosses half the bar in
        // one flash.
        _changeSpeed = CHECKED_FLOAT(change->GetFloatAttribute("speed"), 0.0f, 1000.0f, 1.0f,
                                     "0.0f <= _changeSpeed && _changeSpeed <= 1000.0f");
        // Stored in flash periods, like every time Advance sees: a 1.5 s delay with a 0.5 s period
        // becomes 3.
        _noHintDelay = CHECKED_FLOAT(change->GetFloatAttribute("noHintDelay"), 0.0f, MAX_CONTENT_SECONDS, 0.0f,
                                     "0.0f <= noHintDelay && noHintDelay <= 3600.0f") /
                       _flashPeriod;
    }
    // verticalLine is optional, so it is read without GetNeededChild; a null xml gives an empty
    // pointer.
    const ObjectWeakPointer<XmlElement> verticalLine =
        xml != NULL ? xml->GetFirstChildElement("verticalLine") : ObjectWeakPointer<XmlElement>();
    if (verticalLine != NULL) {
        _verticalLineTexture = GetPictureTexture(verticalLine->GetStringAttribute("textureId"));
        _verticalLineStartOffset =
            CHECKED_INT(verticalLine->GetIntAttribute("startOffset"), -MAX_CONTENT_SIZE, MAX_CONTENT_SIZE,
                        "-100000 <= _verticalLineStartOffset && _verticalLineStartOffset <= 100000");
        _verticalLineFlashOffset =
            CHECKED_INT(verticalLine->GetIntAttribute("flashOffset"), -MAX_CONTENT_SIZE, MAX_CONTENT_SIZE,
                        "-100000 <= _verticalLineFlashOffset && _verticalLineFlashOffset <= 100000");
    }
    // Starting from the current value keeps the first Advance idle instead of sweeping from 0.
    _shownValue = GetValue();
    if (_backgroundTexture == NULL || _fillingTexture == NULL || _shadowTexture == NULL || _maskTexture == NULL ||
        _frameTexture == NULL) {
        return;  // reported by the texture lookup; the bar is not drawn
    }
    const Rect backgroundRect = _backgroundTexture->GetRectangle();
    const Rect fillingRect = _fillingTexture->GetRectangle();
    const Rect shadowRect = _shadowTexture->GetRectangle();
    const Rect maskRect = _maskTexture->GetRectangle();
    const Rect frameRect = _frameTexture->GetRectangle();
    Assert(backgroundRect.IsEqualToHW(fillingRect));
    Assert(backgroundRect.IsEqualToHW(frameRect));
    Assert(shadowRect.IsEqualToHW(maskRect));
    Assert(backgroundRect.height == maskRect.height);
    // The frame's window: its columns run from the first transparent pixel right of an opaque one
    // to the last transparent pixel left of an opaque one.
    _minTransparentX = frameRect.width;
    // Walks right to left so the last hit, the leftmost qualifying column, wins; x stops at 1
    // because x - 1 is read. With no hit the width stays, and the assertion below reports it.
    for (int x = frameRect.width - 1; x >= 1; --x) {
        for (int y = 0; y < frameRect.height; ++y) {
            if (_frameTexture->IsPointTransparent(Point(x, y)) && _frameTexture->IsPointOpaque(Point(x - 1, y))) {
                _minTransparentX = x;
            }
        }
    }
    Assert(_minTransparentX < frameRect.width, "min-transparent-x-below-frame-rect-width");
    _maxTransparentX = -1;
    // Walks left to right so the rightmost qualifying column wins; x stops at width - 2 because x
    // + 1 is read.
    for (int x = 0; x <= frameRect.width - 2; ++x) {
        for (int y = 0; y < frameRect.height; ++y) {
            if (_frameTexture->IsPointTransparent(Point(x, y)) && _frameTexture->IsPointOpaque(Point(x + 1, y))) {
                _maxTransparentX = x;
            }
        }
    }
    Assert(_maxTransparentX > -1, "max-transparent-x-above-minus-1");
    Assert(_minTransparentX <= _maxTransparentX);
    // Only a measured window lets Draw run; a missing texture returns earlier and leaves this
    // false.
    _isComplete = _minTransparentX <= _maxTransparentX;
}

ProgressBarControl::~ProgressBarControl() = default;

float ProgressBarControl::GetValue() {
    // -1 marks not frozen; OnMessage keeps only frozen values in [0, 1], so the sentinel cannot
    // clash with one.
    if (_freezeValue != -1.0f) return _freezeValue;
    const float value = _variable != NULL ? _variable->GetValue() : 0.0f;
    // A NaN fails both tests here and is shown as 0.
    if (0.0f <= value && value <= 1.0f) return value;
    // A value off the bar (an edited profile, a script) is reported once and shown at the nearer end.
    CHECK_ONCE(false, "0.0f <= value && value <= 1.0f");
    return value > 1.0f ? 1.0f : 0.0f;
}

int ProgressBarControl::ValueToX(float value) const {
    Assert(0.0f <= value && value <= 1.0f);
    // Example: a window from column 10 to 109 has 100 columns; 0.5 maps to 10 + 50 = 60 and 1 to
    // 110. The cast truncates, so any value under 0.01 stays at 10.
    const float columns = static_cast<float>(_maxTransparentX - _minTransparentX + 1);
    return _minTransparentX + static_cast<int>(columns * ToUnit(value));
}

void ProgressBarControl::OnMessage(std::string message) {
    static const std::string HINT_VALUE = "hint value ";
    static const std::string FREEZE = "freeze ";
    if (StartsWith(message, HINT_VALUE)) {
        const float previous = _newHintValue;
        // "hint value 0.7" parses the text after the prefix; a NaN also fails the range test below
        // and is refused.
        _newHintValue = Float::Parse(message.substr(HINT_VALUE.length()));
        Assert(0.0f <= _newHintValue && _newHintValue <= 1.0f, "0-0-upto-new-hint-value-and-new-hint");
        // A hint off the bar is refused: the previous one stays.
        if (!(0.0f <= _newHintValue && _newHintValue <= 1.0f)) {
            _newHintValue = previous;
            return;
        }
        // While frozen, the variable is not what the bar shows, so the hint is checked against it
        // only when unfrozen; a hint below the value is reported but kept.
        if (_freezeValue == -1.0f && _variable != NULL) {
            const float variableValue = _variable->GetValue();
            Assert(_newHintValue >= variableValue, "new-hint-value-from-variable-value");
        }
    } else if (message == "no hint") {
        // Also restarts the clock that Advance compares with _noHintDelay before the band
        // retracts.
        _newHintValue = -1.0f;
        _noHintTime = 0.0f;
    } else if (StartsWith(message, FREEZE)) {
        Assert(_freezeValue == -1, "freeze-value-is-minus-1");
        const float previous = _freezeValue;
        _freezeValue = Float::Parse(message.substr(FREEZE.length()));
        Assert(0.0f <= _freezeValue && _freezeValue <= 1.0f, "0-0-upto-freeze-value-and-freeze-value");
        // A frozen value off the bar is refused.
        if (!(0.0f <= _freezeValue && _freezeValue <= 1.0f)) _freezeValue = previous;
    } else if (message == "unfreeze") {
        Assert(_freezeValue >= 0.0f, "freeze-value-from-0-0");
        _freezeValue = -1.0f;
    } else {
        MessageReceiver::OnMessage(message);
    }
}

void ProgressBarControl::Update(float dt) {
    Assert(dt > 0.0f);
    // Example: a 0.1 s frame with a 0.5 s period advances 0.2 periods.
    Advance(dt / _flashPeriod);
}

void ProgressBarControl::Advance(float dt) {
    Assert(dt >= 0.0f);
    // Each continue re-runs the switch with the leftover time, so one update can end a sweep and
    // start the settle flash.
    for (int step = 0; step < MAX_STEPS_PER_UPDATE; ++step) {
        const float value = GetValue();
        switch (_state) {
            case IDLE:
                // IDLE spends no time: a change only picks the next state and loops with the whole
                // dt. A change too small to move the fill by a column skips the sweep and only
                // flashes.
                if (value != _shownValue) {
                    _time = 0.0f;
                    if (ValueToX(value) == ValueToX(_shownValue)) {
                        _state = SETTLE_FLASH;
                    } else {
                        _state = CHANGE_SWEEP;
                        _previousValue = _shownValue;
                    }
                    _shownValue = value;
                    continue;
                }
                // Hints are ignored while frozen.
                if (HasHint() && _freezeValue == -1.0f) {
                    const float variableValue = value;
                    Assert(_newHintValue >= variableValue, "new-hint-value-from-variable-value");
                    // A hint that does not move the front by a pixel is not shown.
                    if (_newHintValue >= variableValue && ValueToX(_newHintValue) > ValueToX(value)) {
                        _time = 0.0f;
                        _state = HINT;
                        // The band grows from the current value toward the hint at _changeSpeed.
                        _hintFront = value;
                        _hintTarget = _newHintValue;
                        continue;
                    }
                }
                return;
            case CHANGE_SWEEP:
            case SETTLE_FLASH:
                Assert(0.0f <= _time && _time < 1.0f);
                // Example: time 0.9 plus dt 0.3 reaches 1.2; the 0.2 left over is carried on, so a
                // sweep becomes a settle flash at time 0.2, and a settle flash becomes IDLE.
                _time += dt;
                if (_time < 1.0f) return;
                dt = _time - 1.0f;
                _time = 0.0f;
                _state = _state == CHANGE_SWEEP ? SETTLE_FLASH : IDLE;
                continue;
            case HINT: {
                Assert(0.0f <= _time && _time < 1.0f);
                // After the hint is cleared and _noHintTime reaches _noHintDelay, the target falls
                // back to the value; while a hint is live and the value unchanged, the target
                // follows the latest hint.
                if (!HasHint()) {
                    _noHintTime += dt;
                    if (_noHintTime >= _noHintDelay) _hintTarget = value;
                } else if (value == _shownValue) {
                    _hintTarget = _newHintValue;
                }
                // Example: speed 0.5 and dt 0.2 move the front 0.1, never past the target.
                const float move = _changeSpeed * dt;
                if (_hintFront < _hintTarget) {
                    _hintFront = std::min(_hintFront + move, _hintTarget);
                } else if (_hintFront > _hintTarget) {
                    _hintFront = std::max(_hintFront - move, _hintTarget);
                }
                _time += dt;
                // A new value or a fully retracted band is acted on only when a flash period ends
                // here.
                if (_time < 1.0f) return;
                const float excess = _time - 1.0f;
                _time = 0.0f;
                if (value != _shownValue) {
                    // The sweep starts from where the band ended.
                    if (ValueToX(value) == ValueToX(_hintFront)) {
                        _state = SETTLE_FLASH;
                    } else {
                        _state = CHANGE_SWEEP;
                        _previousValue = _hintFront;
                    }
                    _shownValue = value;
                    dt = excess;
                    continue;
                }
                // Otherwise the band stays and flashes again from time 0.
                if (!HasHint() && _hintFront == value) {
                    _state = IDLE;
                    dt = excess;
                    continue;
                }
                return;
            }
            default:
                Assert(false);
                _state = IDLE;
                return;
        }
    }
}

void ProgressBarControl::Draw() {
    if (!_isComplete) return;
    int staticX = 0, flashX = 0;
    float flashTime = 0.0f;
    if (_state != IDLE) Assert(0.0f <= _time && _time <= 1.0f);
    switch (_state) {
        case IDLE:
            // Idle draws the fill alone, with no flash and no band.
            staticX = flashX = ValueToX(_shownValue);
            break;
        case CHANGE_SWEEP:
            // A sweep flashes the whole filled part, from the window start to a front moving
            // linearly from the old value to the new one over the period.
            staticX = ValueToX(0.0f);
            flashX = ValueToX(ToUnit(_previousValue + (_shownValue - _previousValue) * _time));
            flashTime = _time;
            break;
        case SETTLE_FLASH:
            staticX = ValueToX(0.0f);
            flashX = ValueToX(_shownValue);
            flashTime = _time;
            break;
        case HINT:
            // In a hint the filled part stops at the shown value and the band runs on to the hint
            // front.
            staticX = ValueToX(_shownValue);
            flashX = ValueToX(_hintFront);
            flashTime = _time;
            break;
        default:
            Assert(false);
            return;
    }
    DrawBar(staticX, flashX, flashTime, _state == HINT);
}

void ProgressBarControl::DrawBar(int staticX, int flashX, float flashTime, bool isPreview) {
    RenderDevice& device = Render::device;
    const Point p = GetAbsolutePos();
    const Rect back = _backgroundTexture->GetRectangle();
    // left and bottom are the screen corner of the background picture; every column argument is a
    // frame column added to left.
    const int left = p.x + back.x;
    const int bottom = p.y + back.y;
    // A front left of the static column would give a negative band; it is drawn as none.
    flashX = std::max(flashX, staticX);
    const int staticRange = staticX - _minTransparentX;
    const int flashRange = flashX - _minTransparentX;
    Assert(0 <= staticRange && staticRange <= flashRange);
    Assert(0.0f <= flashTime && flashTime <= 1.0f);
    // Clips on the left and right edges only; an empty part draws nothing.
    const auto clip = [&](int x0, int x1) {
        if (x1 <= x0) return false;
        device.PushClipRect(Rect(x0, bottom, x1 - x0, std::max(1, back.height)), CLIP_LEFT_RIGHT);
        return true;
    };
    // A preview is no part of the value: its band shows the filling faintly over the empty bar, so
    // the bar reads what its value is at every moment of the flash.
    const int filledX = isPreview ? staticX : flashX;
    // The background is drawn only right of the fill, so filled columns show the filling alone.
    if (clip(left + filledX, left + back.width)) {
        _backgroundTexture->Draw(p);
        device.PopClipRect();
    }
    // The fill starts one column left of the window so its left edge sits under the frame's opaque
    // border.
    const int fullStart = left + _minTransparentX - 1;
    if (clip(fullStart, left + filledX)) {
        _fillingTexture->Draw(p);
        device.PopClipRect();
    }
    // Only a preview leaves a gap between filledX and flashX; the filling there is drawn at
    // PREVIEW_ALPHA.
    if (filledX < flashX && clip(left + filledX, left + flashX)) {
        device.PushAlpha(PREVIEW_ALPHA);
        _fillingTexture->Draw(p);
        device.PopAlpha();
        device.PopClipRect();
    }
    if (staticX < flashX && clip(left + staticX, left + flashX)) {
        // The flash alpha rises from 0 at time 0 to _flashMaxAlpha at 0.5 and falls back to 0 at
        // 1, so one period joins the next without a jump.
        device.PushAlpha((0.5f - 0.5f * std::cos(2.0f * Math::PI * flashTime)) * _flashMaxAlpha);
        device.PushColor(_flashColor);
        device.SetBlendMode(2);  // additive: source alpha, one
        _fillingTexture->DrawSilhouette(p);
        device.SetBlendMode(0);
        device.PopColor();
        device.PopAlpha();
        device.PopClipRect();
    }
    if (clip(fullStart, left + flashX)) {
        // Shadow and mask are placed with their right edge at the front column and clipped to the
        // filled part, shaping the fill's leading edge.
        const Point edge(left + flashX - _maskTexture->GetRectangle().width, bottom);
        _shadowTexture->Draw(edge);
        _maskTexture->Draw(edge);
        device.PopClipRect();
    }
    // The frame is drawn after the fill layers, over any overhang they leave.
    _frameTexture->Draw(p);
    // The line marks the static column, only when that column is at or past startOffset and the
    // band is at least the line's width plus flashOffset wide.
    if (_verticalLineTexture != NULL && staticX >= _verticalLineStartOffset &&
        flashX >= staticX + _verticalLineTexture->GetRectangle().width + _verticalLineFlashOffset) {
        _verticalLineTexture->Draw(Point(p.x + staticX, p.y));
    }
}
