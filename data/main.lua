-- The game as a player meets it: the main menu, the name asked at the first start, the players
-- and options dialogs, the levels (game.lua), the aquarium with its shop and the screensaver. The
-- screens' buttons send their message values to MainCommand, posted until their click is over.
-- With "dev" true, F12 on the main menu opens the developer menu (menu.lua).

-- The tank keeps its contents in the player's values, and they reach the disk when the storage is
-- committed: every screen change away from a tank lets the tank go and then commits.
local tankShowing = false
-- The shop is a screen of its own: the tank with the shop panel, meters and tips.
local shopShowing = false
-- The first-purchase tutorial is up in the shop (ShowShop).
local tutorialShowing = false
-- The cups won in the shop that its notice has still to tell, oldest first, and whether it is up
-- (ShopCommand).
local cupsToTell = {}
local cupNoticeUp = false

-- The tanks of the game (TANKS, tanks.xml; their screens in screens\tank_templates.xml). The
-- first is open from the start; a tank opens once the one before it holds the silver cup.
-- "Current Tank" is the tank on show: the aquarium, the shop, the screensaver and the menu's music
-- are that tank's.
local function TankOpen(n)
	if n == 1 then return true end
	if TANKS[n] == nil then return false end
	local cup = PermanentStorage.GetLocalStringOrDef((n - 1) .. " Cup", "None")
	return cup == "Silver" or cup == "Gold"
end

local function CurrentTank()
	return tonumber(PermanentStorage.GetLocalStringOrDef("Current Tank"))
end

-- A screen is built before the one it replaces goes; screens that share receiver names (the
-- tank, the dialogs' holders) come after a blank one.
local function ShowScreen(path)
	LoadControlTree("screens\\blank.xml")
	LoadControlTree(path)
end

-- What main.lua puts into a tank screen goes first, in this order: the shop panel (its icons
-- tell the goods and the equipment when the mouse leaves them), the goods, the equipment, the
-- tank, which saves its contents as it goes; then the commit and the tank's catalogue (the level
-- builds the catalogues of its own before the tank's screen goes).
local function LeaveTank()
	if tankShowing then
		if shopShowing then SendMessage("Shop panel", "clear children list") end
		tutorialShowing = false
		SendMessage("Shop goods", "clear children list")
		ClearTankEquipment()
		SendMessage("Tank view", "clear children list")
		PermanentStorage.Commit()
		SendMessage("Tank shop", "clear children list")
		tankShowing = false
		shopShowing = false
		cupsToTell = {}
		cupNoticeUp = false
	end
end

-- The kinds whose counts older profiles kept after the kind alone, by the tank that sells them: a
-- profile from before the second tank kept the first tank's fish so, and one from before the goods'
-- counts were kept after the tank's number every tank's plants and decorations. (The equipment's
-- state was always kept after the tank's number.)
local countsWithoutTank = {
	{"Goldfish", "Neon", "Angelfish", "SeaHorse", "Guppy", "Clownfish", "Discus", "BlueTang",
		"Weed", "Fan plant", "Grass", "Red weed", "Cabomba", "Sword plant", "Amphora", "Castle", "Wheel"},
	{"Sea fan", "Anemone", "Brain coral", "Staghorn coral", "Starfish", "Lighthouse"},
	{"Kelp", "Glow weed", "Tube sponge", "Sea grass", "Anchor", "Lantern"},
}

-- Values a profile from an older game may lack; the options dialog and the shop read them.
local function MendProfile()
	-- A missing value gets the default the program declares for it.
	for _, name in ipairs({"Sound Volume", "Music Volume"}) do
		if not PermanentStorage.IsGlobalNameDefined(name) then PermanentStorage.GetGlobalFloatOrDef(name) end
	end
	for _, name in ipairs({"isFullScreen", "isCursorCustom"}) do
		if not PermanentStorage.IsGlobalNameDefined(name) then PermanentStorage.GetGlobalBoolOrDef(name) end
	end
	for _, name in ipairs({"Money", "LevelNumber"}) do
		if not PermanentStorage.IsLocalNameDefined(name) then PermanentStorage.GetLocalIntOrDef(name) end
	end
	-- The tanks' cups, which the field reads for its cup bonus before the shop ever sets them.
	for tank = 1, #TANKS do
		PermanentStorage.GetLocalStringOrDef(tank .. " Cup")
	end
	-- The aquarium's money display counts up from what it showed last.
	if not PermanentStorage.IsLocalNameDefined("Money shown") then
		PermanentStorage.SetLocalInt("Money shown", PermanentStorage.GetLocalInt("Money"))
	end
	-- A tank on show that is not open (or no tank at all) gives way to the first.
	local current = CurrentTank()
	if current == nil or current ~= math.floor(current) or not TankOpen(current) then
		PermanentStorage.SetLocalString("Current Tank", "1")
	end
	-- A count is kept after its tank's number and kind ("1 Neon amount", "1 Weed amount"); older
	-- profiles kept it after the kind alone, which moves once to the tank of the kind. A count
	-- already under the tank's number stays as it is.
	for tank, kinds in ipairs(countsWithoutTank) do
		for _, kind in ipairs(kinds) do
			local old = kind .. " amount"
			if PermanentStorage.IsLocalNameDefined(old) then
				if not PermanentStorage.IsLocalNameDefined(tank .. " " .. old) then
					PermanentStorage.SetLocalInt(tank .. " " .. old, PermanentStorage.GetLocalInt(old))
				end
				PermanentStorage.UndefLocalName(old)
			end
		end
	end
end

-- Everything the aquarium screens use: the menu's font and buttons, the money texts of the game
-- (with the game's effects, though not its templates), the tank, the plants, the fish, the meters'
-- bars, the lists' arrows, the help boxes' frame and the shop's own pictures, samples and templates.
local function LoadHomeResources()
	LoadMenuResources()
	LoadGameEffects()
	LoadSceneryResources()
	LoadFishResources()
	LoadResourceOnce("screens\\controls_resources.xml")
	LoadResourceOnce("screens\\lists_resources.xml")
	LoadResourceOnce("screens\\text_resources.xml")
	LoadResourceOnce("screens\\shop_resources.xml")
	LoadResourceOnce("screens\\home_resources.xml")
	LoadTankTemplates()
	LoadTemplateOnce("screens\\equipment_templates.xml")
end

-- The tank on show into the screen's lists: its catalogue, meters and purchase hints first, then
-- the tank with its scenery, whose fish swim up to maxY; in gameMode nobody wishes.
local function ShowTank(maxY, gameMode)
	local n = CurrentTank()
	local tank = TANKS[n]
	SendMessage("Tank shop", "template TankShopTemplate")
	SendMessage("Tank shop", "defineText [tank] " .. n)
	SendMessage("Tank shop", "defineText [catalogue] " .. tank.catalogue)
	SendMessage("Tank shop", "create top instance")
	SendMessage("Tank view", "template TankViewTemplate")
	SendMessage("Tank view", "defineText [tank] " .. n)
	SendMessage("Tank view", "defineText [maxY] " .. maxY)
	SendMessage("Tank view", "defineText [gameMode] " .. tostring(gameMode))
	SendMessage("Tank view", "defineText [scenery] " .. tank.scenery)
	SendMessage("Tank view", "defineText [background] " .. tank.background)
	SendMessage("Tank view", "create top instance")
end

-- The aquarium's ways to the opened tanks on either side of the one on show: the tank, where the
-- button stands, its picture and where the tank's name stands.
local function ShowTankWays()
	local n = CurrentTank()
	local ways = {{n - 1, 8, "left", 54}, {n + 1, 752, "right", -14}}
	for _, way in ipairs(ways) do
		if way[1] >= 1 and TankOpen(way[1]) then
			SendMessage("Tank ways", "template TankWayTemplate")
			SendMessage("Tank ways", "defineText [x] " .. way[2])
			SendMessage("Tank ways", "defineText [way] " .. way[3])
			SendMessage("Tank ways", "defineText [tank] " .. way[1])
			SendMessage("Tank ways", "defineText [name] " .. ShownText(TANKS[way[1]].name))
			SendMessage("Tank ways", "defineText [nameX] " .. way[4])
			SendMessage("Tank ways", "create top instance")
		end
	end
end

-- Another tank on show: the screen is built again for it (its cups are read when it is built).
local function GoToTank(n)
	if not TankOpen(n) then return end
	LeaveTank()
	PermanentStorage.SetLocalString("Current Tank", tostring(n))
	ShowAquarium()
end

-- The conductors of the goods, which register with the tank's purchase hints: the fish wish
-- for them in the aquarium as in the shop.
local function ShowGoods()
	SendMessage("Shop goods", "template ShopGoods" .. CurrentTank() .. "Template")
	SendMessage("Shop goods", "create top instance")
end

-- The aquarium's cups: a cup the tank holds shows lit; one won since the aquarium was last shown
-- lights up there after a moment. "<tank> <level> cup dark" is true while the player has not
-- seen that cup lit.
local cupLevels = {"Bronze", "Silver", "Gold"}

-- The notice of a cup just won, over the aquarium; with the silver cup it tells of the tank that
-- opens.
local function TellCupWon(level, opened)
	SendMessage("Cup notice", "clear children list")
	SendMessage("Cup notice", "template CupWon" .. level .. "Template")
	if opened ~= nil then
		SendMessage("Cup notice", "defineText [next] " .. ShownText(opened.name) .. " is open, to the right!")
	else
		SendMessage("Cup notice", "defineText [next] Shop on for the next one!")
	end
	SendMessage("Cup notice", "create top instance")
	SendMessage("Cup won notice", "show")
end

local function ShowCups()
	local tank = PermanentStorage.GetLocalStringOrDef("Current Tank")
	local cup = PermanentStorage.GetLocalStringOrDef(tank .. " Cup", "None")
	local held = 0
	local revealed = nil
	local opened = nil
	for i = 1, #cupLevels do
		if cup == cupLevels[i] then held = i end
	end
	for i = 1, #cupLevels do
		local dark = tank .. " " .. cupLevels[i] .. " cup dark"
		if i > held then
			PermanentStorage.SetLocalBool(dark, true)
		elseif PermanentStorage.GetLocalBoolOrDef(dark, true) then
			-- Dark when the reveal starts, lit once it has run.
			PermanentStorage.SetLocalBool(dark, true)
			SendMessage(cupLevels[i] .. " cup", "EffectShow")
			PermanentStorage.SetLocalBool(dark, false)
			revealed = cupLevels[i]
			if revealed == "Silver" then opened = TANKS[tonumber(tank) + 1] end
		end
	end
	if revealed ~= nil then TellCupWon(revealed, opened) end
end

local function LoadMenuDialogs()
	LoadMenuResources()
	LoadResourceOnce("screens\\controls_resources.xml")
	LoadResourceOnce("screens\\lists_resources.xml")
	LoadResourceOnce("screens\\text_resources.xml")
	LoadResourceOnce("screens\\home_resources.xml")
	LoadTemplateOnce("screens\\home_templates.xml")
end

function ShowMainMenu()
	LeaveTank()
	LoadMenuDialogs()
	ShowScreen("screens\\main_menu.xml")
	PlayMusic(MenuMusic())
end

-- A dialog of the menu: its template goes on top of the menu, and its conductor reports back
-- with the given message when it closes.
local function OpenMenuDialog(template, dispatcher, finishMessage)
	SendMessage("Menu dialogs", "template " .. template)
	SendMessage("Menu dialogs", "create top instance")
	SendMessage(dispatcher, "report finish to post:lua:MainCommand")
	SendMessage(dispatcher, "set finish message " .. finishMessage)
	SendMessage(dispatcher, "Show dialog")
end

function ShowAquarium()
	LeaveTank()
	LoadHomeResources()
	ShowScreen("screens\\home.xml")
	PlayMusic(HomeMusic())
	ShowTank(430, false)
	ShowGoods()
	ShowTankEquipment(CurrentTank())
	ShowCups()
	ShowTankWays()
	tankShowing = true
end

-- The first-purchase tutorial of a new player ("Want tutorial", set when the player is made):
-- on the first shop visit with money enough for the weed, steps tell him to press the weed,
-- carry it onto the sand and let go there (or into the basket, which takes it back). Its frame
-- holds the guard that ends the tutorial when the frame goes: when the plant is placed, on Skip,
-- or when the shop closes. The plant icons report each step (ShopCommand).


-- Each step's two lines and where its arrows point ("down" at a point below, "right" at one to
-- the right): the weed's icon, the sand of the lifted tank, which stays where it is while the
-- weed is carried, and the basket that comes in as the shop panel goes down.
local tutorialSteps = {
	Press = {"Your first plant! Press the weed on the plants shelf", "and keep the mouse button down.",
		{{46, 99, "right"}}},
	Carry = {"Now carry it up onto the sand,", "still holding the button down.", {{400, 260, "down"}}},
	Drop = {"Let go over the sand to plant it there.", "Dropped in the basket, it goes back to the shop.",
		{{400, 260, "down"}, {676, 104, "right"}}},
}

-- The icons report their steps whether the tutorial is up or not: only its own steps show.
local function ShowTutorialStep(name)
	if not tutorialShowing then return end
	WriteToLog("Shop tutorial step: " .. name)
	local step = tutorialSteps[name]
	SendMessage("Shop tutorial step", "clear children list")
	SendMessage("Shop tutorial step", "template ShopTutorialStepTemplate")
	SendMessage("Shop tutorial step", "defineText [first] " .. step[1])
	SendMessage("Shop tutorial step", "defineText [second] " .. step[2])
	SendMessage("Shop tutorial step", "create top instance")
	SendMessage("Shop tutorial arrows", "clear children list")
	for i = 1, #step[3] do
		local x, y, way = step[3][i][1], step[3][i][2], step[3][i][3]
		SendMessage("Shop tutorial arrows", "template ShopTutorialArrowTemplate")
		SendMessage("Shop tutorial arrows", "defineText [x] " .. x)
		SendMessage("Shop tutorial arrows", "defineText [y] " .. y)
		SendMessage("Shop tutorial arrows", "defineText [way] " .. way)
		SendMessage("Shop tutorial arrows", "defineText [kx] " .. (way == "right" and "1.0" or "0.0"))
		SendMessage("Shop tutorial arrows", "defineText [ky] " .. (way == "down" and "-1.0" or "0.0"))
		SendMessage("Shop tutorial arrows", "create top instance")
	end
end

local function StartShopTutorial()
	if not PermanentStorage.GetLocalBoolOrDef("Want tutorial") or not IsReceiver("Weed dispatcher") then return end
	local price = tonumber(SendMessageReply("Weed dispatcher", "get cost"))
	if price == nil or PermanentStorage.GetLocalInt("Money") < price then return end
	PermanentStorage.SetLocalBool("temp:First shop tutorial started", true)
	PermanentStorage.SetLocalBool("temp:First shop tutorial complete", false)
	SendMessage("Shop tutorial", "template ShopTutorialTemplate")
	SendMessage("Shop tutorial", "create top instance")
	tutorialShowing = true
	ShowTutorialStep("Press")
end

local function EndShopTutorial(placed)
	if not tutorialShowing then return end
	WriteToLog(placed and "Shop tutorial done: the plant is placed" or "Shop tutorial skipped")
	tutorialShowing = false
	PermanentStorage.SetLocalBool("temp:First shop tutorial complete", true)
	SendMessage("Shop tutorial", "clear children list")
	if placed then
		SendMessage("Shop tutorial", "template ShopTutorialDoneTemplate")
		SendMessage("Shop tutorial", "create top instance")
		SendMessage("Shop tutorial done", "show")
	end
end

function ShowShop()
	LeaveTank()
	LoadHomeResources()
	ShowScreen("screens\\shop.xml")
	PlayMusic(HomeMusic())
	ShowTank(370, false)
	SendMessage("Tank sand", "template TankSandTemplate")
	SendMessage("Tank sand", "defineText [background] " .. TANKS[CurrentTank()].background)
	SendMessage("Tank sand", "create top instance")
	ShowGoods()
	ShowTankEquipment(CurrentTank())
	SendMessage("Shop panel", "template Aquarium" .. CurrentTank() .. "Template")
	SendMessage("Shop panel", "create top instance")
	SendMessage(CurrentTank() .. " Aquarium bottom", "entered shop")
	tankShowing = true
	shopShowing = true
	StartShopTutorial()
end

function ShowScreensaver()
	LoadHomeResources()
	ShowScreen("screens\\screensaver.xml")
	ShowTank(430, true)
	ShowTankEquipment(CurrentTank())
end

-- The players dialog's New, Rename and Delete: the name panel asks for a new player's name or a
-- new name for the player chosen in the list, and the delete question names him.
local function PlayersButton(command)
	local chosen = SendMessageReply("Players listbox", "get active")
	if command == "players rename" then
		PermanentStorage.SetLocalString("temp:Name prompt", "A new name for " .. chosen)
		SendMessage("Players dispatcher", "Players dialog rename pressed")
	elseif command == "players delete" then
		PermanentStorage.SetLocalString("temp:Player to delete", chosen)
		SendMessage("Players dispatcher", "Players dialog delete pressed")
	else
		PermanentStorage.SetLocalString("temp:Name prompt", "Enter your name")
		SendMessage("Players dispatcher", "Players dialog new pressed")
	end
end

-- The first start: the menu with the name panel open; the player made from it replaces the
-- stored stand-in, or takes it over when he has its name (see GameFunc).
local function AskFirstName()
	OpenMenuDialog("PlayersDialogTemplate", "Players dispatcher", "players closed")
	PlayersButton("players new")
end

function StartGame()
	MendProfile()
	ApplyVolumes()
	if ScreensaverMode() then
		ShowScreensaver()
		return
	end
	ShowMainMenu()
	-- The level's lists now, so that a level opens without parsing them; its pictures only once
	-- a level is on its way (UploadLevelPictures). What the driver makes for the kinds of drawing
	-- the game does is made while the menu shows: the first frames of the level and the
	-- aquarium do not wait for it.
	LoadGameLists()
	PrepareDrawing()
	if PermanentStorage.GetGlobalBoolOrDef("First start") then
		AskFirstName()
	end
end

function MainCommand(text)
	if text == "play" then
		-- The fade's glass and its end may both ask for the level.
		if gameShowing then return end
		LeaveTank()
		Sound:FadeOutTrack("Menu" .. PermanentStorage.GetLocalStringOrDef("Current Tank"), 1.0)
		ShowGame()
	elseif text == "fade to play" then
		UploadLevelPictures()
		SendMessage("Screen fade", "template HomeFadeTemplate")
		SendMessage("Screen fade", "create top instance")
	elseif text == "aquarium" then
		ShowAquarium()
	elseif text == "shop" then
		ShowShop()
	elseif text == "shop done" then
		ShowAquarium()
	elseif HeadCut(text, "go to tank ") then
		GoToTank(tonumber(HeadCut(text, "go to tank ")))
	elseif text == "menu" then
		ShowMainMenu()
	elseif text == "credits" then
		ShowCredits()
	elseif text == "players" then
		OpenMenuDialog("PlayersDialogTemplate", "Players dispatcher", "players closed")
	elseif text == "players new" or text == "players rename" or text == "players delete" then
		PlayersButton(text)
	elseif text == "options" then
		OpenMenuDialog("OptionsDialogTemplate", "Options dispatcher", "options closed")
	elseif text == "players closed" or text == "options closed" then
		MendProfile()
		ApplyVolumes()
		PermanentStorage.Commit()
		-- The dialog slides away and goes after that; till then its conductor still works (the
		-- options put the window and the volumes back in the next frame) and its glass keeps the
		-- menu from the mouse.
		SendMessage("Menu dialogs reminder", "set delay 0.5")
		SendMessage("Menu dialogs reminder", "set message dialog gone")
		SendMessage("Menu dialogs reminder", "report to post:lua:MainCommand")
	elseif text == "dialog gone" then
		SendMessage("Menu dialogs", "clear children list")
	elseif text == "developer" then
		if PermanentStorage.GetGlobalBoolOrDef("dev", false) then ShowMenu() end
	elseif text == "quit" then
		LeaveTank()
		WriteToLog("The player quits")
		CloseApplication()
	else
		UnknownCommand("MainCommand", text)
	end
end

-- The notice of a cup won in the shop tells one at a time, each for its time; a tank its silver
-- cup opens is named. Gold keeps the meters on the range of silver.
local nextCups = {Bronze = "the silver cup", Silver = "the gold cup"}

local function TellNextCup()
	if cupNoticeUp or #cupsToTell == 0 or not IsReceiver("cup range notice") then return end
	local won = cupsToTell[1]
	for i = 1, #cupsToTell do cupsToTell[i] = cupsToTell[i + 1] end
	local second, third = "Its meters start again,", "now towards " .. (nextCups[won.cup] or "") .. "."
	local opened = won.cup == "Silver" and TANKS[won.tank + 1] or nil
	if opened ~= nil then
		second, third = ShownText(opened.name) .. " is open: its way", "is in the aquarium."
	elseif won.cup == "Gold" then
		second, third = "The best cup a tank can win:", "its meters stay full."
	end
	WriteToLog("Cup notice in the shop: " .. won.cup)
	SendMessage("cup range notice lines", "clear children list")
	SendMessage("cup range notice lines", "template ShopCupNoticeLinesTemplate")
	SendMessage("cup range notice lines", "defineText [cup] " .. string.lower(won.cup))
	SendMessage("cup range notice lines", "defineText [second] " .. second)
	SendMessage("cup range notice lines", "defineText [third] " .. third)
	SendMessage("cup range notice lines", "create top instance")
	SendMessage("cup range notice", "show")
	cupNoticeUp = true
end

-- The shop's meters: a cup won ("cup won"), a meter filled for the first time ("full " and the
-- meter) and the full meter's effect ("restart"). A cup won in the shop is told there, since its
-- meters fall back to the start of the next cup's range; the tips tell the player of cups, the
-- meters show the rest themselves. The cup notice gone ("cup notice gone"), the plant icons'
-- tutorial steps ("tutorial ..."), and the tutorial's Skip button.
function ShopCommand(text)
	if text == "cup won" then
		local tank = CurrentTank()
		local cup = PermanentStorage.GetLocalStringOrDef(tank .. " Cup", "None")
		WriteToLog("Cup of tank " .. tank .. ": " .. cup)
		cupsToTell[#cupsToTell + 1] = {tank = tank, cup = cup}
		TellNextCup()
	elseif text == "cup notice gone" then
		cupNoticeUp = false
		TellNextCup()
	elseif HeadCut(text, "full ") or text == "restart" then
		return
	elseif text == "tutorial started" then
		ShowTutorialStep("Carry")
	elseif text == "tutorial on sand" then
		ShowTutorialStep("Drop")
	elseif text == "tutorial cancelled" then
		ShowTutorialStep("Press")
	elseif text == "tutorial complete" then
		EndShopTutorial(true)
	elseif text == "tutorial skip" then
		EndShopTutorial(false)
	else
		UnknownCommand("ShopCommand", text)
	end
end

-- "Start intro" comes from the players dialog once a new player has been made and is active;
-- "Screen saver done" from the window in screensaver mode on a key or a larger mouse move.
function GameFunc(text)
	if text == "Screen saver done" then
		CloseApplication()
	elseif text == "Start intro" then
		if PermanentStorage.GetGlobalBoolOrDef("First start") then
			-- The stand-in of the seeded storage goes; the new player is the only one.
			PermanentStorage.DeleteInactivePlayers()
			PermanentStorage.SetGlobalBool("First start", false)
		end
		MendProfile()
		ApplyVolumes()
		-- A new player is shown how to buy his first plant (ShowShop).
		PermanentStorage.SetLocalBool("Want tutorial", true)
		PermanentStorage.Commit()
		ShowMainMenu()
	else
		UnknownCommand("GameFunc", text)
	end
end
