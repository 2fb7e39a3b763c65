-- The script side of the text screen: the link on it adds ten points to the player's score,
-- which a span of the screen shows.

function ShowTextScreen()
	LoadResourceOnce("screens\\text_resources.xml")
	LoadControlTree("dev\\text.xml")
end

function OnTextLink(text)
	PermanentStorage.SetLocalInt("Text demo score", PermanentStorage.GetLocalIntOrDef("Text demo score") + 10)
	WriteToLog("Text link: " .. text)
end

function OnTextHelpButton(text)
	WriteToLog("Text help button: " .. text)
end
