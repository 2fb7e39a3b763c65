/*
 * Keeps two registries of creator functions keyed by element name, one for controls and one for
 * definitions, plus one process-wide "file use" string. CreateControl looks up the element's name
 * in the control registry. If the name is unknown, or its creator returns an empty pointer, it
 * builds a DefinitionContainerControl around a copy of the element. CreateDefinition uses only the
 * definition registry and logs and asserts when nothing matches. FileUseScope saves and restores
 * the shared use string, so scopes must end in the reverse order of their creation.
 */
#include "controls/ControlFactory.h"

#include <map>

#include "content/Definition.h"
#include "controls/DefinitionContainerControl.h"
#include "core/Assert.h"
#include "core/HtmlLog.h"
#include "core/XmlElement.h"
#include "shell/TimePauser.h"

namespace {

// A function-local static is built on first call, so a registration made before main still finds
// the map constructed.
std::map<std::string, ControlFactory::ControlCreator>& ControlCreators() {
    static std::map<std::string, ControlFactory::ControlCreator> creators;
    return creators;
}

std::map<std::string, ControlFactory::DefinitionCreator>& DefinitionCreators() {
    static std::map<std::string, ControlFactory::DefinitionCreator> creators;
    return creators;
}

}  // namespace

namespace {
// One value for the whole process; the value of the innermost live FileUseScope, or the value from
// before any scope.
std::string& CurrentFileUse() {
    static std::string use;
    return use;
}
}  // namespace

const std::string& ControlFactory::FileUse() { return CurrentFileUse(); }

// The outer value is saved before it is overwritten, so that the destructor can restore it. For
// example, with outer "" and inner "fish", the use is "" again once the inner scope ends.
ControlFactory::FileUseScope::FileUseScope(const std::string& use) : _outer(CurrentFileUse()) { CurrentFileUse() = use; }

ControlFactory::FileUseScope::~FileUseScope() { CurrentFileUse() = _outer; }

ObjectSmartPointer<Control> ControlFactory::CreateControl(const ObjectWeakPointer<Control>& parent,
                                                          const ObjectWeakPointer<XmlElement>& xe) {
    TimePauser pauser;
    Assert(xe != NULL, "xe-not-null");
    // Even after the assert, a null element returns empty rather than reading its name.
    if (xe == NULL) {
        return ObjectSmartPointer<Control>();
    }
    const std::string name = xe->GetName();
    const auto found = ControlCreators().find(name);
    if (found != ControlCreators().end()) {
        // A creator that returns empty falls through to the fallback below, just like an
        // unregistered name.
        ObjectSmartPointer<Control> control = found->second(parent, xe);
        if (control != NULL) {
            return control;
        }
    }
    // A definition among controls: a container at (0, 0) holds a copy of the element.
    ObjectSmartPointer<XmlElement> holder(new XmlElement("DefinitionContainerControl"));
    ObjectSmartPointer<XmlElement> position(new XmlElement("position"));
    position->SetStringAttribute("x", "0");
    position->SetStringAttribute("y", "0");
    holder->AppendChild(position);
    ObjectSmartPointer<XmlElement> children(new XmlElement("children"));
    // The original element becomes the only entry under "children", so the container builds it
    // along its usual child-reading path.
    children->AppendChild(ObjectSmartPointer<XmlElement>(new XmlElement(xe)));
    holder->AppendChild(children);
    holder->MarkVisited();
    ObjectSmartPointer<Control> container(new DefinitionContainerControl(parent, holder));
    holder->CheckVisited();
    return container;
}

ObjectSmartPointer<Definition> ControlFactory::CreateDefinition(const ObjectWeakPointer<XmlElement>& xe) {
    TimePauser pauser;
    Assert(xe != NULL, "xe-not-null");
    if (xe == NULL) {
        return ObjectSmartPointer<Definition>();
    }
    const std::string name = xe->GetName();
    const auto found = DefinitionCreators().find(name);
    if (found != DefinitionCreators().end()) {
        ObjectSmartPointer<Definition> definition = found->second(xe);
        if (definition != NULL) {
            return definition;
        }
    }
    // Reached for unregistered names and for creators that return empty.
    HtmlLog::WriteLine("Element '" + name + "' is neither a control nor a definition");
    Assert(false);
    return ObjectSmartPointer<Definition>();
}

void ControlFactory::RegisterControl(const std::string& elementName, ControlCreator creator) {
    Assert(creator);
    // emplace never overwrites, so a duplicate name keeps its first creator and only trips the
    // assert.
    const bool isNew = ControlCreators().emplace(elementName, std::move(creator)).second;
    Assert(isNew, "is-new");
}

void ControlFactory::RegisterDefinition(const std::string& elementName, DefinitionCreator creator) {
    Assert(creator);
    const bool isNew = DefinitionCreators().emplace(elementName, std::move(creator)).second;
    Assert(isNew, "is-new");
}

bool ControlFactory::IsControlRegistered(const std::string& elementName) {
    return ControlCreators().count(elementName) != 0;
}

bool ControlFactory::IsDefinitionRegistered(const std::string& elementName) {
    return DefinitionCreators().count(elementName) != 0;
}

// Erasing a name that was never registered does nothing.
void ControlFactory::UnregisterControl(const std::string& elementName) { ControlCreators().erase(elementName); }

void ControlFactory::UnregisterDefinition(const std::string& elementName) {
    DefinitionCreators().erase(elementName);
}
