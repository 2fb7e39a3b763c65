/*
 * Shows a sorted set of distinct strings, one of which is active. Rows are built by sending
 * template messages to the "<name> mutable" list, one row per value at y = index * _itemDistance,
 * and they are scrolled by a panel named "<name> vScroll" made from the scroll template. Messages
 * add values and choose the active one. ShowActive rebuilds the scroll so the active row falls
 * between rows _minActiveIndex and _maxActiveIndex, Update drags the active value along as the
 * rows scroll, and clicks and the arrow, Home, End and page keys move it.
 */
#include "widgets/ListboxControl.h"

#include <iterator>

#include "content/TemplateLib.h"
#include "core/ContentValues.h"
#include "controls/MouseEvents.h"
#include "controls/PictureTexture.h"
#include "core/Assert.h"
#include "core/Int.h"
#include "core/MessageServer.h"
#include "core/String.h"
#include "core/XmlElement.h"

namespace {
const int VK_PRIOR = 0x21;
const int VK_NEXT = 0x22;
const int VK_END = 0x23;
const int VK_HOME = 0x24;
const int VK_UP = 0x26;
const int VK_DOWN = 0x28;
}  // namespace

ListboxControl::ListboxControl(const ObjectWeakPointer<Control>& parent, const ObjectWeakPointer<XmlElement>& xml)
    : SingleChildControl(parent, xml), MessageReceiver(xml) {
    // The child names are built from this receiver's name, so they match the names put into the
    // scroll template.
    _scrollPanelName = GetReceiverName() + " vScroll";
    _mutableListName = GetReceiverName() + " mutable";
    const ObjectWeakPointer<XmlElement> templates = GetNeededChild(xml, "templates");
    if (templates != NULL) {
        _activeItemTemplate = templates->GetStringAttribute("activeItemTemplate");
        _normalItemTemplate = templates->GetStringAttribute("normalItemTemplate");
        _scrollTemplate = templates->GetStringAttribute("scrollTemplate");
    }
    const ObjectWeakPointer<XmlElement> dimensions = GetNeededChild(xml, "dimensions");
    if (dimensions != NULL) {
        // Rows far beyond the screen are reported and brought back, so no row offset overflows.
        _itemDistance = CHECKED_INT(dimensions->GetIntAttribute("itemDistance"), -MAX_CONTENT_SIZE, MAX_CONTENT_SIZE,
                                    "-100000 <= _itemDistance && _itemDistance <= 100000");
        _minActiveIndex = CHECKED_INT(dimensions->GetIntAttribute("minActiveIndex"), 0, 1000,
                                      "0 <= _minActiveIndex && _minActiveIndex <= 1000");
        _maxActiveIndex = CHECKED_INT(dimensions->GetIntAttribute("maxActiveIndex"), 0, 1000,
                                      "0 <= _maxActiveIndex && _maxActiveIndex <= 1000");
    }
    Assert(_minActiveIndex <= _maxActiveIndex);
    Assert(_itemDistance < 0);
    // Keeps the row arithmetic sound after a reported bad size.
    if (_maxActiveIndex < _minActiveIndex) _maxActiveIndex = _minActiveIndex;
    if (_itemDistance >= 0) _itemDistance = -1;
    const ObjectWeakPointer<XmlElement> doubleClick = GetNeededChild(xml, "doubleClickMessage");
    if (doubleClick != NULL) {
        _doubleClickMessage = doubleClick->GetStringAttribute("value");
        _doubleClickReceiver = doubleClick->GetStringAttribute("receiver");
    }
    // Until a value is made active, the list has the empty scroll with one step and Y 0.
    CreateEmptyScroll();
}

ListboxControl::~ListboxControl() = default;

void ListboxControl::CreateScroll(const std::string& difference, int amount, int scrollY) {
    const ObjectSmartPointer<XmlElement> element = TemplateLib::CopyTemplate(_scrollTemplate);
    if (element == NULL) return;  // reported by the registry
    TemplateLib::DefineText(element, "[vScrollName]", _scrollPanelName);
    TemplateLib::DefineText(element, "[mutableListName]", _mutableListName);
    TemplateLib::DefineText(element, "[difference]", difference);
    TemplateLib::DefineText(element, "[amount]", Int::ToString(amount));
    TemplateLib::DefineText(element, "[scrollY]", Int::ToString(scrollY));
    TemplateLib::CheckFullyInstantiated(element);
    CreateChild(element);
}

void ListboxControl::CreateEmptyScroll() { CreateScroll(Int::ToString(_itemDistance), 1, 0); }

// Gives the active value's position in sorted order, or -1 when it is not in the set.
int ListboxControl::IndexOfActive() const {
    const std::set<std::string>::const_iterator i = _values.find(_activeValue);
    Assert(i != _values.end());
    if (i == _values.end()) return -1;
    return static_cast<int>(std::distance(_values.begin(), i));
}

int ListboxControl::GetScrollY() { return Int::Parse(SendMessageReply(_scrollPanelName, "get Y")); }

// Every row is recreated each time. With _itemDistance -30, the third value (index 2) goes at y
// -60, and only the active value's row uses the active template.
void ListboxControl::FillItems() {
    SendMessage(_mutableListName, "clear children list");
    bool wasFound = false;
    int index = 0;
    for (const std::string& v : _values) {
        const bool isActive = v == _activeValue;
        if (isActive) {
            Assert(!wasFound);
            wasFound = true;
        }
        SendMessage(_mutableListName, "template " + (isActive ? _activeItemTemplate : _normalItemTemplate));
        SendMessage(_mutableListName, "defineText [y] " + Int::ToString(_itemDistance * index));
        SendMessage(_mutableListName, "defineText [value] " + v);
        SendMessage(_mutableListName, "defineText [listboxId] " + GetReceiverName());
        SendMessage(_mutableListName, "create top instance");
        ++index;
    }
    Assert(wasFound);
}

void ListboxControl::ShowActive() {
    const int i = IndexOfActive();
    if (i < 0) return;
    const int n = static_cast<int>(_values.size());
    // The active row is placed in the middle of the window, moved toward the bottom when the value
    // is near the end and toward the top when it is near the start. With min 0, max 4, 10 values
    // and _itemDistance -30: index 5 gets row 2 and scrollY (2 - 5) * -30 = 90, index 9 gets row 4
    // and scrollY 150, and index 0 gets row 0 and scrollY 0. The scroll gets n - max + min = 6
    // steps, and never fewer than 1.
    const int mid = (_minActiveIndex + _maxActiveIndex) / 2;
    int row = mid;
    if (_maxActiveIndex - mid > n - 1 - i) row = _maxActiveIndex - (n - 1 - i);
    if (row - _minActiveIndex > i) row = _minActiveIndex + i;
    const int scrollY = (row - i) * _itemDistance;
    const int amount = n - _maxActiveIndex + _minActiveIndex;
    CreateScroll(Int::ToString(-_itemDistance), amount > 1 ? amount : 1, scrollY);
    FillItems();
}

void ListboxControl::OnMessage(std::string message) {
    if (message == "clear") {
        _values.clear();
        _activeValue.clear();
        CreateEmptyScroll();
    } else if (String::IsHeadCut(message, "add normal ")) {
        const std::string& newValue = message;
        Assert(!newValue.empty());
        Assert(_activeValue.empty());
        Assert(_values.find(newValue) == _values.end(), "values-find-new-value-is-values-end");
        if (!newValue.empty()) _values.insert(newValue);
    } else if (message == "remove active") {
        Assert(!_activeValue.empty(), "not-active-value-empty");
        Assert(_values.size() > 1, "values-size-above-1");
        const std::set<std::string>::iterator i = _values.find(_activeValue);
        Assert(i != _values.end());
        // The last value stays: a list box without an active value shows nothing.
        if (_activeValue.empty() || _values.size() <= 1 || i == _values.end()) return;
        // The next value in order becomes active, or the new last value when the last one was
        // removed: removing c from {a, b, c} makes b active.
        std::set<std::string>::iterator next = _values.erase(i);
        if (next == _values.end()) next = std::prev(_values.end());
        _activeValue = *next;
        ShowActive();
    } else if (String::IsHeadCut(message, "set active ")) {
        const std::string& newActiveValue = message;
        Assert(!newActiveValue.empty());
        Assert(_values.find(newActiveValue) != _values.end(), "values-find-new-active-value-not-values");
        if (newActiveValue.empty() || _values.find(newActiveValue) == _values.end()) return;
        _activeValue = newActiveValue;
        ShowActive();
    } else if (String::IsHeadCut(message, "click on ")) {
        Assert(_newActiveValue.empty());
        Assert(!message.empty());
        Assert(_values.find(message) != _values.end());
        if (message.empty() || _values.find(message) == _values.end()) return;
        _newActiveValue = message;
    } else {
        MessageReceiver::OnMessage(message);
    }
}

std::string ListboxControl::OnMessageReply(std::string message) {
    if (message == "get active") {
        Assert(!_activeValue.empty(), "not-active-value-empty");
        return _activeValue;
    }
    if (message == "is empty") return _values.empty() ? "true" : "false";
    return MessageReceiver::OnMessageReply(message);
}

void ListboxControl::Update(float dt) {
    SingleChildControl::Update(dt);
    if (_activeValue.empty()) return;
    std::set<std::string>::const_iterator i = _values.find(_activeValue);
    Assert(i != _values.end());
    if (i == _values.end()) return;
    int activeSetIndex = static_cast<int>(std::distance(_values.begin(), i));
    // d is the row height as a positive number, and index * d - scroll Y is a row's place in the
    // window. For example, with d 30, min 1, scroll Y 90 and active index 3, the place is 90 - 90
    // = 0, which is <= (1 - 1) * 30. So the active value moves to index 4, at place 30, the first
    // row inside the window. The second loop does the same at the max edge.
    const int d = -_itemDistance;
    const int inParentY = GetScrollY();
    bool isMoved = false;
    // The selection is dragged along with the rows, never past the first or last value.
    while (activeSetIndex * d - inParentY <= (_minActiveIndex - 1) * d) {
        const std::set<std::string>::const_iterator next = std::next(i);
        if (next == _values.end()) {
            ReportFailure("Assertion failed", "i != _values.end()", __FILE__, __LINE__);
            break;
        }
        i = next;
        ++activeSetIndex;
        isMoved = true;
    }
    while (activeSetIndex * d - inParentY >= (_maxActiveIndex + 1) * d) {
        if (i == _values.begin()) {
            ReportFailure("Assertion failed", "i != _values.begin()", __FILE__, __LINE__);
            break;
        }
        --i;
        --activeSetIndex;
        isMoved = true;
    }
    if (!isMoved) return;
    _activeValue = *i;
    FillItems();
}

void ListboxControl::OnMouseDown(ObjectWeakPointer<MouseDownEvent> event) {
    // Only a double-click event sets the flag, and OnMouseUp reads it after the release.
    _isDoubleClick = dynamic_cast<MouseDoubleClickEvent*>(event.Get()) != nullptr;
    SingleChildControl::OnMouseDown(event);
}

void ListboxControl::OnMouseUp(ObjectWeakPointer<MouseUpEvent> event) {
    Assert(_newActiveValue.empty());
    _newActiveValue.clear();
    // The rows receive the release during this call and may send "click on", which fills
    // _newActiveValue. Without a click, nothing changes and no double-click message is sent.
    SingleChildControl::OnMouseUp(event);
    if (_newActiveValue.empty()) return;
    Assert(_values.find(_newActiveValue) != _values.end());
    _activeValue = _newActiveValue;
    _newActiveValue.clear();
    FillItems();
    if (_isDoubleClick) SendMessage(_doubleClickReceiver, _doubleClickMessage);
}

void ListboxControl::OnMouseMove(ObjectWeakPointer<MouseMoveEvent> event) {
    SingleChildControl::OnMouseMove(event);
    KeyDownEvent* key = dynamic_cast<KeyDownEvent*>(event.Get());
    if (key != nullptr) OnKeyDown(key);
}

// Steps count values forwards or backwards and stop at the first or last value: 5 steps from the
// second-last value end on the last one.
void ListboxControl::MoveActive(int count) {
    std::set<std::string>::const_iterator i = _values.find(_activeValue);
    Assert(i != _values.end());
    if (i == _values.end()) return;
    for (; count > 0 && std::next(i) != _values.end(); --count) ++i;
    for (; count < 0 && i != _values.begin(); ++count) --i;
    _activeValue = *i;
}

void ListboxControl::OnKeyDown(KeyDownEvent* event) {
    if (event->IsKeyHandled() || _activeValue.empty()) return;
    const int i = IndexOfActive();
    if (i < 0) return;
    const int d = -_itemDistance;
    // v is the number of rows between the window's edges and h is about half of it: with min 0 and
    // max 4, v is 4 and h is 2.
    const int v = _maxActiveIndex - _minActiveIndex;
    const int h = (v + 1) / 2;
    const int last = static_cast<int>(_values.size()) - 1;
    switch (event->GetKey()) {
        case VK_DOWN:
            if (i < last) {
                MoveActive(1);
                FillItems();
                const int y = GetScrollY();
                // When the new active row goes past row _maxActiveIndex, the scroll panel is sent
                // a "min" press and release, and its Y is set one higher.
                if ((i + 1) * d - y > _maxActiveIndex * d) {
                    SendMessage(_scrollPanelName, "min pressed");
                    SendMessage(_scrollPanelName, "min not pressed");
                    SendMessage(_scrollPanelName, "set Y " + Int::ToString(y + 1));
                }
            }
            event->SetKeyHandled();
            break;
        case VK_UP:
            if (i > 0) {
                MoveActive(-1);
                FillItems();
                const int y = GetScrollY();
                if ((i - 1) * d - y < _minActiveIndex * d) {
                    SendMessage(_scrollPanelName, "max pressed");
                    SendMessage(_scrollPanelName, "max not pressed");
                    SendMessage(_scrollPanelName, "set Y " + Int::ToString(y - 1));
                }
            }
            event->SetKeyHandled();
            break;
        case VK_HOME:
            _activeValue = *_values.begin();
            ShowActive();
            event->SetKeyHandled();
            break;
        case VK_END:
            _activeValue = *_values.rbegin();
            ShowActive();
            event->SetKeyHandled();
            break;
        case VK_NEXT:
            // Page down moves v - h values, centres the window on that value through ShowActive,
            // then moves h more without scrolling, so it moves v values in all. With v 4 and h 2,
            // starting from index 3 the active value ends at index 7, or sooner at the end of the
            // list. Page up does the same in the other direction.
            MoveActive(v - h);
            ShowActive();
            MoveActive(h);
            FillItems();
            break;
        case VK_PRIOR:
            MoveActive(-h);
            ShowActive();
            MoveActive(-(v - h));
            FillItems();
            break;
        default:
            break;
    }
}
