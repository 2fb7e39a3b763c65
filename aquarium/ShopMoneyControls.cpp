/*
 * Shows the player's money and animates its changes. MoneyControl counts the drawn number up from
 * a remembered old value to the stored one, and makes the text glow while it does.
 * MoneyEffectControl spawns rising money texts from "text,x,y" messages and keeps them on the
 * screen. IfMoneyControl rebuilds its single child from the enough or the not-enough template
 * whenever the money changes. MoneyControl keeps the shown amount in local storage under the
 * oldValueStoreTo name, so a gain made while it was gone is counted up the next time it is built.
 */
#include "aquarium/ShopMoneyControls.h"

#include <algorithm>
#include <cmath>

#include "content/FloatingTextEffect.h"
#include "content/ResourceManager.h"
#include "content/TemplateLib.h"
#include "core/Assert.h"
#include "core/Int.h"
#include "core/PermanentStorage.h"
#include "core/XmlElement.h"
#include "match3/StoredValues.h"
#include "shell/RenderDevice.h"
#include "shell/RenderDeviceFonts.h"

namespace {

// A missing resource string gives an empty text, so the prefix and the suffix are optional.
std::string MoneyString(const std::string& name) {
    return ResourceManager::HasString(name) ? ResourceManager::GetString(name) : std::string();
}

}  // namespace

// MoneyControl.

MoneyControl::MoneyControl(const ObjectWeakPointer<Control>& parent, const ObjectWeakPointer<XmlElement>& xml)
    : MouseTransparentControl(parent, xml) {
    const ObjectWeakPointer<XmlElement> options = xml->GetFirstChildElement("options");
    _value = ObjectSmartPointer<Variable<int>>(
        new PermanentVariable<Local, int>(options->GetStringAttribute("variableName")));
    _oldValueName = options->GetStringAttribute("oldValueStoreTo");
    _font = options->GetStringAttribute("font");
    if (options->HasAttribute("prefixResourceName")) {
        // Only this name is accepted because GetText always reads the MoneyPrefix resource, never
        // the configured one.
        Assert(options->GetStringAttribute("prefixResourceName") == "MoneyPrefix");
    }
    const ObjectWeakPointer<XmlElement> counting = xml->GetFirstChildElement("CountingFlare");
    const int value = _value->GetValue();
    // A count-up runs only when a remembered value exists and is lower; for example, old 100 and
    // now 250 starts the display at 100. Otherwise the current value is remembered, and the flare
    // element is marked visited although it goes unused.
    if (PermanentStorage::IsLocalNameDefined(_oldValueName) && value > PermanentStorage::GetLocalInt(_oldValueName)) {
        _timer = ObjectSmartPointer<FlarePosition>(new FlarePosition(counting));
        _timer->_sound = "counter";
        _start = _shown = PermanentStorage::GetLocalInt(_oldValueName);
    } else {
        if (counting != NULL) counting->MarkVisitedTree();
        _start = _shown = value;
        PermanentStorage::SetLocalInt(_oldValueName, value);
    }
}

MoneyControl::~MoneyControl() {
    // Remembers what was on show so the next MoneyControl can count up any later gain; this is
    // skipped once storage is unloaded.
    if (PermanentStorage::IsLoaded()) PermanentStorage::SetLocalInt(_oldValueName, _value->GetValue());
}

void MoneyControl::Update(float dt) {
    const int value = _value->GetValue();
    if (_timer != NULL) {
        _timer->Update(dt);
        if (_timer->_done) {
            _start = value;
            _shown = value;
            PermanentStorage::SetLocalInt(_oldValueName, value);
            _timer = nullptr;
        } else if (_timer->IsFlaring()) {
            // Interpolates from _start to the live value: start 100, value 300 and progress 0.25
            // give 100 + round(50) = 150.
            const double p = _timer->GetProgress();
            _shown = _start + static_cast<int>(std::round(static_cast<double>(value - _start) * p));
        }
    } else if (value != _start) {
        _timer = ObjectSmartPointer<FlarePosition>(new FlarePosition(0.5f, true, 0.0f, 0.0f, 0.0f));
        _shown = _start;
    }
}

int MoneyControl::GetShownNumber() {
    // While a count-up is unfinished the interpolated number is shown, even before it starts
    // flaring.
    if (_timer != NULL && !_timer->_done) return _shown;
    return _value->GetValue();
}

std::string MoneyControl::GetText(int number) {
    return MoneyString("MoneyPrefix") + Int::ToString(number) + MoneyString("MoneySuffix");
}

void MoneyControl::Draw() {
    const std::string text = GetText(GetShownNumber());
    const Point p = GetAbsolutePos();
    Render::fonts.SetFont(_font);
    Render::fonts.DrawString(p.x, p.y, text, 1.0f, 2, false);
    if (IsFlaring()) {
        // The second pass has alpha 4 × (0.25 − q²), which is 0 at progress 0 and 1 and peaks at 1
        // at progress 0.5.
        const float q = _timer->GetProgress() - 0.5f;
        Render::device.SetBlendMode(2);
        Render::device.PushAlpha(4.0f * (0.25f - q * q));
        Render::fonts.DrawString(p.x, p.y, text, 1.0f, 2, false);
        Render::device.PopAlpha();
        Render::device.SetBlendMode(0);
    }
}

// MoneyEffectControl.

namespace {
const char* const TEXT_FONT = "money23";
constexpr float TEXT_RISE = 20.0f;
constexpr float TEXT_SCALE = 1.5f;
}  // namespace

MoneyEffectControl::MoneyEffectControl(const ObjectWeakPointer<Control>& parent,
                                       const ObjectWeakPointer<XmlElement>& xml)
    : MouseTransparentControl(parent, xml), MessageReceiver(xml) {}

MoneyEffectControl::~MoneyEffectControl() { _effects.Clear(); }

void MoneyEffectControl::OnMessage(std::string message) {
    // Expects "text,x,y", for example "+50,400,300"; the text ends at the first comma, so it
    // cannot contain one.
    const std::string::size_type firstCommaPos = message.find(',');
    const std::string::size_type secondCommaPos =
        firstCommaPos == std::string::npos ? std::string::npos : message.find(',', firstCommaPos + 1);
    if (firstCommaPos == std::string::npos || secondCommaPos == std::string::npos) {
        ReportError("A money text without two commas is ignored: " + message);
        return;
    }
    const std::string text = message.substr(0, firstCommaPos);
    const int x = Int::Parse(message.substr(firstCommaPos + 1, secondCommaPos - firstCommaPos - 1));
    const int y = Int::Parse(message.substr(secondCommaPos + 1));
    const FPoint start = KeepOnScreen(text, FPoint(static_cast<float>(x), static_cast<float>(y)));
    _effects.Add(1, ObjectSmartPointer<EffectBase>(new FloatingTextEffect(start._x, start._y, text, TEXT_RISE, 1.0f,
                                                                          TEXT_SCALE, TEXT_FONT, 1.5f)));
}

FPoint MoneyEffectControl::KeepOnScreen(const std::string& text, FPoint start) {
    // Without the font the text size cannot be measured, so the point is returned as given.
    if (!Render::fonts.DoesFontExist(TEXT_FONT)) return start;
    // The text at its largest: centred on x, from y up, and TEXT_RISE higher at its end.
    const float halfWidth = static_cast<float>(Render::fonts.GetStringWidth(text, TEXT_FONT)) * TEXT_SCALE / 2.0f;
    const float height = static_cast<float>(Render::fonts.GetFontHeight(TEXT_FONT)) * TEXT_SCALE;
    const float width = static_cast<float>(Render::device.GetLogicalWidth());
    const float top = static_cast<float>(Render::device.GetLogicalHeight());
    // Example: on an 800-wide screen a 40-pixel string gives halfWidth 30, so x 790 becomes 770.
    // On a 600-high screen with a 20-pixel font (30 once scaled), y is kept between 0 and 550.
    start._x = std::max(halfWidth, std::min(start._x, width - halfWidth));
    start._y = std::max(0.0f, std::min(start._y, top - TEXT_RISE - height));
    return start;
}

void MoneyEffectControl::Update(float dt) { _effects.Update(dt); }

void MoneyEffectControl::Draw() { _effects.Draw(1); }

// IfMoneyControl.

IfMoneyControl::IfMoneyControl(const ObjectWeakPointer<Control>& parent, const ObjectWeakPointer<XmlElement>& xml)
    : SingleChildControl(parent, xml) {
    _cost = xml->GetIntAttribute("cost");
    _enoughTemplate = xml->GetFirstChildElement("enough")->GetStringAttribute("templateName");
    _notEnoughTemplate = xml->GetFirstChildElement("notEnough")->GetStringAttribute("templateName");
    _money = ObjectSmartPointer<Variable<int>>(new PermanentVariable<Local, int>(Values::MONEY));
    Rebuild();
}

void IfMoneyControl::Rebuild() {
    // Runs on every money change, not only when the enough side flips, so the child is recreated
    // from its template each time.
    _isShowingEnough = _money->GetValue() >= _cost;
    const ObjectSmartPointer<XmlElement> copy =
        TemplateLib::CopyTemplate(_isShowingEnough ? _enoughTemplate : _notEnoughTemplate);
    // A missing template leaves the current child in place, even though _isShowingEnough already
    // names the new side.
    if (copy == NULL) return;
    TemplateLib::CheckFullyInstantiated(copy);
    CreateChild(copy);
}

void IfMoneyControl::Update(float dt) {
    if (_money->IsChanged()) Rebuild();
    SingleChildControl::Update(dt);
}
