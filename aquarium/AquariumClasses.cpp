/*
 * Registers the aquarium's control, definition and tank-record factories with the control factory,
 * and then the scenery and shop classes. Guarded by a static flag, so only the first call does any
 * work.
 */
#include "aquarium/AquariumClasses.h"

#include "aquarium/AquariumDispatcherControl.h"
#include "aquarium/BackGroundDefinition.h"
#include "aquarium/BasketControl.h"
#include "aquarium/FishControl.h"
#include "aquarium/SceneryClasses.h"
#include "aquarium/ShopClasses.h"
#include "aquarium/ShowTipsControl.h"
#include "aquarium/TankRecords.h"
#include "aquarium/ZOrderControl.h"
#include "controls/ControlFactory.h"

void RegisterAquariumClasses() {
    static bool isRegistered = false;
    if (isRegistered) {
        return;
    }
    // The flag is set before any registration, so a call made again during registration returns at
    // once.
    isRegistered = true;
    ControlFactory::RegisterControl("ZOrderControl", ControlFactory::Make<ZOrderControl>());
    ControlFactory::RegisterControl("AquariumDispatcherControl", ControlFactory::Make<AquariumDispatcherControl>());
    ControlFactory::RegisterControl("BasketControl", ControlFactory::Make<BasketControl>());
    ControlFactory::RegisterControl("FishControl", ControlFactory::Make<FishControl>());
    // FishControl's check and record callbacks are what the tank records use to store the fish of
    // a tank and the goods bought for it.
    TankItemRecords::Register("FishControl", false, &FishControl::CheckRecord, &FishControl::RecordFish,
                              &FishControl::RecordGoods);
    TankItemRecords::LimitStoredTanks();
    ControlFactory::RegisterDefinition("BackGroundDefinition", ControlFactory::MakeDefinition<BackGroundDefinition>());
    RegisterSceneryClasses();
    RegisterAquariumShopClasses();
    ControlFactory::RegisterControl("ShowTipsControl", ControlFactory::Make<ShowTipsControl>());
}
