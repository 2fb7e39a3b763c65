/*
 * Keeps a stack of tab controls built from the XML's tabs child, plus a list of their indices with
 * the front tab first. The order is read from player storage at construction and falls back to 0,
 * 1, ... when it is missing or invalid; it is saved before a player change and reloaded after it.
 * A mouse press that a rear tab newly captures moves that tab to the front, and drawing runs back
 * to front. An owner registers a receiver and a message by two text messages and is sent that
 * message once, at the next change.
 */
#include "widgets/TabSetControl.h"

#include "controls/ControlFactory.h"
#include "controls/MouseEvents.h"
#include "controls/PictureTexture.h"
#include "core/Assert.h"
#include "core/Int.h"
#include "core/MessageServer.h"
#include "core/PermanentStorage.h"
#include "core/String.h"
#include "core/XmlElement.h"
#include "shell/SoundSystem.h"
#include "widgets/StoredValues.h"
#include "widgets/TabOrder.h"

// Children that are not tabs are reported and skipped, so indices count tabs only; LoadOrder comes
// last because it needs _tabCount and _orderVariableName.
TabSetControl::TabSetControl(const ObjectWeakPointer<Control>& parent, const ObjectWeakPointer<XmlElement>& xml)
    : Control(parent, xml), MessageReceiver(xml) {
    // One stored value per tab set, named by TAB_ORDER from this receiver's name.
    _orderVariableName = Values::TAB_ORDER.For(GetReceiverName()).Name();
    const ObjectWeakPointer<XmlElement> tabs = GetNeededChild(xml, "tabs");
    ObjectWeakPointer<XmlElement> oneTabXml = tabs != NULL ? tabs->GetFirstChildElement() : ObjectWeakPointer<XmlElement>();
    Assert(oneTabXml != NULL, "one-tab-xml-not-null");
    for (; oneTabXml != NULL; oneTabXml = oneTabXml->GetNextElement()) {
        const ObjectSmartPointer<Control> control = ControlFactory::CreateControl(ObjectWeakPointer<Control>(this), oneTabXml);
        const ObjectSmartPointer<OneTabControl> tab = control.Cast<OneTabControl>();
        Assert(tab != NULL);
        if (tab != NULL) _tabs.push_back(tab);
    }
    _tabCount = static_cast<int>(_tabs.size());
    Assert(_tabCount > 0, "tab-count-above-0");
    LoadOrder();
}

TabSetControl::~TabSetControl() { AllowDestructor(); }

ObjectWeakPointer<OneTabControl> TabSetControl::GetTab(int index) const {
    Assert(0 <= index && index < _tabCount);
    if (index < 0 || index >= _tabCount) return ObjectWeakPointer<OneTabControl>();
    return ObjectWeakPointer<OneTabControl>(_tabs[static_cast<std::size_t>(index)]);
}

ObjectWeakPointer<OneTabControl> TabSetControl::Front() const {
    if (_order.empty()) return ObjectWeakPointer<OneTabControl>();
    return GetTab(_order.front());
}

bool TabSetControl::IsOrderValid() { return IsTabOrderValid(_order, _tabCount); }

void TabSetControl::SetDefaultOrder() {
    _order = DefaultTabOrder(_tabCount);
    Assert(IsOrderValid());
}

// Only the first tab is set to front; a later tab is demoted only from the front state and keeps
// any other state. Each tab is dereferenced, so the order must be valid.
void TabSetControl::ApplyStates() {
    bool isFront = true;
    for (int index : _order) {
        const ObjectWeakPointer<OneTabControl> tab = GetTab(index);
        if (isFront) {
            tab->SetState(OneTabControl::FRONT_STATE);
        } else if (tab->GetState() == OneTabControl::FRONT_STATE) {
            tab->SetState(OneTabControl::REAR_STATE);
        }
        isFront = false;
    }
}

void TabSetControl::LoadOrder() {
    if (_tabCount <= 0) return;
    if (!PermanentStorage::IsLocalNameDefined(_orderVariableName)) {
        SetDefaultOrder();
        ApplyStates();
        return;
    }
    // The added space makes a space follow every number, so find always succeeds: "2 0 1 " yields
    // 2, 0, 1, and the loop stops at the length.
    const std::string order = PermanentStorage::GetLocalString(_orderVariableName) + " ";
    _order.clear();
    std::size_t beginPos = 0;
    while (beginPos < order.length()) {
        const std::size_t endPos = order.find(' ', beginPos);
        Assert(endPos != std::string::npos);
        Assert(endPos < order.length());
        Assert(endPos >= beginPos);
        if (endPos == std::string::npos) break;
        _order.push_back(Int::Parse(order.substr(beginPos, endPos - beginPos)));
        beginPos = endPos + 1;
    }
    // An order of the wrong length, or with a repeated or out-of-range index, gives way to the
    // default.
    if (!IsOrderValid()) SetDefaultOrder();
    ApplyStates();
}

// Writes what LoadOrder parses: " 2 0 1" built below is stored as "2 0 1". An invalid order is not
// written.
void TabSetControl::SaveOrder() {
    Assert(IsOrderValid());
    if (!IsOrderValid()) return;
    std::string order;
    for (int index : _order) order += " " + Int::ToString(index);
    Assert(order.length() > 0);
    PermanentStorage::SetLocalString(_orderVariableName, order.substr(1));
}

// The text after each prefix is kept. Each field is taken only while empty, until the change
// message is sent, and the change message only after a receiver is set.
void TabSetControl::OnMessage(std::string message) {
    if (String::IsHeadCut(message, "report tab change to ")) {
        Assert(_reportTo.empty());
        Assert(!message.empty());
        if (_reportTo.empty() && !message.empty()) _reportTo = message;
    } else if (String::IsHeadCut(message, "set change message ")) {
        Assert(!_reportTo.empty(), "not-report-to-empty");
        Assert(_changeMessage.empty());
        Assert(!message.empty());
        if (!_reportTo.empty() && _changeMessage.empty() && !message.empty()) _changeMessage = message;
    } else {
        MessageReceiver::OnMessage(message);
    }
}

void TabSetControl::Draw() {
    if (_order.empty()) return;
    Front()->SetState(OneTabControl::FRONT_STATE);
    // Back to front, so the front tab is drawn over the others.
    for (std::list<int>::const_reverse_iterator i = _order.rbegin(); i != _order.rend(); ++i) GetTab(*i)->Draw();
}

void TabSetControl::Update(float dt) {
    const std::vector<int> order = GetOrder();
    for (int index : order) GetTab(index)->Update(dt);
}

void TabSetControl::OnMouseUp(ObjectWeakPointer<MouseUpEvent> event) {
    if (_order.empty()) return;
    Front()->SetState(OneTabControl::FRONT_STATE);
    const std::vector<int> order = GetOrder();
    for (int index : order) GetTab(index)->OnMouseUp(event);
}

void TabSetControl::OnMouseMove(ObjectWeakPointer<MouseMoveEvent> event) {
    if (_order.empty()) return;
    Front()->SetState(OneTabControl::FRONT_STATE);
    const std::vector<int> order = GetOrder();
    for (int index : order) GetTab(index)->OnMouseMove(event);
}

void TabSetControl::OnMouseDown(ObjectWeakPointer<MouseDownEvent> event) {
    if (_order.empty()) return;
    Front()->SetState(OneTabControl::FRONT_STATE);
    // The walk goes over the order as it stood; a tab brought forward keeps its turn.
    const std::vector<int> order = GetOrder();
    for (int index : order) {
        const bool wasCaptured = event->IsMouseCaptured();
        const ObjectWeakPointer<OneTabControl> tab = GetTab(index);
        tab->OnMouseDown(event);
        // Only a tab that captured the mouse during its own call, and is not already in front,
        // moves. Once a tab has captured, later tabs still get the event but stay where they are.
        if (wasCaptured || !event->IsMouseCaptured() || index == _order.front()) continue;
        Front()->SetState(OneTabControl::REAR_STATE);
        // Example: order 2, 0, 1 with tab 0 capturing becomes 0, 2, 1.
        _order.remove(index);
        _order.push_front(index);
        tab->SetState(OneTabControl::FRONT_STATE);
        Sound::soundSystem.PlaySample("tab_change");
        // Both fields are cleared before sending, so the owner hears once and a request made in
        // response is not wiped.
        if (!_changeMessage.empty()) {
            const std::string receiver = _reportTo;
            const std::string text = _changeMessage;
            _reportTo.clear();
            _changeMessage.clear();
            SendMessage(receiver, text);
        }
    }
}
