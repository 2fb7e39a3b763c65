/*
 * Registers the scroll panel, scroll button, scroll dispatcher, list box and tab controls with the
 * control factory under their class names, so that layouts can create them by name.
 */
#include "widgets/ListWidgetClasses.h"

#include "controls/ControlFactory.h"
#include "widgets/ListboxControl.h"
#include "widgets/OneTabControl.h"
#include "widgets/ScrollPanelControls.h"
#include "widgets/TabSetControl.h"

void RegisterListWidgetClasses() {
    // The static flag makes every later call do nothing, so each name is registered once.
    static bool isRegistered = false;
    if (isRegistered) return;
    isRegistered = true;
    ControlFactory::RegisterControl("HScrollPanelControl", ControlFactory::Make<HScrollPanelControl>());
    ControlFactory::RegisterControl("VScrollPanelControl", ControlFactory::Make<VScrollPanelControl>());
    ControlFactory::RegisterControl("MinScrollButtonControl", ControlFactory::Make<MinScrollButtonControl>());
    ControlFactory::RegisterControl("MaxScrollButtonControl", ControlFactory::Make<MaxScrollButtonControl>());
    ControlFactory::RegisterControl("ScrollDispatcherControl", ControlFactory::Make<ScrollDispatcherControl>());
    ControlFactory::RegisterControl("ListboxControl", ControlFactory::Make<ListboxControl>());
    ControlFactory::RegisterControl("OneTabControl", ControlFactory::Make<OneTabControl>());
    ControlFactory::RegisterControl("TabSetControl", ControlFactory::Make<TabSetControl>());
}
