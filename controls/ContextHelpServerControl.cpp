/*
 * Builds and shows a help control for the client under the pointer. On each mouse move the server
 * clears its requests, and children re-request through ShowHelp, HideHelp and SuppressHelp while
 * the base handler runs. The server compares the result with the previous move and builds a new
 * help from the named template when it changed. Update advances the help's visible time once the
 * client's HelpTimes allow it, and Draw fades the help in by speed times that time.
 */
#include "controls/ContextHelpServerControl.h"

#include "content/TemplateLib.h"
#include "controls/ControlFactory.h"
#include "controls/MouseEvents.h"
#include "core/Assert.h"
#include "core/XmlElement.h"
#include "shell/RenderDevice.h"

namespace {

// One client or none: compared by link record, which a weak pointer keeps alive, since a client
// built after a removed one may be given the removed one's address.
bool IsSame(const ObjectWeakPointer<Control>& a, const ObjectWeakPointer<Control>& b) {
    return a.GetLinkInfo() == b.GetLinkInfo();
}

}  // namespace

ContextHelpServerControl::ContextHelpServerControl(const ObjectWeakPointer<Control>& parent,
                                                   const ObjectWeakPointer<XmlElement>& xml)
    : FixedChildrenListControl(parent, xml) {}

// The help, whose parent is this control, is released in the body, before the base part is
// destroyed.
ContextHelpServerControl::~ContextHelpServerControl() { _help = nullptr; }

void ContextHelpServerControl::ShowHelp(const std::string& templateName, const ObjectWeakPointer<Control>& client,
                                        const ObjectWeakPointer<HelpTimes>& times) {
    Assert(!templateName.empty());
    Assert(_newTemplateName.empty());
    // Only the first request during a move counts; empty and later requests are dropped.
    if (templateName.empty() || !_newTemplateName.empty()) {
        return;
    }
    _newTemplateName = templateName;
    _client = client;
    _helpTimes = times;
}

// The client is the "parent" of the help it asked for.
void ContextHelpServerControl::HideHelp(const ObjectWeakPointer<Control>& parent) {
    Assert(_inactiveParent == NULL);
    Assert(parent != NULL);
    _inactiveParent = parent;
}

void ContextHelpServerControl::SuppressHelp(const ObjectWeakPointer<Control>& parent) {
    Assert(parent != NULL);
    _suppressedClient = parent;
}

void ContextHelpServerControl::OnMouseMove(ObjectWeakPointer<MouseMoveEvent> event) {
    // The previous request is kept to tell whether the help must be rebuilt.
    const std::string previousName = _newTemplateName;
    const ObjectWeakPointer<Control> previousClient = _client;
    _newTemplateName.clear();
    _client = nullptr;
    _helpTimes = nullptr;
    _inactiveParent = nullptr;

    FixedChildrenListControl::OnMouseMove(event);

    Assert(!event->IsMouseCaptured() || _newTemplateName.empty());

    // Suppression holds only while the pointer stays on the suppressed client or on the control it
    // hid. A request from any other client ends it, and so does a move where neither matches.
    if (_client != NULL && !IsSame(_client, _suppressedClient)) {
        _suppressedClient = nullptr;
    }
    if (!IsSame(_suppressedClient, _client) && !IsSame(_suppressedClient, _inactiveParent)) {
        _suppressedClient = nullptr;
    }
    if (IsSame(_suppressedClient, _client)) {
        _newTemplateName.clear();
        _client = nullptr;
        _helpTimes = nullptr;
    }

    if (_newTemplateName != previousName || !IsSame(_client, previousClient)) {
        // Closing a help that was already showing restarts the reshow window. A help requested
        // soon afterwards may then appear without the initial wait.
        if (!previousName.empty() && _time > 0.0f) {
            _timeSinceHidden = 0.0f;
        }
        _help = nullptr;
        if (!_newTemplateName.empty()) {
            const ObjectWeakPointer<XmlElement> xml = TemplateLib::GetTemplate(_newTemplateName);
            if (xml != NULL) {
                TemplateLib::CheckFullyInstantiated(xml);
                // The template is built again for every help: clear the read marks of the whole tree.
                xml->ResetVisitedTree();
                // The help is built with this server as its parent.
                _help = ControlFactory::CreateControl(ObjectWeakPointer<Control>(this), xml);
                xml->CheckVisited();
            }
        }
        _time = 0.0f;
    }

    const Point mousePos = event->GetMousePos();
    // Any pointer movement restarts the wait counted by _hoverTime.
    if (mousePos.x != _lastMousePos.x || mousePos.y != _lastMousePos.y) {
        _hoverTime = 0.0f;
        _lastMousePos = mousePos;
    }

    if (_help != NULL && _time > 0.0f) {
        // A strong copy keeps the help alive for the whole call.
        const ObjectSmartPointer<Control> help = _help;
        help->OnMouseMove(event);
    }
}

void ContextHelpServerControl::Draw() {
    FixedChildrenListControl::Draw();
    if (_help == NULL || _time <= 0.0f) {
        return;
    }
    Assert(_speed > 0);
    // With speed 2, the help reaches full alpha 0.5 seconds after it starts growing.
    const float alpha = _speed * _time;
    if (alpha >= 1.0f) {
        _help->Draw();
    } else {
        Render::device.PushAlpha(alpha);
        _help->Draw();
        Render::device.PopAlpha();
    }
}

void ContextHelpServerControl::Update(float dt) {
    Assert(dt > 0.0f);
    _timeSinceHidden += dt;
    _hoverTime += dt;
    if (_help != NULL) {
        // Once started, the help keeps growing. It starts when the pointer has rested for the
        // initial time, or when a help closed within the reshow time. Without live times, only an
        // already started help grows.
        bool grows = _time > 0.0f;
        if (_helpTimes.IsAlive()) {
            grows = grows || _hoverTime >= _helpTimes->GetInitialTime() ||
                    _timeSinceHidden <= _helpTimes->GetReshowTime();
        }
        if (grows) {
            _time += dt;
            Assert(_time > 0.0f);
        }
    }
    FixedChildrenListControl::Update(dt);
}
