/*
 * Handles one fish kind's shop icon. The plus button buys a fish into the tank, the minus button
 * opens a sell dialog whose OK message sells one, and two hover sensors preview the fish meter.
 * The owned count and the player's money live in stored values, the count keyed by _tankFishId,
 * while the tank receiver "<tankId> Aquarium bottom" holds the fish themselves. Each purchase or
 * sale updates money, count and the utility receiver's fish level, tells the buy-hint server to
 * update, and saves the tank and the storage together. GetUtility turns an owned count into one
 * fish's utility through the percentage that "Fish sameness info" returns.
 */
#include "aquarium/ShopFishIcon.h"

#include <algorithm>

#include "aquarium/ShopBuyHints.h"
#include "aquarium/ShopCommon.h"
#include "aquarium/StoredValues.h"
#include "core/Assert.h"
#include "core/Math.h"
#include "core/Bool.h"
#include "core/Int.h"
#include "core/MessageServer.h"
#include "core/ReceiverAndMessage.h"
#include "core/XmlElement.h"
#include "match3/StoredValues.h"
#include "shell/SoundSystem.h"

FishIconDispatcherDefinition::FishIconDispatcherDefinition(const ObjectWeakPointer<XmlElement>& xml)
    : Definition(xml), MessageReceiver(xml) {
    _specialMessage =
        ObjectSmartPointer<ShopSpecialMessage>(new ShopSpecialMessage(xml->GetFirstChildElement("SpecialMessage")));
    const ObjectWeakPointer<XmlElement> fish = xml->GetFirstChildElement("fish");
    _tankId = fish->GetStringAttribute("tankId");
    _tankFishId = fish->GetStringAttribute("tankFishId");
    _playerBuyCost = fish->GetIntAttribute("playerBuyCost");
    _playerSellCost = fish->GetIntAttribute("playerSellCost");
    _fishTemplateName = fish->GetStringAttribute("fishTemplateName");
    _wishTextureId = fish->GetStringAttribute("wishTextureId");
    Assert(_playerBuyCost > 0);
    Assert(_playerSellCost > 0);
    const ObjectWeakPointer<XmlElement> sellDialog = xml->GetFirstChildElement("sellDialog");
    _okMessage = sellDialog->GetStringAttribute("okMessage");
    _cancelMessage = sellDialog->GetStringAttribute("cancelMessage");
    const ObjectWeakPointer<XmlElement> utility = xml->GetFirstChildElement("utility");
    _utilityValue = utility->GetIntAttribute("value");
    _utilityReceiver = utility->GetStringAttribute("receiver");
    _buyHintServer = utility->GetStringAttribute("buyHintServer");
    Assert(_utilityValue > 0);
    _tutorialPurchase =
        ObjectSmartPointer<ReceiverAndMessage>(new ReceiverAndMessage(xml->GetFirstChildElement("tutorialPurchase")));
    _money = ObjectSmartPointer<Variable<int>>(new PermanentVariable<Local, int>(Values::MONEY));
    _amount =
        ObjectSmartPointer<Variable<int>>(new PermanentVariableOrDef<Local, int>(Values::AMOUNT.For(_tankFishId)));
    // The XML must name this receiver "<tankFishId> dispatcher".
    Assert(_tankFishId + " dispatcher" == GetReceiverName());
    SendMessage(_buyHintServer, "register fish " + GetReceiverName());
}

FishIconDispatcherDefinition::~FishIconDispatcherDefinition() {
    // Both hover sensors must be off by the time the icon goes.
    Assert(!IsIndicatorHintVisible());
    UnregisterFromBuyHints(_buyHintServer, GetReceiverName());
}

int FishIconDispatcherDefinition::Amount() { return _amount->GetValue(); }

std::string FishIconDispatcherDefinition::GetUtility(int n) {
    Assert(n >= 0 && "amount >= 0");
    // Asks for the percentage that applies with n fish already owned; a negative n is sent as 0.
    const int utilityPercent = Int::Parse(SendMessageReply("Fish sameness info", Int::ToString(n < 0 ? 0 : n)));
    Assert(0 < utilityPercent && utilityPercent <= 100);
    // An out-of-range percent gives no utility rather than a wrong one.
    if (utilityPercent <= 0 || utilityPercent > 100) return "0";
    Assert(_utilityValue < Int::MAX_VALUE / utilityPercent);
    // Multiplied in 64 bits and truncated: a value of 30 at 50 percent gives "15", and at 33
    // percent gives "9".
    return Int::ToString(static_cast<int>(static_cast<long long>(_utilityValue) * utilityPercent / 100));
}

void FishIconDispatcherDefinition::Buy() {
    // The tutorial hears of the attempt even when money is short or the tank refuses.
    if (Shop::IsTutorialWanted()) _tutorialPurchase->Send();
    int money = _money->GetValue();
    Assert(money >= 0);
    if (money < _playerBuyCost) {
        SendMessage("not enough money", "show");
        return;
    }
    // Charged only once the fish is in the tank. The count is read after it: the tank sets it to
    // the records it holds when its load ends.
    const std::string refusal = Shop::AddToTank(_tankId, _fishTemplateName);
    if (!refusal.empty()) {
        Shop::TellPurchaseFailed(refusal);
        return;
    }
    const int amount = Amount();
    Assert(amount >= 0);
    // Counted only after the tank accepted, so a refused purchase does not extend the run.
    if (Shop::CountSameBuying(_tankFishId)) _specialMessage->ShowNeedDifferent();
    SendMessage("Money effect",
                Shop::MoneyText("-", _playerBuyCost) + "," + SendMessageReply(_tankFishId + " icon position", "get screen pos"));
    // Nothing between the read above and this write may change the money, or the deduction would
    // overwrite it.
    Assert(money == _money->GetValue());
    money -= _playerBuyCost;
    Assert(money >= 0);
    _money->SetValue(money);
    // The utility added is that of the new fish, computed from the count before it.
    SendMessage(_utilityReceiver, "fish add " + GetUtility(amount));
    _amount->SetValue(amount + 1);
    // A visible hint is drawn again so it shows the next fish's utility at the new count.
    if (IsIndicatorHintVisible()) {
        HideHint();
        ShowHint();
    }
    SendMessage(_buyHintServer, "update");
    SendMessage(_tankFishId + " context help", "hide help");
    // Saved last, once money, count and tank have all changed.
    Shop::SaveChange(_tankId);
}

void FishIconDispatcherDefinition::RequestSell() {
    const int amount = Amount();
    if (amount <= 0) {
        ReportError("No " + _tankFishId + " to sell: the sell request is ignored");
        return;
    }
    const bool falls =
        Bool::Parse(SendMessageReply(_utilityReceiver, "will fish level become negative " + GetUtility(amount - 1)));
    SendMessage("Shop modal dialog",
                "instantiate " + _tankFishId + (falls ? "SellDialogMinusTemplate" : "SellDialogTemplate"));
}

void FishIconDispatcherDefinition::Sell() {
    int amount = Amount();
    if (amount <= 0) {
        ReportError("No " + _tankFishId + " to sell: the sale is ignored");
        SendMessage("Shop modal dialog", "hide");
        return;
    }
    // The sound, money effect and closing of the dialog happen before any value changes.
    Sound::soundSystem.PlaySampleEx("fish_sell", Sound::DEFAULT_PAN, false);
    SendMessage("Money effect", Shop::MoneyText("+", _playerSellCost) + "," +
                                    SendMessageReply(_tankFishId + " icon position", "get screen pos"));
    SendMessage("Shop modal dialog", "hide");
    int money = _money->GetValue();
    Assert(money >= 0);
    // Clamped addition keeps a very large balance from overflowing.
    money = Math::AddClamped(money, _playerSellCost, "The player's money");
    Assert(money > 0);
    // The tank first: it sets the count to its records when its load ends.
    SendMessage(_tankId + " Aquarium bottom", "sub " + _fishTemplateName);
    // The count is read again after the tank's removal and lowered by one, never below 0.
    amount = std::max(Amount() - 1, 0);
    _money->SetValue(money);
    _amount->SetValue(amount);
    // The utility taken away is that of the fish just sold, i.e. computed at the new count.
    SendMessage(_utilityReceiver, "fish sub " + GetUtility(amount));
    SendMessage(_buyHintServer, "update");
    Shop::SaveChange(_tankId);
}

void FishIconDispatcherDefinition::ShowHint() {
    SendMessage(_utilityReceiver, "fish hint add " + GetUtility(Amount()) + "/" + _tankFishId);
}

void FishIconDispatcherDefinition::HideHint() { SendMessage(_utilityReceiver, "no fish hint " + _tankFishId); }

// Two sensors share one hint: it is added when the first turns on, and HideHint below removes it
// when the last turns off; a repeated show or hide of the same sensor changes nothing.
void FishIconDispatcherDefinition::SensorShow(bool& sensor, bool other) {
    Assert(!sensor);
    if (sensor) return;
    sensor = true;
    if (!other) ShowHint();
}

void FishIconDispatcherDefinition::SensorHide(bool& sensor, bool other) {
    Assert(sensor);
    if (!sensor) return;
    sensor = false;
    if (!other) HideHint();
}

void FishIconDispatcherDefinition::OnMessage(std::string message) {
    // Button messages carry the fish id, so each dispatcher reacts only to its own icon's buttons.
    if (message == _tankFishId + " plus pressed") {
        Buy();
    } else if (message == _tankFishId + " minus pressed") {
        RequestSell();
    } else if (message == _okMessage) {
        Sell();
    } else if (message == _cancelMessage) {
        SendMessage("Shop modal dialog", "hide");
    } else if (message == "sensor1 show indicator hint") {
        SensorShow(_isIndicatorHintSensor1Active, _isIndicatorHintSensor2Active);
    } else if (message == "sensor2 show indicator hint") {
        SensorShow(_isIndicatorHintSensor2Active, _isIndicatorHintSensor1Active);
    } else if (message == "sensor1 hide indicator hint") {
        SensorHide(_isIndicatorHintSensor1Active, _isIndicatorHintSensor2Active);
    } else if (message == "sensor2 hide indicator hint") {
        SensorHide(_isIndicatorHintSensor2Active, _isIndicatorHintSensor1Active);
    } else {
        MessageReceiver::OnMessage(message);
    }
}

std::string FishIconDispatcherDefinition::OnMessageReply(std::string message) {
    if (message == "get cost") return Int::ToString(_playerBuyCost);
    if (message == "get utility") {
        // The utility receiver answers what the fish level would become with one more fish.
        return SendMessageReply(_utilityReceiver, "get new fish level " + GetUtility(Amount()));
    }
    if (message == "get icon") return _wishTextureId;
    if (message == "amount 0?") return Bool::ToString(Amount() == 0);
    // "true" when the tank has room or no tank receiver exists.
    if (message == "fits tank?") return Bool::ToString(Shop::FitsTank(_tankId, _fishTemplateName));
    return MessageReceiver::OnMessageReply(message);
}
