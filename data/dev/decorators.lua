-- The script side of the decorators screen: its buttons send their names here.
function ShowDecoratorsScreen()
	LoadResource("dev\\decorators_resources.xml")
	LoadControlTree("dev\\decorators.xml")
end

function OnDecoratorsButton(name)
	WriteToLog("Decorators button: " .. name)
end
