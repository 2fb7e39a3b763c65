-- The developer menu: a title, three buttons (the game, music on and off, quit) and a second
-- screen (key S) with a button back; letter keys open the developer demo screens (the list is in
-- MenuCommand below and in dev/menu.xml), Escape there comes back. The game (main.lua) opens
-- it with F12 when "dev" is true. Call ShowMenu() from start.lua: the resource list holds the
-- button sounds, which need the running sound system.

local musicOn = false

-- Lists, effects and templates are registered once; a second load of one would report every name.
local loaded = {}
local function Once(load, path)
	if not loaded[path] then
		load(path)
		loaded[path] = true
	end
end
function LoadResourceOnce(path) Once(LoadResource, path) end
function LoadEffectsOnce(path) Once(LoadEffects, path) end
function LoadTemplateOnce(path) Once(LoadTemplate, path) end

-- The last branch of every *Command function: a text it has no branch for (a misspelt message of
-- a button or a script) is a script error naming the function and the text, told once in the log
-- by the call that brought it. content-check --wiring checks the texts sent to such a function
-- against its branches.
function UnknownCommand(functionName, text)
	error(functionName .. ": no command \"" .. text .. "\"", 2)
end

-- The rest of a text after its leading words, or nil when it does not start with them.
function HeadCut(text, head)
	if string.sub(text, 1, string.len(head)) == head then return string.sub(text, string.len(head) + 1) end
	return nil
end

-- The tanks of the game in the order they open (tanks.xml): each one's name, catalogue, fixed
-- scenery and water and sand picture. A tank's number is its place in the list. A tanks.xml that
-- cannot be read, is no list of Tanks, lists no tank or a tank without one of these stops the
-- scripts here: the game cannot start without its tanks. The texts come whole; a screen shows a
-- name as ShownText cuts it.
TANKS = ReadRecords("tanks.xml", "Tanks", {"name", "catalogue", "scenery", "background"})

-- True when the program runs as the screensaver: no splash, no load screen, the player's tank.
function ScreensaverMode()
	return PermanentStorage.GetGlobalBoolOrDef("temp:ScreensaverMode")
end

-- The font, the button pictures and sounds, shared with the other screens.
function LoadMenuResources()
	LoadResourceOnce("menu_resources.xml")
	commonResourcesLoaded = true
end

function ShowMenu()
	LoadMenuResources()
	LoadControlTree("dev\\menu.xml")
end

-- The match-three pieces, particle effects and samples shared by the game and the effects demo.
function LoadMatch3Pieces()
	LoadResourceOnce("screens\\match3_pieces_resources.xml")
	LoadEffectsOnce("particles\\Match3Effects.xml")
end

-- The tank's pictures, and the plants and decorations in it.
function LoadAquariumResources()
	LoadResourceOnce("screens\\aquarium_resources.xml")
end
-- The fish kinds' pictures and their effects.
function LoadFishResources()
	LoadAquariumResources()
	LoadResourceOnce("screens\\fish_resources.xml")
	LoadEffectsOnce("particles\\FishEffects.xml")
end
function LoadSceneryResources()
	LoadAquariumResources()
	LoadResourceOnce("screens\\scenery_resources.xml")
	LoadEffectsOnce("particles\\SceneryEffects.xml")
end

-- The menu buttons send their message values here, posted until their click is over.
function MenuCommand(text)
	if text == "game" then
		if ShowGame == nil then dofile("game.lua") end
		ShowGame()
	elseif text == "second" then
		LoadControlTree("dev\\second.xml")
	elseif text == "back" then
		LoadControlTree("dev\\menu.xml")
	elseif text == "music" then
		musicOn = not musicOn
		if musicOn then
			PlayMusic("Menu1")
		else
			Sound:FadeOutTrack("Menu1", 1.0)
		end
	elseif text == "flow" then
		if FlowStart == nil then dofile("dev/flow.lua") end
		FlowStart()
	elseif text == "decorators" then
		if ShowDecoratorsScreen == nil then dofile("dev/decorators.lua") end
		LoadResourceOnce("dev\\decorators_resources.xml")
		LoadControlTree("dev\\decorators.xml")
	elseif text == "controls" then  -- key V: the value widgets
		if ShowControlsScreen == nil then dofile("dev/controls.lua") end
		ShowControlsScreen()
	elseif text == "layered" then
		LoadControlTree("dev\\layered_demo.xml")
	elseif text == "text" then
		if ShowTextScreen == nil then dofile("dev/text.lua") end
		ShowTextScreen()
	elseif text == "effects" then
		if ShowMatch3EffectsScreen == nil then dofile("dev/match3_effects.lua") end
		ShowMatch3EffectsScreen()
	elseif text == "aquarium" then
		LoadAquariumResources()
		LoadControlTree("dev\\aquarium.xml")
	elseif text == "scenery" then
		LoadSceneryResources()
		LoadControlTree("dev\\scenery.xml")
		SceneryEquipment("show")
	elseif text == "fish" then  -- key H: the demo fish tank
		LoadFishResources()
		-- What a fish may wish for depends on what the player can pay.
		if not PermanentStorage.IsLocalNameDefined("Money") then PermanentStorage.SetLocalInt("Money", 500) end
		-- The shop entries come once the purchase hints they register with are up.
		PermanentStorage.SetGlobalBool("temp:Fish demo shop", false)
		LoadControlTree("dev\\fish.xml")
		PermanentStorage.SetGlobalBool("temp:Fish demo shop", true)
	elseif text == "lists" then  -- key I: list box, scroll panels and tabs
		if ShowListsScreen == nil then dofile("dev/lists.lua") end
		ShowListsScreen()
	elseif text == "animated" then  -- key N: the animated and diagnostic widgets
		if ShowAnimationScreen == nil then dofile("dev/animation.lua") end
		ShowAnimationScreen()
	elseif text == "quit" then
		CloseApplication()
	else
		UnknownCommand("MenuCommand", text)
	end
end

-- The equipment of the demo scenery tank (dev/scenery.xml). "show" builds it once the screen's
-- definitions exist, so that it goes before them. Its icons and key B ("all") send a piece's name
-- here: a piece not yet bought is bought, a bought one upgraded. The demo keeps the player's money
-- up to what the pieces cost.
function SceneryEquipment(piece)
	if piece == "show" then
		LoadMatch3Pieces()  -- the money text's font
		SendMessage("Scenery equipment", "template SceneryEquipmentTemplate")
		SendMessage("Scenery equipment", "create top instance")
		return
	elseif piece == "all" then
		for _, name in ipairs({"Scenery compressor", "Scenery thermoregulator", "Scenery filter", "Scenery sunlight",
		                      "Scenery feeder"}) do
			SceneryEquipment(name)
		end
		return
	end
	if PermanentStorage.GetLocalIntOrDef("Money") < 500 then PermanentStorage.SetLocalInt("Money", 500) end
	if EquipmentCommand == nil then dofile("equipment.lua") end
	local state = PermanentStorage.GetLocalStringOrDef(piece, "None")
	if state == "None" then
		EquipmentCommand("buy " .. piece)
	elseif state == "Bought" then
		EquipmentCommand("upgrade " .. piece)
	end
end

-- The screens' music and the options' volumes.
dofile("music.lua")
