-- The equipment of the player's tank: the aquarium, the shop and the screensaver build it into
-- their list "Tank equipment" once the screen is up (screens/equipment_templates.xml). A shop
-- icon sends "buy " or "upgrade " and the piece's name to EquipmentCommand; the piece itself takes
-- the money, tells the meters and saves the profile. A command that the piece's state has left
-- behind (a second press before the icon showed the new state) is dropped.

function ShowTankEquipment()
	LoadTemplateOnce("screens\\equipment_templates.xml")
	SendMessage("Tank equipment", "template TankEquipmentTemplate")
	SendMessage("Tank equipment", "create top instance")
end

-- The pieces go before the screen's hint server and meters, which they tell when they go.
function ClearTankEquipment()
	SendMessage("Tank equipment", "clear children list")
end

-- The piece's command when the piece is in the state it is for.
local function Order(piece, state, command)
	if PermanentStorage.GetLocalStringOrDef(piece, "None") == state then SendMessage(piece, command) end
end

function EquipmentCommand(text)
	if HeadCut(text, "buy ") then
		Order(HeadCut(text, "buy "), "None", "Buy")
	elseif HeadCut(text, "upgrade ") then
		Order(HeadCut(text, "upgrade "), "Bought", "Upgrade")
	else
		UnknownCommand("EquipmentCommand", text)
	end
end
