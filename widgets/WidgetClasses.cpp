/*
 * Registers the widget control classes with ControlFactory, pairing each text name with a maker
 * for its class from ControlFactory::Make.
 */
#include "widgets/WidgetClasses.h"

#include "controls/ControlFactory.h"
#include "widgets/ContextHelpClientControl.h"
#include "widgets/CreditsControl.h"
#include "widgets/OptionsDispatcherControl.h"
#include "widgets/PlayersDispatcherControl.h"
#include "widgets/StaticTextControl.h"
#include "widgets/ToolTipControl.h"

void RegisterWidgetClasses() {
    // A function-local flag: every call after the first returns at once, so no name is registered
    // twice.
    static bool isRegistered = false;
    if (isRegistered) {
        return;
    }
    isRegistered = true;
    ControlFactory::RegisterControl("StaticTextControl", ControlFactory::Make<StaticTextControl>());
    ControlFactory::RegisterControl("CreditsControl", ControlFactory::Make<CreditsControl>());
    ControlFactory::RegisterControl("ToolTipControl", ControlFactory::Make<ToolTipControl>());
    ControlFactory::RegisterControl("ContextHelpClientControl", ControlFactory::Make<ContextHelpClientControl>());
    ControlFactory::RegisterControl("MRContextHelpClientControl", ControlFactory::Make<MRContextHelpClientControl>());
    ControlFactory::RegisterControl("OptionsDispatcherControl", ControlFactory::Make<OptionsDispatcherControl>());
    ControlFactory::RegisterControl("PlayersDispatcherControl", ControlFactory::Make<PlayersDispatcherControl>());
}
