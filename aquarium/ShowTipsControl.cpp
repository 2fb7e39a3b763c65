/*
 * Decides at construction whether a tip is due on the shop screen and which one, then shows it
 * once after a pause. A special tip takes precedence; these are triggered by low indicators or by
 * one-off events, and each is recorded in stored values. Otherwise the next entry after
 * Values::CURRENT_TIP in the Order element of the messages file is used. Update counts down the
 * pause, opens a TipPanel and stores the current tip. "Pause" and "Continue" messages freeze and
 * resume the countdown.
 */
#include "aquarium/ShowTipsControl.h"

#include <cmath>
#include <sstream>

#include "aquarium/SpecialMessageSettings.h"
#include "aquarium/StoredValues.h"
#include "content/TemplateLib.h"
#include "controls/StoredValues.h"
#include "core/Assert.h"
#include "core/MessageServer.h"
#include "core/PermanentStorage.h"
#include "core/XmlElement.h"
#include "core/XmlRead.h"
#include "match3/StoredValues.h"
#include "shell/SoundSystem.h"
#include "shell/StoredValues.h"
#include "widgets/StoredValues.h"
#include "widgets/TextCuter.h"

namespace {
const char* const TIP_FONT = "white_text_14";

bool IsLocalDefinedTrue(const std::string& name) {
    return PermanentStorage::IsLocalNameDefined(name) && PermanentStorage::GetLocalBool(name);
}

// The player holds one of the comma-separated counts ("1 Weed, 2 Sea fan": a tank's number and a
// kind), whichever tank is on show.
bool OwnsAny(const std::string& counts) {
    std::istringstream list(counts);
    for (std::string name; std::getline(list, name, ',');) {
        // Blank items are skipped and surrounding spaces are trimmed, so " 1 Weed" is looked up as
        // "1 Weed".
        const auto first = name.find_first_not_of(' ');
        if (first == std::string::npos) continue;
        name = name.substr(first, name.find_last_not_of(' ') + 1 - first);
        if (Values::AMOUNT.For(name).GetOrDef() > 0) return true;
    }
    return false;
}

std::string LocalStringOrEmpty(const std::string& name) {
    return PermanentStorage::IsLocalNameDefined(name) ? PermanentStorage::GetLocalString(name) : std::string();
}

// Seconds truncated towards zero, kept inside the int range.
int Truncated(float seconds) {
    // The negated test also sends NaN to 0.
    if (!(seconds > -2.0e9f && seconds < 2.0e9f)) return 0;
    return static_cast<int>(seconds);
}
}  // namespace

ShowTipsControl::ShowTipsControl(const ObjectWeakPointer<Control>& parent, const ObjectWeakPointer<XmlElement>& xml)
    : MouseTransparentControl(parent, xml), MessageReceiver(xml) {
    _currentTip = Values::CURRENT_TIP.GetOrDef();
    _messagesFile = xml->GetFirstChildElement("messagesFile")->GetStringAttribute("name");
    const ObjectWeakPointer<XmlElement> options = xml->GetFirstChildElement("options");
    _showTipsName = options->GetStringAttribute("varShowTips");
    _showNextName = options->GetStringAttribute("varShowNext");

    // A tip is due only when tips are enabled (on by default), no tutorial is wanted, the level
    // number is above 2 and the show-next flag is set.
    const bool isDue = PermanentStorage::GetLocalBoolOrDef(_showTipsName, true) &&
                       !IsLocalDefinedTrue(Values::WANT_TUTORIAL.Name()) && Values::LEVEL_NUMBER.IsDefined() &&
                       Values::LEVEL_NUMBER.Get() > 2 &&
                       PermanentStorage::GetLocalBoolOrDef(_showNextName, false);
    if (isDue) {
        _pauseBeforeShow = options->GetFloatAttribute("pauseBeforeShow");
        _visibleTime = options->GetFloatAttributeOrDef("visibleTime", 0.0f);
        _x = options->GetIntAttribute("x");
        _y = options->GetIntAttribute("y");
        _textWidth = options->GetIntAttribute("textWidth");
        TipMessages::Tip tip;
        // A special tip does not move the order position; SPECIAL_TIPS is set to "none" once one
        // is used.
        if (ChooseSpecialTip(tip)) {
            TextCuter::CutText(_textWidth, TIP_FONT, tip.text, _lines);
            _arrow = tip.arrow;
            Values::SPECIAL_TIPS.Set("none");
        } else {
            std::string name;
            if (!NextOrderTip(name, tip)) {
                // A zero pause keeps Update from ever showing a tip.
                _pauseBeforeShow = 0.0f;  // the order is used up
            } else if (_pauseBeforeShow != 0.0f) {
                _currentTip = name;
                TextCuter::CutText(_textWidth, TIP_FONT, tip.text, _lines);
                _arrow = tip.arrow;
            }
        }
    }
    xml->MarkVisitedTree();
    // The flag is cleared every time, so it must be set again before the next construction can
    // show a tip.
    PermanentStorage::SetLocalBool(_showNextName, false);
}

// For example, fish 0.2 with beauty 0.6 and comfort 0.5 is below both 0.3 and 0.25, so the result
// is true.
bool ShowTipsControl::IsBelowHalfOfBoth(float x, float a, float b) { return x < 0.5f * a && x < 0.5f * b; }

bool ShowTipsControl::ChooseSpecialTip(TipMessages::Tip& tip) {
    const std::string tank = Values::CURRENT_TANK.GetOrDef();
    const float fish = Values::FISH_INDICATOR.For(tank).Get();
    const float beauty = Values::BEAUTY_INDICATOR.For(tank).Get();
    const float comfort = Values::COMFORT_INDICATOR.For(tank).Get();
    const float now = Values::PLAYER_IN_GAME_TIME.GetOrDef();
    // An unknown spam time starts now, so the first indicator tip waits ten minutes.
    if (!Values::SPAM_TIME.IsDefined()) Values::SPAM_TIME.Set(Truncated(now));
    const int spam = Values::SPAM_TIME.Get();

    std::string key;
    // Indicator tips come at most once per 600 seconds of play. When that window has passed, the
    // timer restarts even if no indicator is low, and the one-off tips are not checked in that
    // call.
    if (now - static_cast<float>(spam) > 600.0f) {
        Values::SPAM_TIME.Set(Truncated(now));
        // The priority is fish, then beauty, then comfort; a meter is picked only if it is under
        // half of each of the other two.
        if (IsBelowHalfOfBoth(fish, beauty, comfort)) {
            key = "fish";
        } else if (IsBelowHalfOfBoth(beauty, comfort, fish)) {
            key = "beauty";
        } else if (IsBelowHalfOfBoth(comfort, fish, beauty)) {
            key = "comfort";
        }
    } else if (LocalStringOrEmpty(Values::CUP.For("1").Name()) == "Bronze" && !Values::TIP_FIRST_CUP.IsDefined()) {
        key = "firstCup";
        Values::TIP_FIRST_CUP.Set(true);
    } else if (Values::FIRST_LIGHTNING.IsDefined() && Values::FIRST_LIGHTNING.Get() == 1) {
        key = "firstLigthning";  // not a stored value: the tip's name
        Values::FIRST_LIGHTNING.Set(2);
    } else if (Values::LEVELS_LOST.IsDefined() && Values::LEVELS_LOST.Get() == 1 &&
               !Values::TIP_FIRST_LOSING.IsDefined()) {
        key = "firstLosing";
        Values::TIP_FIRST_LOSING.Set(true);
    } else if (LocalStringOrEmpty(Values::CUP.For("1").Name()) == "Silver" &&
               LocalStringOrEmpty(Values::CUP.For("2").Name()) == "None" &&
               !Values::TIP_TWO_CUP.IsDefined()) {
        key = "twoCup";
        Values::TIP_TWO_CUP.Set(true);
    }
    if (key.empty()) return false;
    return TipMessages::GetSpecial(_messagesFile, key, tip);
}

bool ShowTipsControl::NextOrderTip(std::string& name, TipMessages::Tip& tip) {
    XmlDocumentRead document(_messagesFile);
    const ObjectWeakPointer<XmlElement> root = document.GetRoot();
    Assert(root != NULL);
    if (root == NULL) return false;
    root->MarkVisitedTree();
    const ObjectWeakPointer<XmlElement> order = root->GetFirstChildElement("Order");
    Assert(order != NULL);
    if (order == NULL) return false;
    ObjectWeakPointer<XmlElement> next = order->GetFirstChildElement();
    // With no current tip the order starts at its first element; otherwise it takes the element
    // after the current one.
    if (!_currentTip.empty()) {
        const ObjectWeakPointer<XmlElement> current = order->GetFirstChildElement(_currentTip);
        if (current == NULL) {
            ReportError("The current tip \"" + _currentTip + "\" is not in " + _messagesFile);
            return false;
        }
        next = current->GetNextElement();
    }
    if (next == NULL) return false;
    // A failed ownsAny gate returns false without advancing, so the same entry is tried again at
    // the next showing.
    if (next->HasAttribute("ownsAny") && !OwnsAny(next->GetStringAttribute("ownsAny"))) return false;
    name = next->GetName();
    tip = TipMessages::Read(next);
    return true;
}

void ShowTipsControl::Update(float dt) {
    // The countdown runs only once: after it falls below zero, this guard stops every later call.
    if (_isPaused || !(_pauseBeforeShow > 0.0f)) return;
    _pauseBeforeShow -= dt;
    if (_pauseBeforeShow >= 0.0f) return;

    TipPanel panel;
    panel.templateName = "ShopTipsTemplate";
    panel.receiver = "ShopTipsScreen";
    panel.parentText = "ShopTipsScreen";
    panel.lines = _lines;
    panel.arrow = _arrow;
    panel.isTip = true;
    panel.x = _x;
    panel.y = _y;
    panel.visibleTime = _visibleTime;
    // The "show" message and the sound follow only a panel that actually opened, but the current
    // tip is stored either way.
    if (panel.Show()) {
        SendMessage("ShopTips", "show");
        Sound::soundSystem.PlaySample("tip_show");
    }
    for (const char* name : {"nemb-template", "nemb-template-text"}) {
        if (TemplateLib::HasTemplate(name)) TemplateLib::RemoveTemplate(name);
    }
    Values::CURRENT_TIP.Set(_currentTip);
}

void ShowTipsControl::OnMessage(std::string message) {
    // Only exact matches count; anything else goes to the base receiver.
    if (message == "Pause") {
        _isPaused = true;
    } else if (message == "Continue") {
        _isPaused = false;
    } else {
        MessageReceiver::OnMessage(message);
    }
}
