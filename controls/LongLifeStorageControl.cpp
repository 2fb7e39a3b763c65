/*
 * Keeps one control alive while the control that shows it is rebuilt. LongLifeParentControl finds
 * its storage by receiver name and takes a control from it: the stored one, or a fresh one built
 * from the storage's template. It hands the control back when destroyed, and the storage then
 * holds it, unparented, for two updates before releasing it. SingletonAdapterControl reports its
 * absolute position as the origin to its children and instead shifts drawing and mouse coordinates
 * by its real position.
 */
#include "controls/LongLifeStorageControl.h"

#include "content/TemplateLib.h"
#include "controls/ControlFactory.h"
#include "controls/MouseEvents.h"
#include "core/Assert.h"
#include "core/MessageServer.h"
#include "core/XmlElement.h"
#include "shell/RenderDevice.h"

LongLifeStorageControl::LongLifeStorageControl(const ObjectWeakPointer<Control>& parent,
                                               const ObjectWeakPointer<XmlElement>& xml)
    : MouseTransparentControl(parent, xml), MessageReceiver(xml) {
    const ObjectWeakPointer<XmlElement> templateXml = xml->GetFirstChildElement("template");
    Assert(templateXml != NULL);
    if (templateXml != NULL) {
        _templateName = templateXml->GetStringAttribute("name");
    }
}

ObjectSmartPointer<Control> LongLifeStorageControl::Take() {
    if (_child != NULL) {
        ObjectSmartPointer<Control> child = _child;
        _child = nullptr;
        // Zeroed so that Update, which expects no child while the count is 0, stays quiet.
        _framesToLive = 0;
        return child;
    }
    const ObjectWeakPointer<XmlElement> element = TemplateLib::GetTemplate(_templateName);
    if (element == NULL) {
        return ObjectSmartPointer<Control>();
    }
    TemplateLib::CheckFullyInstantiated(element);
    element->ResetVisited();
    // Built without a parent; the control that takes it sets itself as parent.
    ObjectSmartPointer<Control> control = ControlFactory::CreateControl(ObjectWeakPointer<Control>(), element);
    element->CheckVisited();
    return control;
}

void LongLifeStorageControl::GiveBack(const ObjectSmartPointer<Control>& child) {
    Assert(child != NULL);
    if (child == NULL) {
        return;
    }
    _child = child;
    // A parent rebuilt before the second update gets this same control back from Take; after that,
    // Take builds a fresh one.
    _framesToLive = 2;
    _child->SetParent(ObjectWeakPointer<Control>());
}

void LongLifeStorageControl::Update(float) {
    Assert(_framesToLive >= 0);
    if (_framesToLive <= 0) {
        Assert(_child == NULL);
        return;
    }
    // With 2 frames, the child survives the first update and is dropped on the second.
    --_framesToLive;
    if (_framesToLive == 0) {
        Assert(_child != NULL);
        _child = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------

LongLifeParentControl::LongLifeParentControl(const ObjectWeakPointer<Control>& parent,
                                             const ObjectWeakPointer<XmlElement>& xml)
    : SingleChildControl(parent, xml) {
    const ObjectWeakPointer<XmlElement> storage = xml->GetFirstChildElement("storage");
    Assert(storage != NULL);
    if (storage == NULL) {
        return;
    }
    const ObjectWeakPointer<MessageReceiver> receiver =
        MessageServer::GetReceiver(storage->GetStringAttribute("receiverName"));
    _storage = receiver.Cast<LongLifeStorageControl>();
    if (_storage == NULL) {
        return;
    }
    ObjectSmartPointer<Control> child = _storage->Take();
    if (child == NULL) {
        return;
    }
    // The control comes from Take without a parent, so it is parented here before being installed.
    child->SetParent(ObjectWeakPointer<Control>(this));
    SetChild(child);
}

LongLifeParentControl::~LongLifeParentControl() {
    ObjectSmartPointer<Control> controlPtr = _child;
    _child = nullptr;
    Assert(controlPtr != NULL);
    // When the storage is gone, the control is released along with this local pointer.
    if (controlPtr != NULL && _storage.IsAlive()) {
        _storage->GiveBack(controlPtr);
    }
    _storage = nullptr;
}

// ---------------------------------------------------------------------------------------------

SingletonAdapterControl::SingletonAdapterControl(const ObjectWeakPointer<Control>& parent,
                                                 const ObjectWeakPointer<XmlElement>& xml)
    : FixedChildrenListControl(parent, xml) {}

// Children place themselves from this origin; the real offset is applied by Draw and OnMouseMove.
Point SingletonAdapterControl::GetAbsolutePos() { return Point(0, 0); }

Point SingletonAdapterControl::GetRealAbsolutePos() {
    const ObjectWeakPointer<Control> parent = GetParent();
    return (parent == NULL ? Point(0, 0) : parent->GetAbsolutePos()) + GetInParentPos();
}

void SingletonAdapterControl::Draw() {
    const Point p = GetRealAbsolutePos();
    Render::device.PushMatrix();
    Render::device.MatrixTranslate(static_cast<float>(p.x), static_cast<float>(p.y), 0.0f);
    FixedChildrenListControl::Draw();
    Render::device.PopMatrix();
}

void SingletonAdapterControl::OnMouseMove(ObjectWeakPointer<MouseMoveEvent> event) {
    const Point p = GetRealAbsolutePos();
    const FPoint mouse = event->GetFloatMousePos();
    // A real position of (110, 55) and a mouse at (120, 60) give the children (10, 5). The
    // position is popped afterwards, so later controls see the original.
    event->PushMousePos(FPoint(mouse._x - static_cast<float>(p.x), mouse._y - static_cast<float>(p.y)));
    FixedChildrenListControl::OnMouseMove(event);
    event->PopMousePos();
}
