/*
 * Drives the screen-wide reactions to dragging a floor item. A drag start or end picks one of
 * three cases. If the shop is open and a new item is bought, the shop panel slides away and the
 * buy-cancel target comes in. If the shop is open and an owned item moves, the sell basket comes
 * in. If the shop is closed, the blue and bottom panels leave. The same help texts are shown at
 * the start and hidden at the end. BottomControl calls OnDragStart and OnDragEnd in pairs, so each
 * panel returns to where it was.
 */
#include "aquarium/AquariumDispatcherControl.h"

#include "aquarium/BottomControl.h"
#include "core/Assert.h"
#include "core/MessageServer.h"
#include "core/XmlElement.h"

namespace {
const char* const BLUE_PANEL_MOVER = "Main screen blue panel mover";
const char* const BOTTOM_PANEL_MOVER = "Main screen bottom panel mover";
}  // namespace

AquariumDispatcherControl::AquariumDispatcherControl(const ObjectWeakPointer<Control>& parent,
                                                     const ObjectWeakPointer<XmlElement>& xml)
    : FixedChildrenListControl(parent, xml) {
    // The "controls" child is used without a null check, so the screen's XML must have it.
    const ObjectWeakPointer<XmlElement> controls = xml->GetFirstChildElement("controls");
    _shopMoverName = controls->GetStringAttribute("shopMoverName");
    _buyCancelMoverName = controls->GetStringAttribute("buyCancelMoverName");
    _buyCancelTargetName = controls->GetStringAttribute("buyCancelTargetName");
    _sellMoverName = controls->GetStringAttribute("sellMoverName");
    _sellTargetName = controls->GetStringAttribute("sellTargetName");
    _buyMouseHelpName = controls->GetStringAttribute("buyMouseHelpName");
    _moveMouseHelpName = controls->GetStringAttribute("moveMouseHelpName");
}

AquariumDispatcherControl::~AquariumDispatcherControl() = default;

std::string AquariumDispatcherControl::GetDropTargetName(bool isNew) const {
    return isNew ? _buyCancelTargetName : _sellTargetName;
}

// The shop counts as open exactly when its mover is a registered receiver.
bool AquariumDispatcherControl::HasSandBelowTank() const { return IsReceiver(_shopMoverName); }

void AquariumDispatcherControl::Move(const std::string& mover, const std::string& where) {
    // The old arrival report and arrival message are cleared before "move to", so a move cut short
    // does not fire its old notice when the new one lands.
    SendMessage(mover, "report arrival to null");
    SendMessage(mover, "set arrival message null");
    SendMessage(mover, "move to " + where);
}

// isStart swaps the meaning of "in" and "out". On a drag start the shop mover goes out and the
// buy-cancel or sell mover comes in. On the matching end, each goes back the other way.
void AquariumDispatcherControl::Announce(bool buy, bool isStart) {
    const bool isShopOpen = IsReceiver(_shopMoverName);
    if (!isShopOpen) {
        // Only items of the tank move while the shop is closed.
        Assert(!buy, "not-buy");
        // Forcing buy off makes the closed-shop case run whatever the caller passed.
        buy = false;
    }
    const char* const help = isStart ? "show help" : "hide help";
    const char* const in = isStart ? "in" : "out";
    const char* const out = isStart ? "out" : "in";
    if (isShopOpen && buy) {
        Move(_shopMoverName, out);
        Move(_buyCancelMoverName, in);
        SendMessage(_buyCancelTargetName, help);
        SendMessage(_buyMouseHelpName, help);
    } else if (isShopOpen) {
        Move(_shopMoverName, out);
        Move(_sellMoverName, in);
        SendMessage(_sellTargetName, help);
        SendMessage(_moveMouseHelpName, help);
    } else {
        SendMessage(_moveMouseHelpName, help);
        Move(BLUE_PANEL_MOVER, out);
        Move(BOTTOM_PANEL_MOVER, out);
    }
}

void AquariumDispatcherControl::OnDragStart(bool isNew) { Announce(isNew, true); }

void AquariumDispatcherControl::OnDragEnd(bool isNew) { Announce(isNew, false); }

void AquariumDispatcherControl::Draw() {
    FixedChildrenListControl::Draw();
    // IsAlive guards against an item deleted after SetCarried. The sign shows only while that item
    // refuses the drop.
    if (_carried.IsAlive() && _carried->IsDropRefused()) _carried->DrawNotHereSign();
}
