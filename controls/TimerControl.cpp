/*
 * Counts seconds between player changes. Before a change the count is added to the outgoing
 * player's stored time (100 stored and 30.5 counted give 130.5); after the change it starts again
 * at zero.
 */
#include "controls/TimerControl.h"

#include "controls/StoredValues.h"

TimerControl::TimerControl(const ObjectWeakPointer<Control>& parent, const ObjectWeakPointer<XmlElement>& xml)
    : MouseTransparentControl(parent, xml) {}

TimerControl::~TimerControl() { AllowDestructor(); }

void TimerControl::Update(float dt) { _time += dt; }

void TimerControl::BeforePlayerChange() {
    const float base = Values::PLAYER_IN_GAME_TIME.GetOrDef();
    Values::PLAYER_IN_GAME_TIME.Set(static_cast<float>(base + _time));
}

void TimerControl::AfterPlayerChange() { _time = 0.0; }
