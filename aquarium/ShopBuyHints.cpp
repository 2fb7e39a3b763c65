/*
 * Keeps a table of shop entries that register by message, and answers "get hint icon" with one
 * entry's icon to wish for. Entries join with "register " plus a kind word, leave with "unregister
 * ", and "update" asks every entry again for its cost and utility. Each pick queries the
 * registered entries afresh for ownership and, unless comfort, for fit, then draws at random among
 * the affordable ones whose utility is near the best.
 */
#include "aquarium/ShopBuyHints.h"

#include <vector>

#include "aquarium/StoredValues.h"
#include "core/Assert.h"
#include "core/Float.h"
#include "core/Int.h"
#include "core/MessageServer.h"
#include "core/PermanentStorage.h"
#include "core/Random.h"
#include "core/String.h"
#include "core/XmlElement.h"
#include "match3/StoredValues.h"

namespace {

// Indexed by kind: 0 fish, 1 beauty, 2 comfort, matching the kinds given in OnMessage.
const char* const KIND_WORDS[3] = {"fish ", "beauty ", "comfort "};
// The kind of equipment, which goes into no tank.
constexpr int COMFORT_KIND = 2;

}  // namespace

BuyHintServerDefinition::BuyHintServerDefinition(const ObjectWeakPointer<XmlElement>& xml)
    : Definition(xml), MessageReceiver(xml) {
    const ObjectWeakPointer<XmlElement> variables = xml->GetFirstChildElement("variables");
    _fish = ObjectSmartPointer<Variable<float>>(new PermanentVariable<Local, float>(variables->GetStringAttribute("fish")));
    _beauty =
        ObjectSmartPointer<Variable<float>>(new PermanentVariable<Local, float>(variables->GetStringAttribute("beauty")));
    _comfort = ObjectSmartPointer<Variable<float>>(
        new PermanentVariable<Local, float>(variables->GetStringAttribute("comfort")));
    // Each stored meter value is read once here, and the results are discarded.
    _fish->GetValue();
    _beauty->GetValue();
    _comfort->GetValue();
    _money = ObjectSmartPointer<Variable<int>>(new PermanentVariable<Local, int>(Values::MONEY));
    _threshold = Float::Parse(xml->GetFirstChildElement("threshold")->GetStringAttribute("value"));
    const ObjectWeakPointer<XmlElement> tutorial = xml->GetFirstChildElement("tutorial");
    if (tutorial != NULL) _tutorialPlant = tutorial->GetStringAttribute("plant");
}

// Entries still registered unregister later, from nothing.
BuyHintServerDefinition::~BuyHintServerDefinition() = default;

void BuyHintServerDefinition::Refresh(const std::string& name, Purchase& purchase) {
    // Cost and utility come from the entry's own replies; a cost of 0 or less, or a negative
    // utility, fails the assertion.
    purchase.cost = Int::Parse(SendMessageReply(name, "get cost"));
    purchase.utility = Float::Parse(SendMessageReply(name, "get utility"));
    Assert(purchase.cost > 0 && "cost > 0");
    Assert(purchase.utility >= 0.0f);
}

void BuyHintServerDefinition::Register(const std::string& name, int kind) {
    const std::map<std::string, Purchase>::iterator i = _purchases.find(name);
    Assert(i == _purchases.end());
    // A duplicate name keeps its first entry and kind.
    if (i != _purchases.end()) return;
    Purchase purchase;
    purchase.kind = kind;
    Refresh(name, purchase);
    _purchases[name] = purchase;
}

void BuyHintServerDefinition::OnMessage(std::string message) {
    if (String::IsHeadCut(message, "register fish ")) {
        // The message, as String::IsHeadCut leaves it, becomes the key, and unregister erases by a
        // key taken the same way, asserting exactly one removal.
        Register(message, 0);
    } else if (String::IsHeadCut(message, "register beauty ")) {
        Register(message, 1);
    } else if (String::IsHeadCut(message, "register comfort ")) {
        Register(message, COMFORT_KIND);
    } else if (String::IsHeadCut(message, "unregister ")) {
        const std::size_t erased = _purchases.erase(message);
        Assert(erased == 1 && "_purchases.erase(name) == 1");
    } else if (message == "update") {
        for (std::pair<const std::string, Purchase>& entry : _purchases) Refresh(entry.first, entry.second);
    } else {
        MessageReceiver::OnMessage(message);
    }
}

std::string BuyHintServerDefinition::OnMessageReply(std::string message) {
    if (message == "get hint icon") return GetHintIcon();
    return MessageReceiver::OnMessageReply(message);
}

std::string BuyHintServerDefinition::GetHintIcon() {
    const std::string& tutorialPlant = _tutorialPlant;
    // While the tutorial is wanted, a tutorial plant that is a live receiver and answers true to
    // "amount 0?" wins over every other entry.
    if (Values::WANT_TUTORIAL.GetOrDef() && IsReceiver(tutorialPlant) &&
        SendMessageReply(tutorialPlant, "amount 0?") == "true") {
        return "beauty " + SendMessageReply(tutorialPlant, "get icon");
    }
    const int money = _money->GetValue();
    std::vector<std::pair<std::string, Purchase>> candidates;
    float best = 0.0f;
    for (const std::pair<const std::string, Purchase>& entry : _purchases) {
        // A candidate must be affordable and answer true to "amount 0?"; comfort entries skip the
        // fit question.
        if (entry.second.cost > money) continue;
        if (SendMessageReply(entry.first, "amount 0?") != "true") continue;
        // Goods that would not go into the tank (a school too large for its room) are not offered.
        if (entry.second.kind != COMFORT_KIND && SendMessageReply(entry.first, "fits tank?") != "true") continue;
        candidates.push_back(entry);
        if (entry.second.utility > best) best = entry.second.utility;
    }
    // Only entries above 80 percent of the best utility pass. With a best of 10 the limit is 8, so
    // 9 passes and 8 does not; if the best is 0, nothing passes and the reply is empty.
    const float limit = 0.8f * best;
    std::vector<std::pair<std::string, Purchase>> chosen;
    for (const std::pair<std::string, Purchase>& c : candidates) {
        if (c.second.utility > limit) chosen.push_back(c);
    }
    if (chosen.empty()) return "";
    // The draw happens before the threshold test, so the random sequence advances even when that
    // test then empties the reply.
    const int k = RandomIntRange(0, static_cast<int>(chosen.size()));
    // A best below the threshold gives no hint unless FIRST_FISH_WISH is set.
    if (best < _threshold && !Values::FIRST_FISH_WISH.GetOrDef()) return "";
    const std::pair<std::string, Purchase>& pick = chosen[static_cast<std::size_t>(k)];
    return KIND_WORDS[pick.second.kind] + SendMessageReply(pick.first, "get icon");
}

void UnregisterFromBuyHints(const std::string& server, const std::string& entry) {
    if (IsReceiver(server)) SendMessage(server, "unregister " + entry);
}
