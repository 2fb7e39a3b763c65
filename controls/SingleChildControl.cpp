/*
 * A control that owns at most one child and forwards the mouse, draw and update calls to it.
 * During a forwarded call, ForwardScope marks the control as busy and holds a strong reference to
 * the child. A replacement asked for during such a call is stored as pending, and the outermost
 * scope applies it in Finish, once the child's call has returned.
 */
#include "controls/SingleChildControl.h"

#include "controls/ControlFactory.h"
#include "controls/MouseEvents.h"
#include "core/XmlElement.h"

// Marks the forwarding and holds the child for the length of the call.
class SingleChildControl::ForwardScope {
public:
    explicit ForwardScope(SingleChildControl& control)
        : _control(control), _child(control._child), _wasInside(control._isControlFlowInside) {
        _control._isControlFlowInside = true;
    }
    // Restores the flag even on an early exit; Finish does the same earlier and applies the
    // pending work.
    ~ForwardScope() { _control._isControlFlowInside = _wasInside; }
    ForwardScope(const ForwardScope&) = delete;
    ForwardScope& operator=(const ForwardScope&) = delete;

    Control* Child() const { return _child.Get(); }
    // After the call: a replacement asked for during it is made now, outside every forwarding.
    void Finish() {
        _control._isControlFlowInside = _wasInside;
        _child = nullptr;
        // Only the outermost scope applies the pending work, because nested forwardings are still
        // inside the old child.
        if (!_wasInside) {
            _control.ApplyPending();
        }
    }

private:
    SingleChildControl& _control;
    ObjectSmartPointer<Control> _child;
    bool _wasInside = false;
};

SingleChildControl::SingleChildControl(const ObjectWeakPointer<Control>& parent,
                                       const ObjectWeakPointer<XmlElement>& xml)
    : Control(parent, xml) {}

SingleChildControl::~SingleChildControl() = default;

void SingleChildControl::CreateChild(const ObjectWeakPointer<XmlElement>& element) {
    Assert(!_isControlFlowInside, "not-is-control-flow-inside");
    if (_isControlFlowInside) {
        // The running child must outlive its call: build from a copy afterwards.
        _pendingElement = element == NULL ? ObjectSmartPointer<XmlElement>()
                                          : ObjectSmartPointer<XmlElement>(new XmlElement(element));
        _pendingChild = nullptr;
        // A later request during the same call replaces an earlier pending one.
        _hasPendingChild = true;
        return;
    }
    BuildChild(element);
}

void SingleChildControl::SetChild(const ObjectSmartPointer<Control>& child) {
    Assert(!_isControlFlowInside, "not-is-control-flow-inside");
    if (_isControlFlowInside) {
        _pendingElement = nullptr;
        _pendingChild = child;
        _hasPendingChild = true;
        return;
    }
    _child = child;
}

void SingleChildControl::BuildChild(const ObjectWeakPointer<XmlElement>& element) {
    // The old child goes before the new one exists.
    _child = nullptr;
    Assert(element != NULL);
    if (element == NULL) {
        return;
    }
    // Brackets the creation with ResetVisited and CheckVisited, so the check covers what this
    // creation read from the element.
    element->ResetVisited();
    _child = ControlFactory::CreateControl(ObjectWeakPointer<Control>(this), element);
    element->CheckVisited();
}

void SingleChildControl::ApplyPending() {
    if (!_hasPendingChild) {
        return;
    }
    _hasPendingChild = false;
    ObjectSmartPointer<XmlElement> element = _pendingElement;
    ObjectSmartPointer<Control> child = _pendingChild;
    // The pending fields are cleared before building, so a request made by the new child's
    // constructor is not lost.
    _pendingElement = nullptr;
    _pendingChild = nullptr;
    if (element != NULL) {
        BuildChild(element);
    } else {
        _child = child;
    }
}

void SingleChildControl::OnMouseDown(ObjectWeakPointer<MouseDownEvent> event) {
    ForwardScope scope(*this);
    if (scope.Child() != nullptr) {
        scope.Child()->OnMouseDown(event);
    }
    scope.Finish();
}

void SingleChildControl::OnMouseUp(ObjectWeakPointer<MouseUpEvent> event) {
    ForwardScope scope(*this);
    if (scope.Child() != nullptr) {
        scope.Child()->OnMouseUp(event);
    }
    scope.Finish();
}

void SingleChildControl::OnMouseMove(ObjectWeakPointer<MouseMoveEvent> event) {
    ForwardScope scope(*this);
    if (scope.Child() != nullptr) {
        scope.Child()->OnMouseMove(event);
    }
    scope.Finish();
}

void SingleChildControl::Draw() {
    ForwardScope scope(*this);
    if (scope.Child() != nullptr) {
        scope.Child()->Draw();
    }
    scope.Finish();
}

void SingleChildControl::Update(float dt) {
    ForwardScope scope(*this);
    if (scope.Child() != nullptr) {
        scope.Child()->Update(dt);
    }
    scope.Finish();
}
