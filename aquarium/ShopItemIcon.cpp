/*
 * Runs one decoration item's shop icon, bought by dragging it from the icon onto the tank. A mouse
 * down with enough money hides the icon, shows the dragger and turns on the drag sensor. "drag
 * over" has the tank make the item under the mouse, and "placed" then charges and counts it, while
 * "mouse up", "misplaced" and the "cancelled" animation end the placing without calling Placed.
 * Selling goes through a dialog reached by basket or right click, whose OK leads to Remove, which
 * takes the tank's chosen item and refunds. _isPlacing guards this sequence, and the tutorial
 * notifications follow each step when the player wants the tutorial.
 */
#include "aquarium/ShopItemIcon.h"

#include <algorithm>

#include "aquarium/ShopBuyHints.h"
#include "aquarium/ShopCommon.h"
#include "aquarium/StoredValues.h"
#include "content/TemplateLib.h"
#include "controls/MouseEvents.h"
#include "core/Assert.h"
#include "core/Math.h"
#include "core/Bool.h"
#include "core/Int.h"
#include "core/MessageServer.h"
#include "core/PermanentStorage.h"
#include "core/ReceiverAndMessage.h"
#include "core/XmlElement.h"
#include "match3/StoredValues.h"
#include "shell/SoundSystem.h"

ItemIconDispatcherControl::ItemIconDispatcherControl(const ObjectWeakPointer<Control>& parent,
                                                     const ObjectWeakPointer<XmlElement>& xml)
    : MouseTransparentControl(parent, xml), MessageReceiver(xml) {
    _specialMessage =
        ObjectSmartPointer<ShopSpecialMessage>(new ShopSpecialMessage(xml->GetFirstChildElement("SpecialMessage")));
    const ObjectWeakPointer<XmlElement> item = xml->GetFirstChildElement("item");
    _tankId = item->GetStringAttribute("tankId");
    _shopItemId = item->GetStringAttribute("tankItemId");
    _iconTextureId = item->GetStringAttribute("iconTextureId");
    _playerBuyCost = item->GetIntAttribute("playerBuyCost");
    _playerSellCost = item->GetIntAttribute("playerSellCost");
    _itemTemplateName = item->GetStringAttribute("itemTemplateName");
    Assert(_playerBuyCost > 0);
    Assert(_playerSellCost > 0);
    _cancelMessage = xml->GetFirstChildElement("sellDialog")->GetStringAttribute("cancelMessage");
    const ObjectWeakPointer<XmlElement> utility = xml->GetFirstChildElement("utility");
    _utilityValue = utility->GetIntAttribute("value");
    _utilityReceiver = utility->GetStringAttribute("receiver");
    _buyHintServer = utility->GetStringAttribute("buyHintServer");
    Assert(_utilityValue > 0);
    const ObjectWeakPointer<XmlElement> tutorial = xml->GetFirstChildElement("TutorialPurchase");
    // Each tutorial step is a receiver and message read from one child of the TutorialPurchase
    // element.
    const auto notification = [&](const char* name) {
        return ObjectSmartPointer<ReceiverAndMessage>(new ReceiverAndMessage(tutorial->GetFirstChildElement(name)));
    };
    _started = notification("started");
    _onSand = notification("onSand");
    _cancelled = notification("cancelled");
    _complete = notification("complete");
    _money = ObjectSmartPointer<Variable<int>>(new PermanentVariable<Local, int>(Values::MONEY));
    // Starts from the count stored for "<tankId> <tankItemId>", or the default when none is
    // stored.
    _amount =
        ObjectSmartPointer<Variable<int>>(new PermanentVariableOrDef<Local, int>(AmountValue()));
    SendMessage(_buyHintServer, "register beauty " + GetReceiverName());
}

ItemIconDispatcherControl::~ItemIconDispatcherControl() {
    // The hint is taken down if a sensor or a placing still shows it.
    if (IsIndicatorHintVisible()) HideHint();
    const int amount = GetAmount();
    _amount = nullptr;
    // When none of the item is owned and storage is loaded, the stored count is undefined, so no
    // entry stays behind for an unowned item.
    if (amount == 0 && PermanentStorage::IsLoaded()) AmountValue().Undef();
    UnregisterFromBuyHints(_buyHintServer, GetReceiverName());
}

void ItemIconDispatcherControl::OnMouseMove(ObjectWeakPointer<MouseMoveEvent> event) {
    // The last mouse position decides where the dragged item is made and where the money effect
    // shows.
    SetMousePos(event->GetMousePos());
}

int ItemIconDispatcherControl::GetAmount() { return _amount->GetValue(); }

DeclaredValue<Local, int> ItemIconDispatcherControl::AmountValue() const {
    return Values::AMOUNT.For(_tankId + " " + _shopItemId);
}

std::string ItemIconDispatcherControl::GetUtility(int n) {
    Assert(n >= 0 && "amount >= 0");
    // Same computation as the fish icon's, but the percentage comes from "Beauty sameness info".
    const int utilityPercent = Int::Parse(SendMessageReply("Beauty sameness info", Int::ToString(n < 0 ? 0 : n)));
    Assert(0 < utilityPercent && utilityPercent <= 100);
    if (utilityPercent <= 0 || utilityPercent > 100) return "0";
    Assert(_utilityValue < Int::MAX_VALUE / utilityPercent);
    // A value of 40 at 25 percent gives "10"; an out-of-range percent gives "0" above.
    return Int::ToString(static_cast<int>(static_cast<long long>(_utilityValue) * utilityPercent / 100));
}

void ItemIconDispatcherControl::Notify(const ObjectSmartPointer<ReceiverAndMessage>& notification) {
    // Each tutorial step is sent only when the player wants the tutorial.
    if (Shop::IsTutorialWanted()) notification->Send();
}

void ItemIconDispatcherControl::ShowHint() {
    SendMessage(_utilityReceiver, "beauty hint add " + GetUtility(GetAmount()) + "/" + _shopItemId);
}

void ItemIconDispatcherControl::HideHint() { SendMessage(_utilityReceiver, "no beauty hint " + _shopItemId); }

// Ends one reason for the hint; it stays while another still holds it.
void ItemIconDispatcherControl::HideHintIfInvisible() {
    if (!IsIndicatorHintVisible()) HideHint();
}

void ItemIconDispatcherControl::MouseDown() {
    const int money = _money->GetValue();
    Assert(money >= 0);
    // A press during a placing changes nothing, but the tutorial is still told the purchase
    // started, as it is in every branch.
    if (_isPlacing) {
        ReportError("A purchase of " + _shopItemId + " is under way; the press is ignored");
    } else if (money >= _playerBuyCost) {
        // The icon is hidden while its image follows the mouse; the drag sensor replies with "drag
        // over" once the drag crosses it.
        SendMessage(_shopItemId + " icon", "hide");
        SendMessage("Shop drag sensor", "on " + GetReceiverName() + "/drag over");
        SendMessage("Shop dragger", "show " + _iconTextureId);
        SendMessage("Shop dragger", "reply to " + GetReceiverName());
        const bool wasVisible = IsIndicatorHintVisible();
        _isPlacing = true;
        // Shown only if not already up, so a sensor that already shows the hint does not get a
        // second one.
        if (!wasVisible) ShowHint();
    } else {
        SendMessage("not enough money", "show");
    }
    Notify(_started);
}

void ItemIconDispatcherControl::DragOver() {
    Assert(_isPlacing);
    if (!_isPlacing) return;
    // The dragger goes in every case: either the tank now shows the item or the icon returns
    // below.
    SendMessage("Shop dragger", "hide");
    // The plant is made under the mouse and bought when it is placed; one that cannot be made so
    // is neither made nor charged.
    std::string refusal = "This cannot go into the tank.";
    // A missing template leaves the default refusal, so the item is neither made nor charged.
    const ObjectWeakPointer<XmlElement> templ = TemplateLib::GetTemplate(_itemTemplateName);
    if (templ != NULL) {
        const ObjectWeakPointer<XmlElement> dragging = templ->GetFirstChildElement("createInDragging");
        if (dragging == NULL) {
            ReportError("Plant template '" + _itemTemplateName + "' has no createInDragging: " + _shopItemId +
                        " cannot be bought");
        } else {
            // The template's createInDragging child is edited in place, naming this receiver for
            // replies and putting the item at the mouse, before the tank makes it.
            dragging->SetStringAttribute("replyTo", GetReceiverName());
            const Point mouse = GetMousePos();
            dragging->SetIntAttribute("x", mouse.x);
            dragging->SetIntAttribute("y", mouse.y);
            refusal = Shop::AddToTank(_tankId, _itemTemplateName);
            // A plant refused before it was made never read its place.
            if (!refusal.empty()) dragging->MarkVisitedTree();
        }
    }
    if (!refusal.empty()) {
        // On refusal the placing ends, the icon comes back and the buyer and tutorial are told;
        // the money was never touched.
        EndPlacing();
        SendMessage(_shopItemId + " icon", "show");
        Shop::TellPurchaseFailed(refusal);
        Notify(_cancelled);
        return;
    }
    // From here the item is in the tank under the mouse; only "placed" will charge for it.
    Notify(_onSand);
}

void ItemIconDispatcherControl::EndPlacing() {
    _isPlacing = false;
    HideHintIfInvisible();
}

void ItemIconDispatcherControl::Placed() {
    // "placed" without a placing under way would charge for nothing, so it is only reported.
    if (!_isPlacing) {
        ReportError("A placing of " + _shopItemId + " without a purchase under way is ignored");
        return;
    }
    EndPlacing();
    if (Shop::CountSameBuying(_shopItemId)) _specialMessage->ShowNeedDifferent();
    const Point mouse = GetMousePos();
    // The money effect shows 50 pixels below the mouse: with the mouse at 200,300 it appears at
    // 200,350.
    SendMessage("Money effect", Shop::MoneyText("-", _playerBuyCost) + "," + Int::ToString(mouse.x) + "," +
                                    Int::ToString(mouse.y + 50));
    const int n = GetAmount();
    const int m = _money->GetValue();
    Assert(m >= 0 && m >= _playerBuyCost);
    // Clamped at 0 so the stored money never goes negative.
    _money->SetValue(std::max(m - _playerBuyCost, 0));
    SendMessage(_shopItemId + " icon", "show");
    // The utility added is that of the new item at the count before it; the count rises after.
    SendMessage(_utilityReceiver, "beauty add " + GetUtility(n));
    _amount->SetValue(n + 1);
    SendMessage(_buyHintServer, "update");
    Notify(_complete);
    // Saved last, after money, count and tank have all changed.
    Shop::SaveChange(_tankId);
}

void ItemIconDispatcherControl::Remove() {
    // The tank drops its chosen item first; the refund and the lower count follow only when the
    // count is positive.
    SendMessage(_tankId + " Aquarium bottom", "remove the chosen one");
    const int n = GetAmount();
    if (n <= 0) {
        ReportError("No " + _shopItemId + " to sell: the sale is ignored");
        return;
    }
    const int money = _money->GetValue();
    Assert(money >= 0);
    // Clamped addition keeps a very large balance from overflowing.
    _money->SetValue(Math::AddClamped(money, _playerSellCost, "The player's money"));
    // The utility taken away is that at the count after the sale.
    SendMessage(_utilityReceiver, "beauty sub " + GetUtility(n - 1));
    _amount->SetValue(n - 1);
    SendMessage(_buyHintServer, "update");
    Shop::SaveChange(_tankId);
}

void ItemIconDispatcherControl::ShowSellDialog(const std::string& okMessage) {
    const int n = GetAmount();
    if (n <= 0) {
        ReportError("No " + _shopItemId + " to sell: the sell request is ignored");
        return;
    }
    const bool falls =
        Bool::Parse(SendMessageReply(_utilityReceiver, "will beauty level become negative " + GetUtility(n - 1)));
    SendMessage("Shop modal dialog",
                "template " + _shopItemId + (falls ? "SellDialogMinusTemplate" : "SellDialogTemplate"));
    // [okMessage] in the template becomes the message the dialog's OK sends back, which picks the
    // basket or the right-click path below.
    SendMessage("Shop modal dialog", "defineText [okMessage] " + okMessage);
    SendMessage("Shop modal dialog", "create instance");
}

void ItemIconDispatcherControl::OnMessage(std::string message) {
    if (message == "mouse down") {
        MouseDown();
    } else if (message == "drag over") {
        DragOver();
    } else if (message == "mouse up") {
        // A release with no placing under way is ignored.
        if (!_isPlacing) return;
        EndPlacing();
        SendMessage("Shop drag sensor", "off " + GetReceiverName());
        SendMessage(_shopItemId + " icon", "show");
        Shop::TellPlantWentBack();
        Notify(_cancelled);
    } else if (message == "placed") {
        Placed();
    } else if (message == "misplaced") {
        Assert(_isPlacing);
        EndPlacing();
        Sound::soundSystem.PlaySampleEx("beauty_cancel", Sound::DEFAULT_PAN, false);
        SendMessage(_shopItemId + " icon", "show");
        Shop::TellPlantWentBack();
        Notify(_cancelled);
    } else if (message == "cancelled") {
        Assert(_isPlacing);
        Sound::soundSystem.PlaySampleEx("beauty_cancel", Sound::DEFAULT_PAN, false);
        // A glass layer goes over the screen while the animation plays and is erased when "cancel
        // animation played" arrives.
        SendMessage("Screen", "template ZGlassTemplate");
        SendMessage("Screen", "create top instance");
        // The target calls back with "cancel animation played" when it ends.
        SendMessage("Buy cancel target", "play animation then " + GetReceiverName() + "/cancel animation played");
        Notify(_cancelled);
    } else if (message == "cancel animation played") {
        SendMessage("post:Screen", "erase top child");
        Assert(_isPlacing);
        EndPlacing();
        // Only after the animation are the placing ended and the placed item taken out of the
        // tank.
        SendMessage(_tankId + " Aquarium bottom", "remove the chosen one");
        SendMessage(_shopItemId + " icon", "show");
    } else if (message == "show sell dialog on basket") {
        ShowSellDialog("basket sell ok");
    } else if (message == "show sell dialog on right click") {
        ShowSellDialog("right click sell ok");
    } else if (message == _cancelMessage) {
        SendMessage("Shop modal dialog", "hide");
        // Cancelling the sale puts the tank's chosen item back.
        SendMessage(_tankId + " Aquarium bottom", "restore the chosen one");
    } else if (message == "basket sell ok") {
        // Checked before the animation, so an unowned item starts no sale effects.
        if (GetAmount() <= 0) {
            ReportError("No " + _shopItemId + " to sell: the sale is ignored");
            SendMessage("Shop modal dialog", "hide");
            return;
        }
        Sound::soundSystem.PlaySampleEx("beauty_sell", Sound::DEFAULT_PAN, false);
        SendMessage("Shop modal dialog", "hide");
        SendMessage("Screen", "template ZGlassTemplate");
        SendMessage("Screen", "create top instance");
        // Basket sales show the money effect at the fixed point 750,110, since the item has
        // already left the mouse.
        SendMessage("Money effect", Shop::MoneyText("+", _playerSellCost) + ",750,110");
        // The glass layer stays until "sell animation played" erases it and Remove does the sale.
        SendMessage("Sell target", "play animation then " + GetReceiverName() + "/sell animation played");
    } else if (message == "right click sell ok") {
        Sound::soundSystem.PlaySampleEx("beauty_sell", Sound::DEFAULT_PAN, false);
        SendMessage("Shop modal dialog", "hide");
        // The right-click path skips the animation and sells at once.
        Remove();
    } else if (message == "sell animation played") {
        SendMessage("post:Screen", "erase top child");
        Remove();
    } else if (message == "remove") {
        Remove();
    } else if (message == "beauty hint invisible") {
    } else if (message == "sensor show indicator hint") {
        Assert(!_isIndicatorHintSensorActive);
        const bool wasVisible = IsIndicatorHintVisible();
        _isIndicatorHintSensorActive = true;
        // Shown only if neither the placing nor the sensor already shows it.
        if (!wasVisible) ShowHint();
    } else if (message == "sensor hide indicator hint") {
        Assert(_isIndicatorHintSensorActive);
        _isIndicatorHintSensorActive = false;
        HideHintIfInvisible();
    } else {
        MessageReceiver::OnMessage(message);
    }
}

std::string ItemIconDispatcherControl::OnMessageReply(std::string message) {
    if (message == "get cost") return Int::ToString(_playerBuyCost);
    if (message == "get utility") {
        // The utility receiver answers what the beauty level would become with one more item.
        return SendMessageReply(_utilityReceiver, "get new beauty level " + GetUtility(GetAmount()));
    }
    if (message == "get icon") return _iconTextureId;
    if (message == "amount 0?") return Bool::ToString(GetAmount() == 0);
    // "true" when the tank has room or no tank receiver exists.
    if (message == "fits tank?") return Bool::ToString(Shop::FitsTank(_tankId, _itemTemplateName));
    return MessageReceiver::OnMessageReply(message);
}
