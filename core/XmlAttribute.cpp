/*
 * An XML attribute whose name and value are each set once, linked to its siblings through a static
 * XmlSiblings::Chain built on _nextAttribute and _prevAttribute, which does the inserting,
 * replacing, removing and release. _isVisited records that an attribute was copied, reached by
 * GetNextAttribute or written. WriteMarked writes any attribute not so marked inside << >> so it
 * stands out. A barrier attribute has no self, so stepping onto one yields an empty pointer.
 */
#include "core/XmlAttribute.h"

#include "core/XmlOutText.h"
#include "core/XmlSiblings.h"
#include "core/XmlUtil.h"

XmlAttribute::XmlAttribute(const std::string& name, const std::string& value) {
    SetName(name);
    SetValue(value);
}

XmlAttribute::XmlAttribute(const ObjectWeakPointer<XmlAttribute>& source) {
    XmlAttribute& from = *source;
    _name = from._name;  // checked when the source got it
    _value = from._value;
    // Copying counts as reading the source.
    from._isVisited = true;
}

XmlAttribute::~XmlAttribute() { Siblings().Release(this); }

const XmlSiblings::Chain<XmlAttribute>& XmlAttribute::Siblings() {
    // One chain serves every attribute, made once as a constexpr local.
    static constexpr XmlSiblings::Chain<XmlAttribute> chain{&XmlAttribute::_nextAttribute, &XmlAttribute::_prevAttribute,
                                                        "Attribute"};
    return chain;
}

void XmlAttribute::SetName(const std::string& name) {
    // The name must still be empty, so it is set only once, after XmlUtil::CheckName accepts it.
    XmlCheck(_name.empty(), "_name == \"\"");
    XmlUtil::CheckName(name);
    _name = name;
}

void XmlAttribute::SetValue(const std::string& value) {
    XmlCheck(_value.empty(), "_value == \"\"");
    _value = value;
}

std::string XmlAttribute::GetName() const {
    Assert(_name.length() > 0);
    return _name;
}

ObjectWeakPointer<XmlAttribute> XmlAttribute::GetSelf() {
    // A barrier gives an empty pointer, which GetNextAttribute returns without marking anything.
    if (_isBarrier) return ObjectWeakPointer<XmlAttribute>();
    return ObjectWeakPointer<XmlAttribute>(this);
}

ObjectWeakPointer<XmlAttribute> XmlAttribute::GetNextAttribute() {
    ObjectWeakPointer<XmlAttribute> next = _nextAttribute->GetSelf();
    if (next.Get() != nullptr) next.Get()->_isVisited = true;
    return next;
}

void XmlAttribute::InsertBefore(const ObjectSmartPointer<XmlAttribute>& newAttribute) {
    Siblings().InsertBefore(this, newAttribute);
}

void XmlAttribute::LinkBefore(ObjectSmartPointer<XmlAttribute>&& newAttribute) {
    Siblings().LinkBefore(this, std::move(newAttribute));
}

ObjectWeakPointer<XmlAttribute> XmlAttribute::Replace(const ObjectSmartPointer<XmlAttribute>& newAttribute) {
    // Only an attribute of the same name can take this one's place.
    XmlCheck(newAttribute->_name == _name, "newAttribute->_name == thisAttribute->_name");
    return Siblings().Replace(this, newAttribute, false);
}

ObjectSmartPointer<XmlAttribute> XmlAttribute::Remove() { return Siblings().Remove(this); }

void XmlAttribute::WriteEscapedValue(XmlOutText& out, const std::string& value) { out.PutEscapedContent(value, true); }

void XmlAttribute::Write(const ObjectWeakPointer<XmlOutText>& out) {
    if (_isBarrier) {
        Assert(false);
        return;
    }
    XmlOutText& text = *out;
    text.PutChar(' ');
    text.PutString(_name);
    text.PutString("=\"");
    WriteEscapedValue(text, _value);
    text.PutChar('"');
    _isVisited = true;
}

void XmlAttribute::WriteMarked(const ObjectWeakPointer<XmlOutText>& out) {
    if (_isVisited) {
        Write(out);
        return;
    }
    XmlOutText& text = *out;
    // The unvisited form is written as ' <<name="value">>'.
    text.PutString(" <<");
    text.PutString(_name);
    text.PutString("=\"");
    WriteEscapedValue(text, _value);
    text.PutString("\">>");
}
