/*
 * Turns XML definitions into actions tied to the definition's lifetime. Construction can send a
 * message, play a sample or set a local variable, and destruction sends the matching message or
 * undefines the variable. RequiredChild lets each constructor treat a missing child as a reported
 * failure and skip that part. HelpTimes only reads and checks two time attributes.
 */
#include "content/CommonDefinitions.h"

#include "core/Assert.h"
#include "core/PermanentStorage.h"
#include "core/XmlElement.h"
#include "shell/SoundSystem.h"

namespace {

// A required child element; a missing one is reported like the pointer access it stands for.
ObjectWeakPointer<XmlElement> RequiredChild(const ObjectWeakPointer<XmlElement>& xml, const std::string& name) {
    // A null element gives an empty child without a second report, since the Definition base
    // already asserts on it.
    if (xml == NULL) {
        return ObjectWeakPointer<XmlElement>();
    }
    ObjectWeakPointer<XmlElement> child = xml->GetFirstChildElement(name);
    if (child == NULL) {
        // Reported but not fatal here; callers check the returned pointer before using it.
        ReportFailure("Assertion failed", "_object != NULL", __FILE__, __LINE__);
    }
    return child;
}

}  // namespace

CreationMessageDefinition::CreationMessageDefinition(const ObjectWeakPointer<XmlElement>& xml) : Definition(xml) {
    // Both messages are parsed before the construction message is sent, so a missing "destruction"
    // child is reported before anything is sent.
    const ObjectWeakPointer<XmlElement> constructionXml = RequiredChild(xml, "construction");
    ObjectSmartPointer<ReceiverAndMessage> construction;
    if (constructionXml != NULL) {
        construction = ObjectSmartPointer<ReceiverAndMessage>(new ReceiverAndMessage(constructionXml));
    }
    const ObjectWeakPointer<XmlElement> destructionXml = RequiredChild(xml, "destruction");
    if (destructionXml != NULL) {
        _destruction = ObjectSmartPointer<ReceiverAndMessage>(new ReceiverAndMessage(destructionXml));
    }
    if (construction != NULL) {
        construction->Send();
    }
}

// Sends the message parsed from "destruction", if there was one, when the definition goes away.
CreationMessageDefinition::~CreationMessageDefinition() {
    if (_destruction != NULL) {
        _destruction->Send();
    }
}

PlaySampleDefinition::PlaySampleDefinition(const ObjectWeakPointer<XmlElement>& xml) : Definition(xml) {
    if (xml == NULL) {
        return;
    }
    Sound::soundSystem.PlaySample(xml->GetStringAttribute("name"));
}

// Only remembers the name, so the variable is undefined when this definition is destroyed and not
// when it is built.
UndefVariableDefinition::UndefVariableDefinition(const ObjectWeakPointer<XmlElement>& xml) : Definition(xml) {
    const ObjectWeakPointer<XmlElement> variable = RequiredChild(xml, "variable");
    if (variable != NULL) {
        _variableName = variable->GetStringAttribute("name");
    }
}

UndefVariableDefinition::~UndefVariableDefinition() {
    // An empty name means no "variable" child was found, so there is nothing to undefine.
    if (!_variableName.empty()) {
        PermanentStorage::UndefLocalName(_variableName);
    }
}

DefUndefVariableDefinition::DefUndefVariableDefinition(const ObjectWeakPointer<XmlElement>& xml) : Definition(xml) {
    const ObjectWeakPointer<XmlElement> variable = RequiredChild(xml, "variable");
    if (variable == NULL) {
        return;
    }
    _variableName = variable->GetStringAttribute("name");
    // Defines the variable for as long as this definition lives; the destructor undefines it by
    // the same name.
    PermanentStorage::SetLocalString(_variableName, variable->GetStringAttribute("value"));
}

DefUndefVariableDefinition::~DefUndefVariableDefinition() {
    if (!_variableName.empty()) {
        PermanentStorage::UndefLocalName(_variableName);
    }
}

HelpTimes::HelpTimes(const ObjectWeakPointer<XmlElement>& xml) {
    Assert(xml != NULL);
    if (xml == NULL) {
        return;
    }
    _initialTime = xml->GetFloatAttribute("initial");
    _reshowTime = xml->GetFloatAttribute("reshow");
    const float initialTime = _initialTime;
    const float reshowTime = _reshowTime;
    // For example, initial 10 and reshow 4 passes, while reshow 12 or -1 fails the check.
    Assert(0.0f <= reshowTime && reshowTime <= initialTime, "0-0-upto-reshow-time-and-reshow-time");
}
