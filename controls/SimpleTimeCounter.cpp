/*
 * While it exists, adds the elapsed update time to a stored float value named in its element, and
 * can write log lines on creation and destruction when beta logging is on.
 */
#include "controls/SimpleTimeCounter.h"

#include "controls/StoredValues.h"
#include "core/Assert.h"
#include "core/HtmlLog.h"
#include "core/PermanentStorage.h"
#include "core/PermanentVariable.h"
#include "core/XmlElement.h"

namespace {

bool IsBetaLog() { return Values::BETA_LOG.GetOrDef(); }

}  // namespace

SimpleTimeCounter::SimpleTimeCounter(const ObjectWeakPointer<Control>& parent, const ObjectWeakPointer<XmlElement>& xml)
    : MouseTransparentControl(parent, xml) {
    // With no element, or with a child missing, there is no variable, and Update does nothing.
    if (xml == NULL) {
        return;
    }
    const ObjectWeakPointer<XmlElement> variable = xml->GetFirstChildElement("variable");
    const ObjectWeakPointer<XmlElement> logMessages = xml->GetFirstChildElement("logMessages");
    if (variable == NULL || logMessages == NULL) {
        // The failed check of the pointer access; the counter counts nothing.
        ReportFailure("Assertion failed", "_object != NULL", __FILE__, __LINE__);
        return;
    }
    const std::string name = variable->GetStringAttribute("name");
    const float defaultValue = variable->GetFloatAttribute("defaultValue");
    _variable = ObjectSmartPointer<Variable<float>>(new PermanentVariableOrDef<Local, float>(name, defaultValue));
    _onDestroyMessage = logMessages->GetStringAttribute("onDestroy");
    const std::string onCreate = logMessages->GetStringAttribute("onCreate");
    if (!onCreate.empty() && IsBetaLog()) {
        HtmlLog::WriteLine(onCreate);
    }
}

SimpleTimeCounter::~SimpleTimeCounter() {
    if (!_onDestroyMessage.empty() && IsBetaLog()) {
        HtmlLog::WriteLine(_onDestroyMessage);
    }
}

void SimpleTimeCounter::Update(float dt) {
    Assert(dt > 0, "dt-above-0");
    if (_variable == NULL) {
        return;
    }
    const float stored = _variable->GetValue();
    // Counting restarts from the stored value when the store no longer holds what was written
    // last: with 100 stored and dt 0.5, the updates write 100.5, then 101, then 101.5, and if
    // another writer sets 0, the next update writes 0.5.
    if (!_isCounting || stored != _lastWritten) {
        _base = stored;
        _elapsed = 0.0;
        _isCounting = true;
    }
    // The elapsed time accumulates in a double, so small steps added to a large total are not lost
    // in float rounding.
    _elapsed += dt;
    _lastWritten = static_cast<float>(_base + _elapsed);
    _variable->SetValue(_lastWritten);
}
