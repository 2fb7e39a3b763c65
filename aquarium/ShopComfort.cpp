/*
 * Runs one comfort entry of the shop, which is bought once and can then be upgraded once, with its
 * progress kept per player as a stored string under the receiver's own name: "None", "Bought" or
 * "Upgraded". The constructor reads costs, sounds, utility values and receiver names from the XML,
 * loads the stored state into _isBought and _upgrade, and registers the entry with its buy-hint
 * server. A "Buy" or "Upgrade" message goes through Purchase, which checks the stored state and
 * the money, then moves the state on, charges, informs the utility receiver and the hint server,
 * shows the money effect and saves. Replies answer the buy hints' questions about cost, utility,
 * icon and whether the entry is still unbought.
 */
#include "aquarium/ShopComfort.h"

#include "aquarium/ShopBuyHints.h"
#include "aquarium/ShopCommon.h"
#include "controls/MouseEvents.h"
#include "core/Assert.h"
#include "core/Float.h"
#include "core/Int.h"
#include "core/MessageServer.h"
#include "core/XmlElement.h"
#include "match3/StoredValues.h"
#include "shell/StoredValues.h"
#include "shell/WindowInput.h"

BaseComfortControl::BaseComfortControl(const ObjectWeakPointer<Control>& parent, const ObjectWeakPointer<XmlElement>& xml)
    : MouseTransparentControl(parent, xml), MessageReceiver(xml) {
    // _name also keys the stored state and forms the names of the icon, context-help and hint
    // messages sent later.
    _name = GetReceiverName();
    const ObjectWeakPointer<XmlElement> cost = xml->GetFirstChildElement("cost");
    _usualCost = cost->GetIntAttribute("usual");
    _upgradeCost = cost->GetIntAttribute("upgraded");
    const ObjectWeakPointer<XmlElement> sounds = xml->GetFirstChildElement("sounds");
    _buySound = sounds->GetStringAttribute("buy");
    _upgradeSound = sounds->GetStringAttribute("upgrade");
    const ObjectWeakPointer<XmlElement> utility = xml->GetFirstChildElement("utility");
    _buyUtilityValue = utility->GetIntAttribute("buyValue");
    _upgradeUtilityValue = utility->GetIntAttribute("upgradeValue");
    Assert(_buyUtilityValue > 0);
    Assert(_upgradeUtilityValue > 0);
    _receiver = utility->GetStringAttribute("receiver");
    _buyHintServer = utility->GetStringAttribute("buyHintServer");
    _iconTextureId = xml->GetFirstChildElement("icon")->GetStringAttribute("textureId");
    // An empty name means no z-order control is told about a purchase; Buy checks for it.
    _zOrderControl = xml->GetFirstChildElement("zOrderControl")->GetStringAttributeOrDef("name", "");
    const ObjectWeakPointer<XmlElement> harts = xml->GetFirstChildElement("hartsAround");
    _hartsAround = Point(harts->GetIntAttribute("x"), harts->GetIntAttribute("y"));
    _money = ObjectSmartPointer<Variable<int>>(new PermanentVariable<Local, int>(Values::MONEY));
    _dev = ObjectSmartPointer<Variable<bool>>(new PermanentVariableOrDef<Global, bool>(Values::DEV));
    // A player with no stored state starts at "None", so the entry is unbought.
    _state = ObjectSmartPointer<Variable<std::string>>(new PermanentVariableOrDef<Local, std::string>(_name, "None"));
    // Must come after _state is made, since LoadState reads it.
    LoadState();
    SendMessage(_buyHintServer, "register comfort " + _name);
}

BaseComfortControl::~BaseComfortControl() { UnregisterFromBuyHints(_buyHintServer, _name); }

// Turns the stored string into the two flags: "Bought" gives bought with upgrade 0, "Upgraded"
// gives bought with upgrade 1, and anything else must be "None" and is treated as unbought.
void BaseComfortControl::LoadState() {
    const std::string state = _state->GetValue();
    if (state == "Bought") {
        _isBought = true;
        _upgrade = 0;
    } else if (state == "Upgraded") {
        _isBought = true;
        _upgrade = 1;
    } else {
        Assert(state == "None");
        _isBought = false;
        _upgrade = 0;
    }
}

// The stored state belongs to the active player, so the flags are read again after a switch.
void BaseComfortControl::AfterPlayerChange() { LoadState(); }

void BaseComfortControl::OnMouseMove(ObjectWeakPointer<MouseMoveEvent> event) {
    if (!event.InstanceOf<KeyDownEvent>()) return;
    if (event.Cast<KeyDownEvent>()->GetKey() == VK_F5 && _dev->GetValue()) _state->SetValue("None");
}

// Only the state change and its side messages; charging, sounds and saving are left to Purchase.
void BaseComfortControl::Buy() {
    Assert(!_isBought && _state->GetValue() == "None");
    _isBought = true;
    _state->SetValue("Bought");
    if (!_zOrderControl.empty()) {
        // Sends the hartsAround point as "comfort x,y"; for x 3 and y 7 that is "comfort 3,7".
        SendMessage(_zOrderControl, "comfort " + Int::ToString(_hartsAround.x) + "," + Int::ToString(_hartsAround.y));
    }
    SendMessage(_name + " context help", "hide help");
}

void BaseComfortControl::Upgrade() {
    Assert(_isBought && _upgrade == 0 && _state->GetValue() == "Bought");
    _upgrade = 1;
    _state->SetValue("Upgraded");
    SendMessage(_name + " context help", "hide help");
}

void BaseComfortControl::Purchase(int cost, bool isUpgrade, int utility, const std::string& sound) {
    // The stored state decides, so a repeated or late command cannot charge twice.
    const std::string state = _state->GetValue();
    const std::string needed = isUpgrade ? "Bought" : "None";
    if (state != needed) {
        ReportError(std::string(isUpgrade ? "Upgrade" : "Buy") + " of " + _name + " in the state " + state +
                    " is ignored");
        return;
    }
    // Brings the flags in line with the stored state before Buy or Upgrade assert on them.
    LoadState();
    const int money = _money->GetValue();
    // With too little money, state and money stay as they were; only the notice is shown.
    if (cost > money) {
        SendMessage("not enough money", "show");
        return;
    }
    if (isUpgrade) {
        Upgrade();
    } else {
        Buy();
    }
    // Cost is at most money here, so the stored balance does not go negative.
    _money->SetValue(money - cost);
    // One message carries both the utility gained and the sound to play, e.g. "comfort add
    // 20/sound bell".
    SendMessage(_receiver, "comfort add " + Int::ToString(utility) + "/sound " + sound);
    SendMessage(_buyHintServer, "update");
    // The icon's screen position places the money effect, sent as "<money text>,<position>".
    const std::string position = SendMessageReply(_name + " icon position", "get screen pos");
    SendMessage("Money effect", Shop::MoneyText("-", cost) + "," + position);
    Shop::SaveChange();
}

void BaseComfortControl::OnMessage(std::string message) {
    if (message == "Buy") {
        Purchase(_usualCost, false, _buyUtilityValue, _buySound);
    } else if (message == "Upgrade") {
        Purchase(_upgradeCost, true, _upgradeUtilityValue, _upgradeSound);
    } else if (message == "first hint visible") {
        SendMessage(_receiver, "comfort hint add " + Int::ToString(_buyUtilityValue) + "/" + _name);
    } else if (message == "first hint invisible" || message == "bought hint invisible") {
        SendMessage(_receiver, "no comfort hint " + _name);
    } else if (message == "bought hint visible") {
        SendMessage(_receiver, "comfort hint add " + Int::ToString(_upgradeUtilityValue) + "/" + _name);
    } else {
        MessageReceiver::OnMessage(message);
    }
}

std::string BaseComfortControl::OnMessageReply(std::string message) {
    if (message == "get cost") {
        if (!_isBought) return Int::ToString(_usualCost);
        // Once upgraded there is nothing left to buy, so Int::MAX_VALUE as the cost means no
        // balance is enough.
        return Int::ToString(_upgrade == 0 ? _upgradeCost : Int::MAX_VALUE);
    }
    if (message == "get utility") {
        // The receiver is asked what the comfort level would become with the next step's utility;
        // an upgraded entry adds nothing, hence "0".
        if (!_isBought) return SendMessageReply(_receiver, "get new comfort level " + Int::ToString(_buyUtilityValue));
        if (_upgrade == 0) {
            return SendMessageReply(_receiver, "get new comfort level " + Int::ToString(_upgradeUtilityValue));
        }
        return Float::ToString(0.0f);
    }
    if (message == "get icon") return _iconTextureId;
    // "true" only while the stored state is "None".
    if (message == "amount 0?") return _state->GetValue() == "None" ? "true" : "false";
    return MessageReceiver::OnMessageReply(message);
}
