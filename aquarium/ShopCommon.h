#pragma once
// Pieces the shop entries share: the money texts, the tutorial switch, the run of same purchases
// with its "needDifferent" tip, and the save that follows every change of the player's money.

#include <string>

#include "aquarium/SpecialMessageSettings.h"
#include "core/ObjectSmartPointer.h"

class XmlElement;

namespace Shop {

// sign + " " + MoneyPrefix + amount + MoneySuffix.
std::string MoneyText(const std::string& sign, int amount);
// Values::WANT_TUTORIAL of the active player, false when the player has none.
bool IsTutorialWanted();
// Writes the store after a purchase, sale or upgrade; reports a failed write. The tank of the
// given id (none when empty) puts its contents into the store first, so that the one write holds
// both the money and what it bought.
void SaveChange(const std::string& tankId = std::string());
// Puts the goods into the tank of the given id: empty when they are there, else why not in the
// buyer's words (the tank's "refusal"). Every purchase asks this before it charges anything; when
// refused it charges nothing and tells the buyer (TellPurchaseFailed).
std::string AddToTank(const std::string& tankId, const std::string& templateName);
// Whether the goods of the template could go into the tank of the given id now, as far as it knows
// without reading a picture: what the shop offers fits.
bool FitsTank(const std::string& tankId, const std::string& templateName);
// The shop's notice that the goods could not go into the tank, why, and that nothing was paid.
void TellPurchaseFailed(const std::string& why);
// The shop's notice that a plant let go anywhere but on the sand went back to its shelf.
void TellPlantWentBack();
// Counts a purchase of the item in the current tank's run of same purchases: true on the
// purchase that should show the "needDifferent" tip (the fifth in a row, and so on).
bool CountSameBuying(const std::string& itemId);

}  // namespace Shop

// The shop icons' short tips ("SpecialMessage" element: messages file, text width, position,
// visible time), put up in the tip panel (SpecialMessageSettings).
class ShopSpecialMessage : public Interface {
public:
    explicit ShopSpecialMessage(const ObjectWeakPointer<XmlElement>& xml);

    // Nothing while a special message is on screen (receiver "SpecialMessage").
    void Show(const std::string& key, int yOffset);
    // The -100 offset when the shop tips are on screen.
    void ShowNeedDifferent();

private:
    SpecialMessageSettings _settings;
};
