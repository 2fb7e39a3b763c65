/*
 * A control whose children are created and removed at run time by messages. A child is built in
 * stages: "template" copies a template into _currentTemplate, any "defineText" messages fill in
 * its texts, and a "create ..." message turns it into a control and inserts it into _children.
 * Index 0 is the bottom and the last entry is the top. Mouse events go from the top down, and Draw
 * and Update go from the bottom up, each inside a FlowScope; removal is refused while that scope
 * is open.
 */
#include "controls/MutableChildrenListControl.h"

#include "content/ResourceManagerServices.h"
#include "content/TemplateLib.h"
#include "controls/ControlFactory.h"
#include "controls/MouseEvents.h"
#include "core/Assert.h"
#include "core/Int.h"
#include "core/String.h"
#include "core/XmlElement.h"

namespace TemplateCommands {

// The argument must start with a bracketed, non-empty key followed by exactly one space. "[title]
// Hello" gives key "[title]", brackets kept, and value "Hello"; "[] x" and "[a]x" fail, and "[a] "
// gives an empty value.
bool ParseDefineText(const std::string& argument, std::string& key, std::string& value) {
    const std::size_t openPos = argument.find('[');
    const std::size_t closePos = argument.find(']');
    Assert(openPos == 0, "open-pos-is-0");
    Assert(closePos != std::string::npos);
    if (openPos != 0 || closePos == std::string::npos) {
        return false;
    }
    Assert(openPos + 1 < closePos);
    const std::size_t spacePos = argument.find(' ', closePos);
    Assert(spacePos == closePos + 1, "space-pos-is-close-pos-1");
    if (!(openPos + 1 < closePos) || spacePos != closePos + 1) {
        return false;
    }
    key = argument.substr(0, closePos + 1);
    value = argument.substr(spacePos + 1);
    return true;
}

bool OnTemplateCommand(std::string message, ObjectSmartPointer<XmlElement>& _currentTemplate) {
    // Only one template may be pending; a second "template" before a create is ignored. A true
    // return means the message was consumed even when it failed, so it is not passed on.
    if (String::IsHeadCut(message, "template ")) {
        Assert(_currentTemplate == NULL, "current-template-is-null");
        Assert(!message.empty());
        if (_currentTemplate != NULL || message.empty()) {
            return true;
        }
        _currentTemplate = TemplateLib::CopyTemplate(message);
        Assert(_currentTemplate != NULL, "current-template-not-null");
        return true;
    }
    if (String::IsHeadCut(message, "defineText ")) {
        Assert(_currentTemplate != NULL, "current-template-not-null");
        std::string key, value;
        if (!ParseDefineText(message, key, value) || _currentTemplate == NULL) {
            return true;
        }
        TemplateLib::DefineText(_currentTemplate, key, value);
        return true;
    }
    return false;
}

ObjectSmartPointer<Control> BuildControl(const ObjectWeakPointer<Control>& parent,
                                         const ObjectWeakPointer<XmlElement>& element) {
    if (element == NULL) {
        return ObjectSmartPointer<Control>();
    }
    // The visited marks are cleared before the factory runs and checked after it, so the check
    // covers only this build.
    TemplateLib::CheckFullyInstantiated(element);
    element->ResetVisited();
    ObjectSmartPointer<Control> control = ControlFactory::CreateControl(parent, element);
    element->CheckVisited();
    return control;
}

}  // namespace TemplateCommands

// Marks the forwarding; a call that arrives while another is forwarded keeps the outer mark.
class MutableChildrenListControl::FlowScope {
public:
    // The flag is restored in the destructor, so it is reset on every way out of the forwarding
    // call, including by exception.
    explicit FlowScope(MutableChildrenListControl& list) : _list(list), _wasInside(list._isControlFlowInside) {
        Assert(!_list._isControlFlowInside);
        _list._isControlFlowInside = true;
    }
    ~FlowScope() { _list._isControlFlowInside = _wasInside; }
    FlowScope(const FlowScope&) = delete;
    FlowScope& operator=(const FlowScope&) = delete;

private:
    MutableChildrenListControl& _list;
    bool _wasInside = false;
};

MutableChildrenListControl::MutableChildrenListControl(const ObjectWeakPointer<Control>& parent,
                                                       const ObjectWeakPointer<XmlElement>& xml)
    : Control(parent, xml), MessageReceiver(xml) {}

MutableChildrenListControl::~MutableChildrenListControl() {
    Assert(_currentTemplate == NULL, "current-template-is-null");
    _currentTemplate = nullptr;
    _children.clear();
}

// The loops run over a copy of the list: children added meanwhile wait for the next call, and
// every child stays alive for the length of its own call.
void MutableChildrenListControl::OnMouseDown(ObjectWeakPointer<MouseDownEvent> event) {
    FlowScope scope(*this);
    const std::vector<ObjectSmartPointer<Control>> children = _children;
    // Top child first, so the front-most control meets the event before the ones under it.
    for (auto i = children.rbegin(); i != children.rend(); ++i) {
        if (*i != NULL) (*i)->OnMouseDown(event);
    }
}

void MutableChildrenListControl::OnMouseUp(ObjectWeakPointer<MouseUpEvent> event) {
    FlowScope scope(*this);
    const std::vector<ObjectSmartPointer<Control>> children = _children;
    for (auto i = children.rbegin(); i != children.rend(); ++i) {
        if (*i != NULL) (*i)->OnMouseUp(event);
    }
}

void MutableChildrenListControl::OnMouseMove(ObjectWeakPointer<MouseMoveEvent> event) {
    FlowScope scope(*this);
    const std::vector<ObjectSmartPointer<Control>> children = _children;
    for (auto i = children.rbegin(); i != children.rend(); ++i) {
        if (*i != NULL) (*i)->OnMouseMove(event);
    }
}

void MutableChildrenListControl::Draw() {
    FlowScope scope(*this);
    const std::vector<ObjectSmartPointer<Control>> children = _children;
    // Bottom child first, so upper children are drawn over lower ones.
    for (const ObjectSmartPointer<Control>& child : children) {
        if (child != NULL) child->Draw();
    }
}

void MutableChildrenListControl::Update(float dt) {
    FlowScope scope(*this);
    const std::vector<ObjectSmartPointer<Control>> children = _children;
    for (const ObjectSmartPointer<Control>& child : children) {
        if (child != NULL) child->Update(dt);
    }
}

bool MutableChildrenListControl::ParseIndex(const std::string& text, bool isEndIncluded, std::size_t& place) {
    // Only text that reads back the same after parsing passes, i.e. exactly the form Int::ToString
    // writes.
    const int index = Int::Parse(text);
    if (Int::ToString(index) != text) {
        return false;  // reported by the parser
    }
    Assert(index >= 0, "index-from-0");
    // Inserting allows the end: with 3 children "3" means above the top. Erasing and replacing
    // need 0..2.
    if (isEndIncluded) {
        Assert(index <= (int)_children.size(), "index-upto-int-children-size");
    } else {
        Assert(index < (int)_children.size(), "index-below-int-children-size");
    }
    if (index < 0) {
        return false;
    }
    // The walk from the bottom child.
    auto i = _children.begin();
    for (int n = 0; n < index; ++n) {
        Assert(i != _children.end());
        if (i == _children.end()) {
            return false;
        }
        ++i;
    }
    if (!isEndIncluded) {
        Assert(i != _children.end());
        if (i == _children.end()) {
            return false;
        }
    }
    place = static_cast<std::size_t>(i - _children.begin());
    return true;
}

void MutableChildrenListControl::CreateInstanceAt(std::size_t index) {
    Assert(_currentTemplate != NULL, "current-template-not-null");
    if (_currentTemplate == NULL) {
        return;
    }
    ObjectSmartPointer<XmlElement> copy = _currentTemplate;
    // The template is taken before the build, so a failed build leaves nothing pending and a new
    // "template" is accepted next.
    _currentTemplate = nullptr;
    ObjectSmartPointer<Control> child = TemplateCommands::BuildControl(ObjectWeakPointer<Control>(this), copy);
    if (child == NULL) {
        return;
    }
    // Clamping keeps the insert from going past the end.
    if (index > _children.size()) {
        index = _children.size();
    }
    _children.insert(_children.begin() + static_cast<std::ptrdiff_t>(index), child);
}

void MutableChildrenListControl::OnMessage(std::string message) {
    if (TemplateCommands::OnTemplateCommand(message, _currentTemplate)) {
        return;
    }
    if (message == "clear children list") {
        Assert(_currentTemplate == NULL, "current-template-is-null");
        Assert(!_isControlFlowInside, "not-is-control-flow-inside");
        if (_currentTemplate != NULL || _isControlFlowInside) {
            return;
        }
        ContentLoad::TimePauser pause;
        std::vector<ObjectSmartPointer<Control>> children;
        // Swapping first empties _children before any old child is destroyed; the destruction then
        // happens while the pauser is alive.
        children.swap(_children);
        children.clear();
    } else if (message == "create top instance") {
        CreateInstanceAt(_children.size());
    } else if (message == "create bottom instance") {
        CreateInstanceAt(0);
    } else if (String::IsHeadCut(message, "create instance before ")) {
        std::size_t index = 0;
        if (!ParseIndex(message, true, index)) {
            return;
        }
        CreateInstanceAt(index);
    } else if (message == "erase top child") {
        Assert(!_isControlFlowInside, "not-is-control-flow-inside");
        Assert(_children.size() > 0, "mutable-children-list-control.children-size-above-0");
        if (_isControlFlowInside || _children.empty()) {
            return;
        }
        // The held reference keeps the removed child alive until the end of the branch, after it
        // has left the list.
        ObjectSmartPointer<Control> child = _children.back();
        _children.pop_back();
    } else if (message == "erase bottom child") {
        Assert(!_isControlFlowInside, "not-is-control-flow-inside");
        Assert(_children.size() > 0, "mutable-children-list-control.children-size-above-0");
        if (_isControlFlowInside || _children.empty()) {
            return;
        }
        ObjectSmartPointer<Control> child = _children.front();
        _children.erase(_children.begin());
    } else if (String::IsHeadCut(message, "erase child at ")) {
        Assert(!_isControlFlowInside, "not-is-control-flow-inside");
        std::size_t index = 0;
        if (!ParseIndex(message, false, index) || _isControlFlowInside) {
            return;
        }
        ObjectSmartPointer<Control> child = _children[index];
        _children.erase(_children.begin() + static_cast<std::ptrdiff_t>(index));
    } else if (String::IsHeadCut(message, "create instance replacing ")) {
        Assert(!_isControlFlowInside, "not-is-control-flow-inside");
        std::size_t index = 0;
        if (!ParseIndex(message, false, index) || _isControlFlowInside) {
            return;
        }
        Assert(_children[index] != NULL);
        Assert(_currentTemplate != NULL, "current-template-not-null");
        if (_currentTemplate == NULL) {
            return;
        }
        // The old child goes before the new one is built.
        _children.erase(_children.begin() + static_cast<std::ptrdiff_t>(index));
        CreateInstanceAt(index);
    } else {
        MessageReceiver::OnMessage(message);
    }
}
