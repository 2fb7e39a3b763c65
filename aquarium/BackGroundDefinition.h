#pragma once
// Stocks a background tank: chooses fish kinds from the tanks' catalogues and the player's stock,
// writes the tank's state record with a random number of fish of each kind and adds the next of a
// cycle of fixed layouts. All of it happens in the constructor.

#include <map>
#include <string>
#include <vector>

#include "aquarium/ShopCatalogue.h"
#include "content/Definition.h"

class BackGroundDefinition : public Definition {
public:
    // Fish kind id to the range of fish a background tank shows of it.
    using Catalogue = std::map<std::string, ShopContentDefinition::FishRange>;

    // The file that lists the tanks of the game, one child element of its root a tank.
    static constexpr const char* TANKS_FILE = "tanks.xml";

    // Takes the fish of the catalogues "1 Fish Database" to "N Fish Database", N the number of
    // tanks; a catalogue that is not there is reported.
    explicit BackGroundDefinition(const ObjectWeakPointer<XmlElement>& xml);
    ~BackGroundDefinition() override;

    // The number of tanks: the entries of TANKS_FILE.
    static int CountTanks();

    // The work of the constructor on the tanks' catalogues, in tank order (the first is tank 1's).
    static void Stock(const ObjectWeakPointer<XmlElement>& xml, std::vector<Catalogue> catalogues);

    // Drops random entries (the last one moves into the dropped one's place) until at most
    // count remain.
    static void ReduceTo(std::vector<std::string>& kinds, std::size_t count);
};
