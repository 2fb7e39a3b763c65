/*
 * Builds a switch control's child from a registered template chosen by a persistent variable's
 * value. The factory reads "type" and "scope" from the child "variable" and creates the matching
 * one of six instantiations. The constructor builds the variable, maps each "state" value to a
 * template name, takes the default state and calls Refresh, which Update calls again every frame
 * before updating the child. Refresh rebuilds only when the variable reports a change and a
 * template is found for the new value or the default.
 */
#include "controls/VariableDrivenSwitchControl.h"

#include "content/TemplateLib.h"
#include "core/Assert.h"
#include "core/DeclaredValue.h"
#include "core/XmlElement.h"

namespace {

// The variable's name: after the value of the local string "prefixVariable" and a blank when the
// element names one (a tank's number: "2 Cup", the cup of the tank on show).
std::string VariableName(const ObjectWeakPointer<XmlElement>& variableXml) {
    // Without "prefixVariable" the name is used as written. With it, the prefix variable's stored
    // local string is read, falling back to its declared default when that default is a string and
    // to an empty string otherwise; "2" and "Cup" give "2 Cup".
    const std::string name = variableXml->GetStringAttribute("name");
    if (!variableXml->HasAttribute("prefixVariable")) return name;
    const std::string prefix = variableXml->GetStringAttribute("prefixVariable");
    const ValueDeclaration* declaration = DeclaredValues::Find(prefix);
    const std::string* declared =
        declaration == nullptr ? nullptr : std::get_if<std::string>(&declaration->defaultValue);
    return PermanentStorage::GetLocalStringOrDef(prefix, declared == nullptr ? std::string() : *declared) + " " + name;
}

}  // namespace

template <class Scope, class T>
VariableDrivenSwitchControl<Scope, T>::VariableDrivenSwitchControl(const ObjectWeakPointer<Control>& parent,
                                                                   const ObjectWeakPointer<XmlElement>& xml)
    : SingleChildControl(parent, xml) {
    const ObjectWeakPointer<XmlElement> variableXml = xml->GetFirstChildElement("variable");
    Assert(variableXml != NULL);
    if (variableXml != NULL) {
        // These results are not kept: type and scope were already used by the factory to choose
        // this instantiation.
        variableXml->GetStringAttribute("type");
        variableXml->GetStringAttribute("scope");
        const std::string name = VariableName(variableXml);
        const T defaultValue = variableXml->GetTypedAttribute<T>("defaultValue");
        _variable = ObjectSmartPointer<PermanentVariableOrDef<Scope, T>>(
            new PermanentVariableOrDef<Scope, T>(name, defaultValue));
    }

    const ObjectWeakPointer<XmlElement> states = xml->GetFirstChildElement("states");
    const ObjectWeakPointer<XmlElement> oneStateXml = states == NULL ? states : states->GetFirstChildElement();
    Assert(oneStateXml != NULL);
    for (ObjectWeakPointer<XmlElement> state = oneStateXml; state != NULL; state = state->GetNextElement()) {
        Assert(state->GetName() == "state");
        if (state->GetBoolAttributeOrDef("default", false)) {
            // A second default state is reported, and the later one replaces the earlier.
            Assert(_defaultTemplateName.empty(), "default-template-name-empty");
            _defaultTemplateName = state->GetStringAttribute("templateName");
            Assert(!_defaultTemplateName.empty());
        } else {
            const T variableValue = state->GetTypedAttribute<T>("variableValue");
            const std::string templateName = state->GetStringAttribute("templateName");
            // A repeated value is reported, and its later template name wins.
            Assert(_templateNames.find(variableValue) == _templateNames.end(), "template-names-find-variable-value-is");
            _templateNames[variableValue] = templateName;
        }
    }
    // The variable's default must lead to a state of its own or to the default template; otherwise
    // Refresh, reading the default value, would find no template name.
    if (variableXml != NULL) {
        const T defaultValue = variableXml->GetTypedAttribute<T>("defaultValue");
        Assert(_templateNames.find(defaultValue) != _templateNames.end() || !_defaultTemplateName.empty(),
               "default-value-has-a-template");
    }
    Refresh();
}

template <class Scope, class T>
VariableDrivenSwitchControl<Scope, T>::~VariableDrivenSwitchControl() = default;

template <class Scope, class T>
void VariableDrivenSwitchControl<Scope, T>::Refresh() {
    // An unchanged value keeps the current child; with no variable, no child is ever built.
    if (_variable == NULL || !_variable->IsChanged()) {
        return;
    }
    const T value = _variable->GetValue();
    const auto i = _templateNames.find(value);
    const std::string templateName = i != _templateNames.end() ? i->second : _defaultTemplateName;
    Assert(!templateName.empty());
    if (templateName.empty()) {
        return;
    }
    const ObjectWeakPointer<XmlElement> element = TemplateLib::GetTemplate(templateName);
    if (element == NULL) {
        return;  // reported by the library; the old child stays
    }
    TemplateLib::CheckFullyInstantiated(element);
    CreateChild(element);
}

template <class Scope, class T>
void VariableDrivenSwitchControl<Scope, T>::Update(float dt) {
    Refresh();
    SingleChildControl::Update(dt);
}

template class VariableDrivenSwitchControl<Local, std::string>;
template class VariableDrivenSwitchControl<Local, int>;
template class VariableDrivenSwitchControl<Local, bool>;
template class VariableDrivenSwitchControl<Global, std::string>;
template class VariableDrivenSwitchControl<Global, int>;
template class VariableDrivenSwitchControl<Global, bool>;

namespace {

// Wraps construction so that each branch of the factory returns a plain control pointer.
template <class Scope, class T>
ObjectSmartPointer<Control> Make(const ObjectWeakPointer<Control>& parent, const ObjectWeakPointer<XmlElement>& xml) {
    return ObjectSmartPointer<Control>(new VariableDrivenSwitchControl<Scope, T>(parent, xml));
}

}  // namespace

ObjectSmartPointer<Control> CreateVariableDrivenSwitchControl(const ObjectWeakPointer<Control>& parent,
                                                              const ObjectWeakPointer<XmlElement>& xml) {
    // A missing "variable" child or a missing attribute gives empty strings, which match no pair
    // and end in the reported failure below.
    const ObjectWeakPointer<XmlElement> variable = xml->GetFirstChildElement("variable");
    const std::string type = variable == NULL ? std::string() : variable->GetStringAttributeOrDef("type", "");
    const std::string scope = variable == NULL ? std::string() : variable->GetStringAttributeOrDef("scope", "");
    if (scope == "local") {
        if (type == "string") return Make<Local, std::string>(parent, xml);
        if (type == "int") return Make<Local, int>(parent, xml);
        if (type == "bool") return Make<Local, bool>(parent, xml);
    } else if (scope == "global") {
        if (type == "string") return Make<Global, std::string>(parent, xml);
        if (type == "int") return Make<Global, int>(parent, xml);
        if (type == "bool") return Make<Global, bool>(parent, xml);
    }
    Assert(false);
    return ObjectSmartPointer<Control>();
}
