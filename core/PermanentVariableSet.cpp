/*
 * Keeps named values of five kinds (int, bool, float, string and XML element) in one map ordered
 * by name. Setters replace an entry whole, getters report a missing name and return a
 * default-constructed value, and the OrDef getters store their default first and then read it
 * back. Listeners are registered inside each stored value, so replacing, undefining or renaming an
 * entry acts on them through that value. ReadFromXml adds "Variable" children without overwriting
 * names already present, and WriteToXml writes every entry back except the temporary ones.
 */
#include "core/PermanentVariableSet.h"

#include <cstring>

#include "core/Assert.h"

namespace {

// Names starting with this prefix live in memory but are never written by WriteToXml.
const std::string TEMP_PREFIX = "temp:";

// Compares the first prefix-length characters with the prefix; a shorter name compares only its
// whole text, so "temp" is not temporary.
bool IsTemporary(const std::string& name) { return name.compare(0, TEMP_PREFIX.size(), TEMP_PREFIX) == 0; }

// Equal bits: a stored NaN default reads back as itself.
bool SameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

// One template serves all five setters and every OrDef default; operator[] inserts a
// default-constructed entry for a new name before the assignment.
template <class T>
void PermanentVariableSet::Store(const std::string& name, const T& value) {
    // Assigning over the old value destroys its registration records, which tells its listeners.
    PermanentValue fresh(value);
    _variables[name] = fresh;
}

// Looks the name up once; a missing name is reported with the type label and yields T(), e.g. 0
// for GetInt, false for GetBool, an empty string for GetString.
template <class T>
T PermanentVariableSet::Read(const std::string& name, const char* typeLabel, T (PermanentValue::*get)() const) {
    const Map::const_iterator i = _variables.find(name);
    if (i == _variables.end()) {
        ReportError(std::string(typeLabel) + " variable " + name + " does not exist");
        return T();
    }
    return (i->second.*get)();
}

// The target is checked first, so a taken name is left untouched; renaming a name to itself
// returns false for that reason. extract moves the node with its value and listeners instead of
// copying the PermanentValue, and reinserting under the new key keeps map order.
bool PermanentVariableSet::Rename(const std::string& from, const std::string& to) {
    if (_variables.count(to) != 0) return false;
    Map::node_type value = _variables.extract(from);
    if (value.empty()) return false;
    value.key() = to;
    _variables.insert(std::move(value));
    return true;
}

void PermanentVariableSet::SetInt(const std::string& name, int value) { Store(name, value); }
void PermanentVariableSet::SetBool(const std::string& name, bool value) { Store(name, value); }
void PermanentVariableSet::SetFloat(const std::string& name, float value) { Store(name, value); }
void PermanentVariableSet::SetString(const std::string& name, const std::string& value) { Store(name, value); }
void PermanentVariableSet::SetXml(const std::string& name, const ObjectSmartPointer<XmlElement>& value) {
    Store(name, value);
}

// Each getter passes its type label, used only in the missing-name message, and the matching
// PermanentValue accessor.
int PermanentVariableSet::GetInt(const std::string& name) { return Read(name, "Int", &PermanentValue::GetInt); }
bool PermanentVariableSet::GetBool(const std::string& name) { return Read(name, "Bool", &PermanentValue::GetBool); }
float PermanentVariableSet::GetFloat(const std::string& name) {
    return Read(name, "Float", &PermanentValue::GetFloat);
}
std::string PermanentVariableSet::GetString(const std::string& name) {
    return Read(name, "String", &PermanentValue::GetString);
}
ObjectWeakPointer<XmlElement> PermanentVariableSet::GetXml(const std::string& name) {
    return Read(name, "XML", &PermanentValue::GetXml);
}

// An existing value is returned as it is, even when the default differs: stored 3 with default 7
// gives 3; only an absent name gets the default stored and checked.
int PermanentVariableSet::GetIntOrDef(const std::string& name, int defaultValue) {
    if (!IsDefined(name)) {
        Store(name, defaultValue);
        const Map::const_iterator i = _variables.find(name);
        Assert(i != _variables.end(), "i-not-variables-end");
        Assert(i->second.GetInt() == defaultValue);
    }
    return GetInt(name);
}

bool PermanentVariableSet::GetBoolOrDef(const std::string& name, bool defaultValue) {
    if (!IsDefined(name)) {
        Store(name, defaultValue);
        const Map::const_iterator i = _variables.find(name);
        Assert(i != _variables.end(), "i-not-variables-end");
        Assert(i->second.GetBool() == defaultValue);
    }
    return GetBool(name);
}

// Uses SameFloat instead of ==, because a NaN default would fail an == check against itself; a
// mismatch is reported in the same words an assertion would use.
float PermanentVariableSet::GetFloatOrDef(const std::string& name, float defaultValue) {
    if (!IsDefined(name)) {
        Store(name, defaultValue);
        const Map::const_iterator i = _variables.find(name);
        Assert(i != _variables.end(), "i-not-variables-end");
        if (!SameFloat(i->second.GetFloat(), defaultValue)) {
            ReportFailure("Assertion failed", "i->second.GetFloat() == defaultValue", __FILE__, __LINE__);
        }
    }
    return GetFloat(name);
}

std::string PermanentVariableSet::GetStringOrDef(const std::string& name, const std::string& defaultValue) {
    if (!IsDefined(name)) {
        Store(name, defaultValue);
        const Map::const_iterator i = _variables.find(name);
        Assert(i != _variables.end(), "i-not-variables-end");
        Assert(i->second.GetString() == defaultValue);
    }
    return GetString(name);
}

// After storing, only the presence of the entry is checked; the element is not compared with the
// default.
ObjectWeakPointer<XmlElement> PermanentVariableSet::GetXmlOrDef(const std::string& name,
                                                                const ObjectSmartPointer<XmlElement>& defaultValue) {
    if (!IsDefined(name)) {
        Store(name, defaultValue);
        Assert(_variables.find(name) != _variables.end());
    }
    return GetXml(name);
}

bool PermanentVariableSet::IsDefined(const std::string& name) const { return _variables.find(name) != _variables.end(); }

// A missing name fails the assertion and otherwise changes nothing.
void PermanentVariableSet::Undef(const std::string& name) {
    const Map::iterator i = _variables.find(name);
    Assert(i != _variables.end(), "i-not-variables-end");
    if (i != _variables.end()) {
        _variables.erase(i);
    }
}

// Registration is per value; a listener already on this value is reported and not added twice.
void PermanentVariableSet::AddListener(const std::string& name,
                                       const ObjectWeakPointer<PermanentValueListener>& listener) {
    const Map::iterator i = _variables.find(name);
    Assert(i != _variables.end(), "i-not-variables-end");
    if (i == _variables.end()) {
        return;
    }
    if (i->second.HasListener(listener.Get())) {
        ReportFailure("Assertion failed", "_listeners.find(listener) == _listeners.end()", __FILE__, __LINE__);
        return;
    }
    i->second.AddListener(listener);
}

// EraseListener must remove exactly one registration; any other count is reported, and nothing
// else is undone.
void PermanentVariableSet::RemoveListener(const std::string& name,
                                          const ObjectWeakPointer<PermanentValueListener>& listener) {
    const Map::iterator i = _variables.find(name);
    Assert(i != _variables.end(), "i-not-variables-end");
    if (i == _variables.end()) {
        return;
    }
    if (i->second.EraseListener(listener.Get()) != 1) {
        ReportFailure("Assertion failed", "_listeners.erase(listener) == 1", __FILE__, __LINE__);
    }
}

void PermanentVariableSet::ClearListeners() {
    for (Map::value_type& entry : _variables) {
        entry.second.ClearListeners();
    }
}

void PermanentVariableSet::ReadFromXml(const ObjectWeakPointer<XmlElement>& element) {
    for (ObjectWeakPointer<XmlElement> variableXml = element->GetFirstChildElement(); variableXml != NULL;
         variableXml = variableXml->GetNextElement()) {
        Assert(variableXml->GetName() == "Variable");
        const std::string variableName = variableXml->GetStringAttribute("name");
        // isNew is decided before the value is read, so both a name already in the set and a
        // second Variable of the same name in this element are reported and skipped.
        const bool isNew = _variables.find(variableName) == _variables.end();
        if (!isNew) {
            ReportFailure("Assertion failed", "_variables.find(variableName) == _variables.end()", __FILE__,
                          __LINE__);
        }
        PermanentValue value;
        value.ReadFromXml(variableXml);
        // The first entry of a name stays; a value of an unknown type is not kept.
        if (isNew && value.GetType() != PermanentValue::INVALID_TYPE) {
            _variables.emplace(variableName, value);
        }
    }
}

// Each entry becomes a Variable element with a name attribute; the value writes its own content
// into it before it is appended to the parent.
void PermanentVariableSet::WriteToXml(const ObjectWeakPointer<XmlElement>& parent) const {
    for (const Map::value_type& entry : _variables) {
        if (IsTemporary(entry.first)) {
            continue;
        }
        ObjectSmartPointer<XmlElement> variable(new XmlElement("Variable"));
        variable->SetStringAttribute("name", entry.first);
        entry.second.WriteToXml(variable);
        parent->AppendChild(variable);
    }
}
