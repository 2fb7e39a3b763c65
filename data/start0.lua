-- Runs before the splash loop: the texts of the shell, the scripts of the screens and the splash
-- pictures, which end the loop once shown (at once when there are none; never in screensaver mode).
LoadResource("screens\\first-resources.xml")
dofile("menu.lua")
dofile("game.lua")
dofile("main.lua")
dofile("equipment.lua")
dofile("intro.lua")
if not ScreensaverMode() then
	LoadControlTree("screens\\splash.xml")
end
