/*
 * Conducts the options dialog, whose controls edit persistent setting variables directly. On "Show
 * dialog" it copies the six settings so that "Options cancel" can put them back. "Options ok"
 * keeps the edits as they are. Who to tell when the dialog closes, and with what message, arrive
 * as messages and are cleared after Finish sends them, so each showing needs them set again.
 * Update runs every frame, switching the window when the full-screen setting differs from it and
 * passing changed volumes to the sound system as percents.
 */
#include "widgets/OptionsDispatcherControl.h"

#include "core/Assert.h"
#include "core/Math.h"
#include "core/MessageServer.h"
#include "core/PermanentVariable.h"
#include "core/String.h"
#include "shell/Application.h"
#include "shell/SoundSystem.h"
#include "shell/StoredValues.h"
#include "shell/Window.h"
#include "widgets/StoredValues.h"

namespace {
const char* const MOVER = "Options mover";

// 0..1 as 0..100, halves away from zero; a value out of range is clamped.
int Percent(float volume) {
    // The negated test also turns NaN into 0, not only zero and negative volumes.
    if (!(volume > 0.0f)) return 0;
    if (volume > 1.0f) return 100;
    // For example, 0.456 gives 45.6, which rounds to 46.
    return Math::round(volume * 100.0f);
}
}  // namespace

OptionsDispatcherControl::OptionsDispatcherControl(const ObjectWeakPointer<Control>& parent,
                                                   const ObjectWeakPointer<XmlElement>& xml)
    : MouseTransparentControl(parent, xml),
      MessageReceiver(xml),
      _screensaverMode(new PermanentVariable<Global, bool>(Values::SCREENSAVER_MODE)),
      _fullScreen(new PermanentGlobalLocalVariable<bool>(Values::IS_FULL_SCREEN.Name())),
      _customCursor(new PermanentGlobalLocalVariable<bool>(Values::IS_CURSOR_CUSTOM.Name())),
      _fieldHints(new PermanentVariableOrDef<Local, bool>(Values::SHOW_GAME_FIELD_HINTS)),
      _shopTips(new PermanentVariableOrDef<Local, bool>(Values::SHOW_SHOP_TIPS)),
      _soundVolume(new PermanentGlobalLocalVariable<float>(Values::SOUND_VOLUME.Name())),
      _musicVolume(new PermanentGlobalLocalVariable<float>(Values::MUSIC_VOLUME.Name())) {}

OptionsDispatcherControl::~OptionsDispatcherControl() = default;

void OptionsDispatcherControl::Move(const std::string& where) {
    // The arrival settings are sent before the move command, so they apply to this move.
    SendMessage(MOVER, "report arrival to null");
    SendMessage(MOVER, "set arrival message null");
    SendMessage(MOVER, "move to " + where);
}

void OptionsDispatcherControl::OnMessage(std::string message) {
    if (String::IsHeadCut(message, "report finish to ")) {
        Assert(!_isShowing);
        Assert(_reportFinishTo.empty());
        // On a match, message holds the text after the prefix, which becomes the receiver of the
        // finish message.
        _reportFinishTo = message;
        Assert(!_reportFinishTo.empty());
    } else if (String::IsHeadCut(message, "set finish message ")) {
        Assert(!_isShowing);
        Assert(_finishMessage.empty());
        _finishMessage = message;
        Assert(!_finishMessage.empty());
    } else if (message == "Show dialog") {
        Assert(!_isShowing);
        Assert(!_reportFinishTo.empty());
        Assert(!_finishMessage.empty());
        // The copy is taken once per showing; cancel restores exactly these six values.
        _savedSoundVolume = _soundVolume->GetValue();
        _savedMusicVolume = _musicVolume->GetValue();
        _savedFullScreen = _fullScreen->GetValue();
        _savedCustomCursor = _customCursor->GetValue();
        _savedFieldHints = _fieldHints->GetValue();
        _savedShopTips = _shopTips->GetValue();
        Move("in");
        _isShowing = true;
    } else if (message == "Options ok") {
        Assert(_isShowing);
        Finish();
    } else if (message == "Options cancel") {
        Assert(_isShowing);
        // Update applies the restored window mode and volumes on the following frames.
        _soundVolume->SetValue(_savedSoundVolume);
        _musicVolume->SetValue(_savedMusicVolume);
        _fullScreen->SetValue(_savedFullScreen);
        _customCursor->SetValue(_savedCustomCursor);
        _fieldHints->SetValue(_savedFieldHints);
        _shopTips->SetValue(_savedShopTips);
        Finish();
    } else {
        MessageReceiver::OnMessage(message);
    }
}

void OptionsDispatcherControl::Finish() {
    Move("out");
    // With no receiver set, nothing is sent, but the dialog still moves out and the state is
    // reset.
    if (!_reportFinishTo.empty()) SendMessage(_reportFinishTo, _finishMessage);
    _isShowing = false;
    _reportFinishTo.clear();
    _finishMessage.clear();
}

void OptionsDispatcherControl::ApplyWindowMode() {
    // In screensaver mode the window is never switched.
    if (_screensaverMode->GetValue()) return;
    if (Core::appInstance == nullptr) return;
    const ObjectWeakPointer<Window> window = Core::appInstance->GetWindow();
    if (window == NULL) return;
    const bool wanted = _fullScreen->GetValue();
    // Called every frame, the method switches only when the setting and the window disagree.
    if (wanted == window->IsFullscreen()) return;
    if (wanted) {
        window->SwitchToFullscreen();
    } else {
        window->SwitchToWindowed();
    }
    Assert(window->IsFullscreen() == wanted);
    // A mode that cannot be reached is written back, so the setting tells the truth.
    if (window->IsFullscreen() != wanted) _fullScreen->SetValue(window->IsFullscreen());
}

void OptionsDispatcherControl::Update(float) {
    ApplyWindowMode();
    // Volumes go to the sound system only when the variable reports a change, not on every frame.
    if (_soundVolume->IsChanged()) Sound::soundSystem.SetSoundVolume(Percent(_soundVolume->GetValue()));
    if (_musicVolume->IsChanged()) Sound::soundSystem.SetMusicVolume(Percent(_musicVolume->GetValue()));
}
