/*
 * Makes the scenery controls creatable by name. RegisterSceneryClasses pairs each name string with
 * a ControlFactory maker of the matching class, so a layout can ask for any of these controls by
 * that string. Only one class also takes part in tank item records.
 */
#include "aquarium/SceneryClasses.h"

#include "aquarium/ComfortEquipment.h"
#include "aquarium/ExtendedWaterPlantControl.h"
#include "aquarium/SceneryCups.h"
#include "aquarium/SceneryDecorations.h"
#include "aquarium/SceneryEffects.h"
#include "aquarium/SceneryPointers.h"
#include "aquarium/TankRecords.h"
#include "controls/ControlFactory.h"

// The strings here are the keys handed to the factory, so a layout has to use exactly the same
// spelling, case included, to get the control.
void RegisterSceneryClasses() {
    ControlFactory::RegisterControl("ExtendedWaterPlantControl", ControlFactory::Make<ExtendedWaterPlantControl>());
    // ExtendedWaterPlantControl is the only class here also registered with TankItemRecords, which
    // receives its record check and its goods recorder with nullptr in the slot between them.
    TankItemRecords::Register("ExtendedWaterPlantControl", true, &ExtendedWaterPlantControl::CheckRecord, nullptr,
                              &ExtendedWaterPlantControl::RecordGoods);
    ControlFactory::RegisterControl("ChestControl", ControlFactory::Make<ChestControl>());
    ControlFactory::RegisterControl("HelmetControl", ControlFactory::Make<HelmetControl>());
    ControlFactory::RegisterControl("DiverControl", ControlFactory::Make<DiverControl>());
    ControlFactory::RegisterControl("CockleShellControl", ControlFactory::Make<CockleShellControl>());
    ControlFactory::RegisterControl("CrabControl", ControlFactory::Make<CrabControl>());
    ControlFactory::RegisterControl("MillControl", ControlFactory::Make<MillControl>());
    ControlFactory::RegisterControl("CausticControl", ControlFactory::Make<CausticControl>());
    ControlFactory::RegisterControl("BubblesBackGround", ControlFactory::Make<BubblesBackGround>());
    ControlFactory::RegisterControl("ArrowControl", ControlFactory::Make<ArrowControl>());
    ControlFactory::RegisterControl("FiveStarsControl", ControlFactory::Make<FiveStarsControl>());
    ControlFactory::RegisterControl("MouseHelpControl", ControlFactory::Make<MouseHelpControl>());
    ControlFactory::RegisterControl("CupRenderControl", ControlFactory::Make<CupRenderControl>());
    ControlFactory::RegisterControl("CupAnimationControl", ControlFactory::Make<CupAnimationControl>());
    ControlFactory::RegisterControl("CompressorControl", ControlFactory::Make<CompressorControl>());
    ControlFactory::RegisterControl("ThermoregulatorControl", ControlFactory::Make<ThermoregulatorControl>());
    ControlFactory::RegisterControl("AquaFilterControl", ControlFactory::Make<AquaFilterControl>());
    ControlFactory::RegisterControl("SunlightControl", ControlFactory::Make<SunlightControl>());
    ControlFactory::RegisterControl("FeedControl", ControlFactory::Make<FeedControl>());
}
