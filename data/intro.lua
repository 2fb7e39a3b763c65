-- The screens the game shows around its menu: the load screen of the start (start.lua) and the
-- credits, which the main menu's Credits button opens and a click or Escape closes.

-- Not in screensaver mode: a screensaver starts quietly on the player's tank.
function ShowLoadScreen()
	if ScreensaverMode() then return end
	LoadMenuResources()
	LoadResourceOnce("screens\\load_resources.xml")
	LoadTemplateOnce("screens\\intro_templates.xml")
	LoadControlTree("screens\\load.xml")
end

function ShowCredits()
	LoadMenuResources()
	LoadResourceOnce("screens\\load_resources.xml")
	LoadFishResources()
	LoadResourceOnce("screens\\credits_resources.xml")
	LoadTemplateOnce("screens\\intro_templates.xml")
	LoadControlTree("screens\\blank.xml")
	LoadControlTree("screens\\credits.xml")
end
