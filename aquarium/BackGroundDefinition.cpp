/*
 * Builds a background tank's stored ZOrderControl state. It gathers each tank's fish catalogue
 * from the "N Fish Database" receivers. It picks fish kinds: either the one "only" kind, or the
 * kinds the player owns, padded from a "minimum" list and then cut at random. It rewrites the
 * record with a random number of fish templates per kind. Finally it appends the children of the
 * next layout template in a stored cycle.
 */
#include "aquarium/BackGroundDefinition.h"

#include <algorithm>
#include <map>

#include "aquarium/ShopCatalogue.h"
#include "aquarium/StoredValues.h"
#include "content/TemplateLib.h"
#include "core/Assert.h"
#include "core/Int.h"
#include "core/MessageReceiver.h"
#include "core/MessageServer.h"
#include "core/PermanentStorage.h"
#include "core/Random.h"
#include "core/XmlDocument.h"
#include "core/XmlElement.h"

namespace {

using Catalogue = BackGroundDefinition::Catalogue;

// A tank with no database receiver, or one of the wrong type, yields an empty catalogue, so that
// tank adds no kinds.
Catalogue FishOfTank(int tank) {
    const ObjectWeakPointer<MessageReceiver> receiver =
        MessageServer::GetReceiver(Int::ToString(tank) + " Fish Database");
    if (receiver == NULL) return Catalogue();
    Assert(receiver.InstanceOf<ShopContentDefinition>());
    if (!receiver.InstanceOf<ShopContentDefinition>()) return Catalogue();
    return receiver.Cast<ShopContentDefinition>()->GetAllFish();
}

// The range of the first catalogue that lists the kind; null when none does.
ShopContentDefinition::FishRange* FindRange(std::vector<Catalogue>& catalogues, const std::string& kind) {
    // Catalogues are searched in tank order, so a kind listed by several tanks takes the first
    // tank's range.
    for (Catalogue& catalogue : catalogues) {
        const Catalogue::iterator found = catalogue.find(kind);
        if (found != catalogue.end()) return &found->second;
    }
    return nullptr;
}

}  // namespace

int BackGroundDefinition::CountTanks() {
    const ObjectSmartPointer<XmlDocument> tanks = LoadXmlDocument(TANKS_FILE);
    int count = 0;
    // A file with no root counts as zero tanks, and the constructor then builds no catalogues.
    if (tanks->GetRoot() == NULL) return count;  // reported by the reader
    for (ObjectWeakPointer<XmlElement> tank = tanks->GetRoot()->GetFirstChildElement(); tank != NULL;
         tank = tank->GetNextElement()) {
        ++count;
    }
    return count;
}

void BackGroundDefinition::ReduceTo(std::vector<std::string>& kinds, std::size_t count) {
    while (kinds.size() > count) {
        // The random index lies in [0, size), as RandomIntRange's upper bound is exclusive. The
        // picked entry is overwritten by the last one, so the survivors' order is not kept.
        const std::size_t i = static_cast<std::size_t>(RandomIntRange(0, static_cast<int>(kinds.size())));
        kinds[i] = kinds.back();
        kinds.pop_back();
    }
}

BackGroundDefinition::BackGroundDefinition(const ObjectWeakPointer<XmlElement>& xml) : Definition(xml) {
    xml->MarkVisitedTree();
    std::vector<Catalogue> catalogues;
    // Catalogue t-1 belongs to tank t. Stock relies on this when it builds the "t " prefix for
    // stored amounts.
    for (int t = 1; t <= CountTanks(); ++t) catalogues.push_back(FishOfTank(t));
    Stock(xml, catalogues);
}

void BackGroundDefinition::Stock(const ObjectWeakPointer<XmlElement>& xml, std::vector<Catalogue> catalogues) {
    xml->MarkVisitedTree();
    const ObjectWeakPointer<XmlElement> variables = xml->GetFirstChildElement("variables");
    const ObjectWeakPointer<XmlElement> options = xml->GetFirstChildElement("options");
    if (variables == NULL || options == NULL) {
        ReportError("BackGroundDefinition needs 'variables' and 'options'");
        return;
    }
    const std::string zOrder = variables->GetStringAttribute("zOrder");
    const int fishKindMin = options->GetIntAttribute("fishKindMin");
    const int fishKindMax = options->GetIntAttribute("fishKindMax");

    std::vector<std::string> kinds;
    // With "only", exactly that kind is used. Its range is forced to one fish, but only in the
    // local copy of the catalogues passed to Stock.
    if (options->HasAttribute("only")) {
        const std::string only = options->GetStringAttribute("only");
        kinds.push_back(only);
        ShopContentDefinition::FishRange* range = FindRange(catalogues, only);
        if (range == nullptr) {
            // The kind stays in the list even without a range, and the stocking loop skips it.
            ReportFailure("Assertion failed", "false", __FILE__, __LINE__);
        } else {
            range->minInGameField = 1;
            range->maxInGameField = 1;
        }
    } else {
        std::vector<std::string> minimum;
        const ObjectWeakPointer<XmlElement> fallback = xml->GetFirstChildElement("minimum");
        if (fallback == NULL) {
            ReportError("BackGroundDefinition needs 'minimum' without 'only'");
        } else {
            // Reads fish1, fish2 and so on, stopping at the first missing number. A gap therefore
            // ends the list.
            for (int i = 1; fallback->HasAttribute("fish" + Int::ToString(i)); ++i) {
                minimum.push_back(fallback->GetStringAttribute("fish" + Int::ToString(i)));
            }
        }
        for (std::size_t t = 0; t < catalogues.size(); ++t) {
            const std::string prefix = Int::ToString(static_cast<int>(t) + 1) + " ";
            for (const auto& entry : catalogues[t]) {
                // Player stock is looked up by the name "<tank> <kind>", e.g. "2 " plus the kind
                // for tank 2. A kind owned in two tanks is pushed once per tank.
                if (Values::AMOUNT.For(prefix + entry.first).GetOrDef() > 0) {
                    kinds.push_back(entry.first);
                }
            }
        }
        // Minimum kinds are added in list order, skipping ones already present, until fishKindMin
        // is reached. If the owned kinds already meet it, none are added.
        for (const std::string& kind : minimum) {
            if (static_cast<int>(kinds.size()) >= fishKindMin) break;
            if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
        }
        // A negative fishKindMax is treated as 0, which empties the list.
        ReduceTo(kinds, static_cast<std::size_t>(std::max(fishKindMax, 0)));
        // Example: n = 5 gives a target drawn from [2, 5), i.e. 2 to 4 kinds. n = 3 gives [2, 3),
        // so exactly 2 remain.
        const int n = static_cast<int>(kinds.size());
        // At least one kind always goes when there are three or more.
        if (n >= 3) ReduceTo(kinds, static_cast<std::size_t>(RandomIntRange(std::max(n / 2, 2), n)));
    }

    const ObjectWeakPointer<XmlElement> record =
        PermanentStorage::GetLocalXmlOrDef(zOrder, ObjectSmartPointer<XmlElement>(new XmlElement("ZOrderControlState")));
    if (record == NULL) return;
    // The stored record is emptied of every child before restocking, so fish from an earlier visit
    // never accumulate.
    record->MarkVisited();
    while (record->GetFirstChildElement() != NULL) record->GetFirstChildElement()->Remove();

    for (const std::string& kind : kinds) {
        // A kind that no catalogue lists has no range and gets no fish.
        const ShopContentDefinition::FishRange* range = FindRange(catalogues, kind);
        if (range == nullptr) continue;
        // The upper bound is exclusive, so the count runs from minInGameField to maxInGameField
        // inclusive. E.g. a range of 1..3 gives 1, 2 or 3 fish.
        const int count = RandomIntRange(range->minInGameField, range->maxInGameField + 1);
        for (int i = 0; i < count; ++i) {
            // Each fish is a copy of the template "<kind>ControlTemplate". A kind without one adds
            // nothing.
            const ObjectSmartPointer<XmlElement> fish = TemplateLib::CopyTemplate(kind + "ControlTemplate");
            if (fish != NULL) record->AppendChild(fish);
        }
    }

    const std::string order = variables->GetStringAttributeOrDef("order", "null");
    // "null" (also the default) turns the layout cycle off.
    if (order == "null") return;
    const int amount = variables->GetIntAttribute("amount");
    const std::string n = PermanentStorage::GetLocalString(order);
    const ObjectWeakPointer<XmlElement> layout = TemplateLib::GetTemplate("BackGround" + n + "Template");
    if (layout != NULL) {
        layout->MarkVisitedTree();
        for (ObjectWeakPointer<XmlElement> child = layout->GetFirstChildElement(); child != NULL;
             child = child->GetNextElement()) {
            record->AppendChild(ObjectSmartPointer<XmlElement>(new XmlElement(child)));
        }
    }
    // The stored number advances and wraps after amount. E.g. amount 3 and stored "3" writes "1",
    // so the next stocking uses BackGround1Template.
    int next = Int::Parse(n) + 1;
    if (next > amount) next = 1;
    PermanentStorage::SetLocalString(order, Int::ToString(next));
}

BackGroundDefinition::~BackGroundDefinition() = default;
