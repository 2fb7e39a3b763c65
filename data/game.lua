-- The match-three game screen: the level time and bonus functions the game field calls, and the
-- commands of the screen's buttons and dialogs. ShowGame() opens the screen at the player's level.
-- A finished level goes on to the player's aquarium and Escape back to the menu (main.lua); with
-- the developer menu alone, both go back to it.

gameShowing = false
-- The level's card is made and shows once its board has appeared ("board shown").
local levelCardWaiting = false

-- The card each of the first levels opens with, by the level's number, as PlLevels.xml orders them:
-- the goal (1), the colours (2), the bombs (3), gold (4), locks (5), the bigger bombs (8, the open
-- board; the lightning's hint box tells what brings one).
local levelCards = {
	[1] = "LevelCardGoalTemplate",
	[2] = "LevelCardColoursTemplate",
	[3] = "LevelCardBombsTemplate",
	[4] = "LevelCardGoldTemplate",
	[5] = "LevelCardLocksTemplate",
	[8] = "LevelCardBigBombsTemplate",
}

-- The level's time in seconds from the file's time.
function LevelTime(fileTime)
	return fileTime
end

-- Money per percent of time left at the end of a won level.
function TimeBonusK(levelTime)
	return 0.5
end

-- Money per point of the level's score.
function ScoreBonusK(unused)
	return 0.02
end

-- The lists of the pieces and the field's pictures, samples and texts (the money texts among
-- them); the hint panel's arrow comes with the scenery. They draw no random numbers.
function LoadGameLists()
	LoadResourceOnce("screens\\match3_pieces_resources.xml")
	LoadAquariumResources()
	LoadResourceOnce("screens\\scenery_resources.xml")
	LoadResourceOnce("screens\\game_resources.xml")
	LoadResourceOnce("screens\\game_results_resources.xml")
end

-- The lists and the effects, which draw from the generator: a level loads them just before its
-- board is made, the aquarium screens in the same order.
function LoadGameEffects()
	LoadGameLists()
	LoadMatch3Pieces()
	LoadSceneryResources()
	LoadEffectsOnce("particles\\FieldEffects.xml")
	LoadEffectsOnce("particles\\StatisticsEffects.xml")
end

-- The templates the tanks' catalogues build their goods from, and the tanks' own: the aquarium's
-- screens and the level's background tank use them.
function LoadTankTemplates()
	LoadTemplateOnce("screens\\home_templates.xml")
	LoadTemplateOnce("screens\\shop_templates.xml")
	LoadTemplateOnce("screens\\tank_templates.xml")
end

-- With the templates of the field's boxes, which only a level builds, and what the player's fish
-- behind the board need: the three tanks' catalogues, the fish and the plants of the layouts.
function LoadGameResources()
	LoadGameEffects()
	LoadTemplateOnce("screens\\game_templates.xml")
	LoadTemplateOnce("screens\\game_editor_templates.xml")
	-- The fish's pictures, not their effects: those draw from the generator, and a fish behind the
	-- board makes none.
	LoadAquariumResources()
	LoadResourceOnce("screens\\fish_resources.xml")
	LoadResourceOnce("screens\\home_resources.xml")
	LoadTankTemplates()
end

-- Whether the player's level was left running: it is played on where it stopped.
function LevelPlayedOn()
	return PermanentStorage.IsLocalNameDefined("Need restart/continue level dialog")
		and PermanentStorage.GetLocalBool("Need restart/continue level dialog")
end

-- The level's pictures go onto the device a few after each frame from the first call on, the
-- largest first: the menu does not hold them, and a level opens without a long frame, under its
-- fade-in or under the aquarium's fade before it. A level played on shows at once, without a
-- fade-in: what of its pictures still waits then comes at once (on slow frames the aquarium's fade
-- is too short for their steps).
local levelPicturesAsked = false
function UploadLevelPictures()
	if levelPicturesAsked then return end
	levelPicturesAsked = true
	LoadGameLists()
	UploadResourceGroupInSteps("level")
end

function ShowGame()
	LoadGameResources()
	local playedOn = LevelPlayedOn()
	UploadLevelPictures()
	if playedOn then UploadResourceGroup("level") end
	PlayMusic(LevelMusic())
	gameShowing = true
	gamePaused = false
	-- The plants the player's fish behind the board swim among: one tank's look after another,
	-- from level to level (the layouts of screens\tank_templates.xml, one a tank), the same again
	-- when a level is played again.
	local level = math.max(1, PermanentStorage.GetLocalIntOrDef("LevelNumber"))
	PermanentStorage.SetLocalString("BackGround layout", tostring((level - 1) % #TANKS + 1))
	LoadControlTree("screens\\game.xml")
	if not playedOn then
		SendMessage("Level fade", "template LevelFadeInTemplate")
		SendMessage("Level fade", "create top instance")
	end
	-- The first levels open with their card, unless the player has switched the field's hints off:
	-- it shows once the board has appeared ("board shown").
	local hints = not PermanentStorage.IsLocalNameDefined("Show game field hints")
		or PermanentStorage.GetLocalBool("Show game field hints")
	local card = levelCards[PermanentStorage.GetLocalIntOrDef("LevelNumber")]
	levelCardWaiting = hints and card ~= nil
	if levelCardWaiting then
		SendMessage("Level cards", "template " .. card)
		SendMessage("Level cards", "create top instance")
	end
end

-- True while neither the out-of-time dialog nor the statistics are up.
local function LevelDialogsClosed()
	return SendMessageReply("Game field modal dialog", "get state") == "invisible"
		and SendMessageReply("Statistics modal dialog", "get state") == "invisible"
end

-- The pause and the question before a level is given up: the field stops, a panel shows.
local function PauseWith(template)
	if gamePaused or not LevelDialogsClosed() then return end
	gamePaused = true
	SendMessage("GameField", "Pause")
	SendMessage("Level pause", "template " .. template)
	SendMessage("Level pause", "create top instance")
	SendMessage("Pause button fader", "change alpha to 0.0")
	if template == "PauseDialogTemplate" then
		SendMessage("Pause panel mover", "noreply move to shown")
	else
		SendMessage("Leave question zoom", "change zoom to shown")
	end
end

-- The panel goes at once and the pause button comes back.
local function CloseLevelDialog()
	gamePaused = false
	SendMessage("Level pause", "clear children list")
	SendMessage("Pause button fader", "change alpha to 1.0")
end

local function ContinueLevel()
	if not gamePaused then return end
	CloseLevelDialog()
	SendMessage("GameField", "Continue")
end

function GameCommand(text)
	if text == "pause" then
		PauseWith("PauseDialogTemplate")
	elseif text == "pause key" then
		if gamePaused then ContinueLevel() else PauseWith("PauseDialogTemplate") end
	elseif text == "ask leave" then
		if gamePaused then ContinueLevel() else PauseWith("LeaveLevelDialogTemplate") end
	elseif text == "continue" then
		ContinueLevel()
	elseif text == "give up" then
		if gamePaused then
			CloseLevelDialog()
			GameCommand("back")
		end
	elseif text == "exit" or text == "back" then
		-- A won level's statistics have shown the first win's tip on the stars (a lost level
		-- exits too, from its own dialog).
		if text == "exit" and SendMessageReply("Statistics modal dialog", "get state") ~= "invisible" then
			PermanentStorage.SetLocalBool("Stars explained", true)
		end
		gamePaused = false
		gameShowing = false
		if ShowMainMenu == nil then
			Sound:FadeOutAllTracks(1.0)
			LoadControlTree("dev\\menu.xml")
		elseif text == "exit" then
			ShowAquarium()
		else
			ShowMainMenu()
		end
	elseif text == "board shown" then
		if levelCardWaiting then SendMessage("Level card", "show") end
		levelCardWaiting = false
	elseif text == "hint closed" then
		if gameShowing then SendMessage("GameField", "Continue hint") end
	elseif text == "Both" or text == "Silver only" then
		gamePanelKind = text
	else
		UnknownCommand("GameCommand", text)
	end
end
