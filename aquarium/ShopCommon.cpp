/*
 * Helpers shared by the shop entries: money text from resource strings, the tutorial switch,
 * saving after a change, asking a tank to take goods or whether they fit, the purchase-failed and
 * plant-went-back notices, and the per-tank run of same purchases. They work through named message
 * receivers and stored values. ShopSpecialMessage wraps SpecialMessageSettings so that tips show
 * only while the tips screen exists.
 */
#include "aquarium/ShopCommon.h"

#include "aquarium/StoredValues.h"
#include "content/ResourceManager.h"
#include "core/Assert.h"
#include "core/Int.h"
#include "core/Math.h"
#include "core/MessageServer.h"
#include "core/PermanentStorage.h"
#include "core/XmlElement.h"
#include "widgets/StoredValues.h"

namespace Shop {

std::string MoneyText(const std::string& sign, int amount) {
    // A missing resource string adds nothing: with neither prefix nor suffix defined,
    // MoneyText("-", 30) gives "- 30".
    const auto text = [](const char* name) {
        return ResourceManager::HasString(name) ? ResourceManager::GetString(name) : std::string();
    };
    return sign + " " + text("MoneyPrefix") + Int::ToString(amount) + text("MoneySuffix");
}

bool IsTutorialWanted() {
    return Values::WANT_TUTORIAL.IsDefined() && Values::WANT_TUTORIAL.Get();
}

void SaveChange(const std::string& tankId) {
    // The tank saves first, so that the single storage write below holds both its contents and the
    // changed money.
    if (!tankId.empty()) SendMessage(tankId + " Aquarium bottom", "save state");
    if (!PermanentStorage::Save()) ReportError("The purchase could not be saved");
}

std::string AddToTank(const std::string& tankId, const std::string& templateName) {
    const std::string tank = tankId + " Aquarium bottom";
    // Only the exact reply "true" counts as success; anything else asks the tank why.
    if (SendMessageReply(tank, "add " + templateName) == "true") return std::string();
    const std::string why = SendMessageReply(tank, "refusal");
    // A tank that gives no reason still yields a non-empty text, so callers can treat empty as
    // success.
    return why.empty() ? "This cannot go into the tank." : why;
}

bool FitsTank(const std::string& tankId, const std::string& templateName) {
    const std::string tank = tankId + " Aquarium bottom";
    // When no such tank receiver exists, nothing forbids the goods, so they count as fitting.
    return !IsReceiver(tank) || SendMessageReply(tank, "room for " + templateName) == "true";
}

void TellPurchaseFailed(const std::string& why) {
    // The screen's notice; a screen without one leaves the tank's report in the log alone.
    if (!IsReceiver("purchase failed")) return;
    // The lines are rebuilt each time from the template, with [why] replaced by the reason, after
    // the earlier lines are cleared.
    if (IsReceiver("purchase failed lines")) {
        SendMessage("purchase failed lines", "clear children list");
        SendMessage("purchase failed lines", "template ShopPurchaseFailedLinesTemplate");
        SendMessage("purchase failed lines", "defineText [why] " + why);
        SendMessage("purchase failed lines", "create top instance");
    }
    SendMessage("purchase failed", "show");
}

void TellPlantWentBack() {
    if (IsReceiver("plant went back")) SendMessage("plant went back", "show");
}

bool CountSameBuying(const std::string& itemId) {
    const std::string tank = Values::CURRENT_TANK.GetOrDef();
    const DeclaredValue<Local, std::string> last = Values::LAST_BUYING.For(tank);
    const DeclaredValue<Local, int> same = Values::SAME_BUYING.For(tank);
    // The run is kept per tank: buying the same item extends it, and any other item restarts it at
    // 1.
    if (last.GetOrDef() == itemId) {
        const int count = Math::AddClamped(same.GetOrDef(), 1);
        // A new item stores 1 and the next same purchases store 2, 3 and 4; the fifth in a row
        // reaches 5, returns true and resets to 0, so the tip comes again on the tenth.
        if (count >= 5) {
            same.Set(0);
            return true;
        }
        same.Set(count);
        return false;
    }
    same.Set(1);
    last.Set(itemId);
    return false;
}

}  // namespace Shop

ShopSpecialMessage::ShopSpecialMessage(const ObjectWeakPointer<XmlElement>& xml) : _settings(xml) {}

void ShopSpecialMessage::Show(const std::string& key, int yOffset) {
    // Nothing is shown unless the ShopTipsScreen2 receiver exists.
    if (!IsReceiver("ShopTipsScreen2")) return;
    _settings.Show(key, yOffset);
}

// Shifted up by 100 while a ShopTips receiver exists.
void ShopSpecialMessage::ShowNeedDifferent() { Show("needDifferent", IsReceiver("ShopTips") ? -100 : 0); }
