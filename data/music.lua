-- The music of the screens (screens\music_resources.xml): each screen's track fades in as the
-- screen shows while the one before fades out; a level's end plays its short cue once, and the
-- tank's music follows it through the results into the aquarium. The volumes are the options'
-- ("Sound Volume" and "Music Volume", the player's own or else the global ones); the screensaver
-- is silent.

local FADE = 1.0
-- The levels' tracks, which level after level plays in turn: the first level the first one.
local LEVEL_TRACKS = {"LevelCalm", "LevelDrift", "LevelFast", "LevelCurrent"}
-- The cues' lengths in seconds, after which the tank's music comes in.
local CUES = {Win = 4.5, Lose = 4.5}

local function LoadMusic()
	LoadResourceOnce("screens\\music_resources.xml")
end

local function Tank()
	return PermanentStorage.GetLocalStringOrDef("Current Tank")
end

-- The main menu's track: "Menu" and the player's tank, the name the players dialog fades when
-- the player changes.
function MenuMusic()
	return "Menu" .. Tank()
end

-- The aquarium's and the shop's track.
function HomeMusic()
	return "Home" .. Tank()
end

function LevelMusic()
	local level = math.max(1, PermanentStorage.GetLocalIntOrDef("LevelNumber"))
	return LEVEL_TRACKS[(level - 1) % #LEVEL_TRACKS + 1]
end

-- The track fades in (it goes on where it is when it still sounds) and every other fades out.
function PlayMusic(track)
	LoadMusic()
	Sound:FadeOutAllTracks(FADE)
	Sound:FadeInTrack(track, FADE, true)
end

-- A level's end, from its dialogs: "won" or "lost". The cue starts at once, the level's music
-- fades out quickly under it, and the tank's music fades in as the cue ends.
function MusicCommand(text)
	local cue
	if text == "won" then
		cue = "Win"
	elseif text == "lost" then
		cue = "Lose"
	else
		UnknownCommand("MusicCommand", text)
	end
	LoadMusic()
	Sound:FadeOutAllTracks(0.5)
	Sound:DelayPlayTrack(cue, 0.05, 0.05, false)
	Sound:DelayPlayTrack(HomeMusic(), CUES[cue], 2.0, true)
end

-- A volume in percent: the player's own, else the global one (which a player then keeps).
local function Percent(name)
	local value = PermanentStorage.GetLocalFloatOrDef(name, PermanentStorage.GetGlobalFloatOrDef(name))
	return math.max(0, math.min(100, math.floor(value * 100 + 0.5)))
end

-- The options' volumes, as the options dialog sets them while it is open; at the start and after
-- a change of player.
function ApplyVolumes()
	if ScreensaverMode() then
		Sound:SetSoundVolume(0)
		Sound:SetMusicVolume(0)
		return
	end
	Sound:SetSoundVolume(Percent("Sound Volume"))
	Sound:SetMusicVolume(Percent("Music Volume"))
end

-- From the start: the load screen's logo already sounds at the player's volume.
ApplyVolumes()
