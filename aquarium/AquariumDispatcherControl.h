#pragma once
// The top container of an aquarium screen: knows the panels and help texts that move while the
// player drags a floor item, and names the drop target of new and of owned items. The carried
// item's "not here" sign is drawn after every child, over the screen's bars and panels.

#include <string>

#include "controls/FixedChildrenListControl.h"

class BottomControl;

class AquariumDispatcherControl : public FixedChildrenListControl {
public:
    // The receiver names come from the child "controls".
    AquariumDispatcherControl(const ObjectWeakPointer<Control>& parent, const ObjectWeakPointer<XmlElement>& xml);
    ~AquariumDispatcherControl() override;

    // The buy-cancel target for a newly bought item, the sell basket for an item of the tank.
    std::string GetDropTargetName(bool isNew) const;
    // The shop's lifted tank has its sand below it down to the screen's bottom; below the
    // aquarium's tank stands the bottom bar.
    bool HasSandBelowTank() const;
    void OnDragStart(bool isNew);
    void OnDragEnd(bool isNew);
    // The item the player has taken hold of, whose sign this screen draws while letting go would
    // place it nowhere.
    void SetCarried(const ObjectWeakPointer<BottomControl>& item) { _carried = item; }
    void Draw() override;

private:
    // Tells a mover to go, with no report of an arrival it may still owe.
    static void Move(const std::string& mover, const std::string& where);
    void Announce(bool buy, bool isStart);

    std::string _shopMoverName;
    std::string _buyCancelMoverName;
    std::string _buyCancelTargetName;
    std::string _sellMoverName;
    std::string _sellTargetName;
    std::string _buyMouseHelpName;
    std::string _moveMouseHelpName;
    ObjectWeakPointer<BottomControl> _carried;
};
