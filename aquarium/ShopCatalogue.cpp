/*
 * Turns one tank's shop description into generated XML text and creates a definition from each
 * text. The constructor reads the Comfort, Beauty and Fish sections in that order. It writes a
 * template collection per good and one shelf per section, then the shop screen template. It also
 * fills a copy of the utility dispatcher template with each section's cup levels. The helpers in
 * the anonymous namespace build the pieces by concatenation, with tabs and no line breaks. Created
 * definitions stay in _created, and fish limits go into _allFish.
 */
#include "aquarium/ShopCatalogue.h"

#include "content/TemplateLib.h"
#include "controls/ControlFactory.h"
#include "core/Assert.h"
#include "core/Int.h"
#include "core/XmlElement.h"
#include "core/XmlRead.h"

namespace {

std::string ToLowerFirst(std::string text) {
    // Lowers an ASCII capital only, so "Bronze" becomes "bronze" and an empty string comes back
    // unchanged.
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}

std::string Tabs(int n) { return std::string(static_cast<std::size_t>(n), '\t'); }

std::string Change(const std::string& name, int value) {
    return Tabs(4) + "<changes " + name + "=\"" + Int::ToString(value) + "\"/>";
}

std::string Change(const std::string& name, const std::string& value) {
    return Tabs(4) + "<changes " + name + "=\"" + value + "\"/>";
}

std::string Collection(const std::string& collectionName, const std::string& changes) {
    return Tabs(2) + "<FinalTemplateCollection>" + Tabs(3) + "<base collectionName=\"" + collectionName + "\"/>" +
           Tabs(3) + "<changes>" + changes + Tabs(3) + "</changes>" + Tabs(2) + "</FinalTemplateCollection>";
}

std::string InstanceEntry(const std::string& templateName) {
    return Tabs(4) + "<TemplateInstanceControl>" + Tabs(5) + "<position x=\"0\" y=\"0\"/>" + Tabs(5) +
           "<base templateName=\"" + templateName + "\"/>" + Tabs(4) + "</TemplateInstanceControl>";
}

std::string DefineChildren(const std::string& templateName, const std::string& entries) {
    return Tabs(2) + "<defineElement template=\"" + templateName + "\">" + Tabs(3) + "<children>" + entries +
           Tabs(3) + "</children>" + Tabs(2) + "</defineElement>";
}

// A sale price (price * mul + add) / div; a div of 0 is reported and sells at 0.
int SalePrice(int price, int mul, int add, int div) {
    if (div == 0) {
        ReportError("A sale with div 0 sells at 0");
        return 0;
    }
    // The product is computed in long long so that a large price times mul cannot overflow int.
    // The quotient truncates, so a price of 101 with mul 1, add 0 and div 2 sells at 50.
    return static_cast<int>((static_cast<long long>(price) * mul + add) / div);
}

}  // namespace

int ShopContentDefinition::Stars::Of(int price) const {
    for (int stars = 5; stars >= 2; --stars) {
        // The highest band is checked first: with bands 10, 20, 40 and 80, a price of 50 gets 4
        // stars, 80 gets 5, and anything under 10 gets 1.
        if (price >= band[stars - 2]) return stars;
    }
    return 1;
}

std::string ShopContentDefinition::ItemCollectionText(const std::string& id, int price, int salePrice, int stars,
                                                      const std::string& receiver, const std::string& tankId) {
    // The utility written here is the buy price itself.
    return Collection(id + "TemplateCollection", Change("playerBuyCost", price) + Change("playerSellCost", salePrice) +
                                                     Change("stars", stars) + Change("utility", price) +
                                                     Change("utilityMessageReceiver", receiver) +
                                                     Change("tankId", tankId));
}

std::string ShopContentDefinition::ComfortCollectionText(const std::string& tankId, const std::string& id, int buyCost,
                                                         int upgradeCost, int buyStars, int upgradeStars,
                                                         const std::string& receiver) {
    // Comfort collections carry the tank in their name, unlike item collections, and reuse the two
    // costs as the buy and upgrade utilities.
    return Collection(tankId + " " + id + "TemplateCollection",
                      Change("buyCost", buyCost) + Change("upgradeCost", upgradeCost) + Change("buyUtility", buyCost) +
                          Change("upgradeUtility", upgradeCost) + Change("buyStars", buyStars) +
                          Change("upgradeStars", upgradeStars) + Change("utilityMessageReceiver", receiver));
}

std::string ShopContentDefinition::ShelfText(const std::string& name, const std::vector<std::string>& ids) {
    const int count = static_cast<int>(ids.size());
    // The lowercased shelf name names the checkpoint attribute. GetCheckpoints gives count - 4
    // with a minimum of 1, so 7 ids give 3 and 5 ids give 1.
    std::string text = Tabs(2) + "<changes " + ToLowerFirst(name) + "ScrollCheckpoints=\"" +
                       Int::ToString(GetCheckpoints(count)) + "\"/>";
    std::string backs;
    // One background tile is made per page. GetPages gives 1 for up to 3 ids and 2 for 4 ids,
    // since (4 * 92 + 8) / 350 is 1.
    for (int i = 0; i < GetPages(count); ++i) backs += InstanceEntry("ScrollBackTemplate");
    text += DefineChildren("_" + name + "ScrollBackChildren_", backs);
    std::string icons;
    // The [tankId] placeholder stays in the icon template name as written.
    for (const std::string& id : ids) icons += InstanceEntry("[tankId] " + id + "IconTemplate");
    return text + DefineChildren("_" + name + "ScrollIconChildren_", icons);
}

ShopContentDefinition::ShopContentDefinition(const ObjectWeakPointer<XmlElement>& xml)
    : Definition(xml), MessageReceiver(xml) {
    const std::string tankId = xml->GetStringAttribute("tankId");
    // This use returns before any text or definition is made, so _created stays empty.
    if (ControlFactory::FileUse() == FISH_RANGES_USE) {
        ReadFishRanges(xml);
        return;
    }
    // Every collection of this tank names this one dispatcher through its utilityMessageReceiver
    // change.
    const std::string receiver = tankId + " Utility dispatcher";
    const ObjectSmartPointer<XmlElement> meters = TemplateLib::CopyTemplate("UtilityDispatcherTemplate");
    // A missing dispatcher template only skips filling and creating the meters; the shop texts are
    // still made.
    if (meters != NULL) {
        TemplateLib::DefineText(meters, "[utilityMessageReceiver]", receiver);
        TemplateLib::DefineText(meters, "[tankId]", tankId);
    }
    const char* sections[3] = {"Comfort", "Beauty", "Fish"};
    const char* lower[3] = {"comfort", "beauty", "fish"};
    const char* goods[3] = {"comfort", "item", "fish"};
    std::string shelves[3];
    for (int s = 0; s < 3; ++s) {
        const ObjectWeakPointer<XmlElement> section = xml->GetFirstChildElement(sections[s]);
        const ObjectWeakPointer<XmlElement> cup = section->GetFirstChildElement("cupUtility");
        for (const char* level : {"Bronze", "Silver", "Gold"}) {
            const int value = cup->GetIntAttribute(ToLowerFirst(level));
            if (meters != NULL) {
                // Placeholders such as [fishGoldCupLevel] are filled from the section's cupUtility
                // attributes bronze, silver and gold.
                TemplateLib::DefineText(meters, "[" + std::string(lower[s]) + level + "CupLevel]", Int::ToString(value));
            }
        }
        Stars stars;
        const ObjectWeakPointer<XmlElement> starsPrice = section->GetFirstChildElement("starsPrice");
        // The bands come from attributes _2 to _5, the lowest prices for 2 to 5 stars.
        for (int i = 0; i < 4; ++i) stars.band[i] = starsPrice->GetIntAttribute("_" + Int::ToString(i + 2));
        int mul = 1;
        int add = 0;
        int div = 1;
        // Comfort has no sale section, since its goods take an upgrade cost instead of a sale
        // price.
        if (s != 0) {
            const ObjectWeakPointer<XmlElement> sale = section->GetFirstChildElement("sale");
            mul = sale->GetIntAttribute("mul");
            add = sale->GetIntAttribute("add");
            div = sale->GetIntAttribute("div");
        }
        std::vector<std::string> ids;
        for (ObjectWeakPointer<XmlElement> e = section->GetFirstChildElement(goods[s]); e != NULL;
             e = e->GetNextElement(goods[s])) {
            const std::string id = e->GetStringAttribute("id");
            ids.push_back(id);
            if (s == 0) {
                const int buyCost = e->GetIntAttribute("buyCost");
                const int upgradeCost = e->GetIntAttribute("upgradeCost");
                Assert(buyCost >= 1);
                // An upgrade must cost more than the buy, and comfort writes its collection and
                // skips the sale price below.
                Assert(upgradeCost > buyCost);
                AddDefinition(ComfortCollectionText(tankId, id, buyCost, upgradeCost, stars.Of(buyCost),
                                                    stars.Of(upgradeCost), receiver));
                continue;
            }
            const int cost = e->GetIntAttribute("cost");
            // Other goods cost at least 2, and only fish also record their limits in _allFish.
            Assert(cost >= 2);
            if (s == 2) AddFishRange(e);
            AddDefinition(ItemCollectionText(id, cost, SalePrice(cost, mul, add, div), stars.Of(cost), receiver, tankId));
        }
        shelves[s] = ShelfText(sections[s], ids);
    }
    // The shelves go in Comfort, Beauty, Fish order, followed by the tankId change.
    const std::string screen = "<Template templateName=\"Aquarium" + tankId + "Template\">" + Tabs(1) +
             "<base templateName=\"AnyShopTemplate\"/>" + Tabs(1) + "<changes>" + shelves[0] + shelves[1] +
             shelves[2] + Tabs(2) + "<changes tankId=\"" + tankId + "\"/>" + Tabs(1) + "</changes></Template>";
    AddDefinition(screen);
    if (meters != NULL) {
        TemplateLib::CheckFullyInstantiated(meters);
        // The visited marks are cleared before creation, so CheckVisited afterwards covers what
        // creating the meters read.
        meters->ResetVisitedTree();
        _created.push_back(ControlFactory::CreateDefinition(meters));
        meters->CheckVisited();
    }
}

void ShopContentDefinition::AddFishRange(const ObjectWeakPointer<XmlElement>& fish) {
    const std::string id = fish->GetStringAttribute("id");
    Assert(_allFish.find(id) == _allFish.end());
    // operator[] creates the entry; a duplicate id fails the assertion above.
    FishRange& range = _allFish[id];
    range.minInGameField = fish->GetIntAttribute("minInGameField");
    range.maxInGameField = fish->GetIntAttribute("maxInGameField");
}

void ShopContentDefinition::ReadFishRanges(const ObjectWeakPointer<XmlElement>& xml) {
    const ObjectWeakPointer<XmlElement> section = xml->GetFirstChildElement("Fish");
    for (ObjectWeakPointer<XmlElement> e = section->GetFirstChildElement("fish"); e != NULL; e = e->GetNextElement("fish")) {
        AddFishRange(e);
    }
    // The prices, the cups and the other goods are the shop's: read for it, not here.
    xml->MarkVisitedTree();
}

// Releases the created definitions from the last one made back to the first.
ShopContentDefinition::~ShopContentDefinition() {
    while (!_created.empty()) _created.pop_back();
}

void ShopContentDefinition::AddDefinition(const std::string& text) {
    // Each text is parsed as a whole XML document, and its root is made into a definition that is
    // kept in _created.
    ObjectSmartPointer<XmlDocument> document(new XmlDocumentRead(text.data(), text.data() + text.size()));
    _created.push_back(ControlFactory::CreateDefinition(document->GetRoot()));
}
