/*
 * Conducts the players dialog through messages to its named controls. "Show dialog" fills the list
 * and slides it in, and select or cancel slide it out and send the stored finish message. New and
 * rename slide the list out with the arrival reported back here as "Players list out", which
 * builds the name editor and slides it in. When the name panel leaves, the report "Player name
 * out" clears the editor and brings the list back. The list shows ShownPlayerName forms, and
 * _storedNames maps each back to its stored name, so every action on a row goes through
 * ChosenName.
 */
#include "widgets/PlayersDispatcherControl.h"

#include <set>

#include "core/Assert.h"
#include "core/MessageServer.h"
#include "core/PermanentStorage.h"
#include "core/PermanentVariable.h"
#include "core/PlayerName.h"
#include "core/String.h"
#include "shell/SoundSystem.h"
#include "shell/StoredValues.h"
#include "widgets/EditControl.h"
#include "widgets/StoredValues.h"

namespace {
const char* const LISTBOX = "Players listbox";
const char* const LIST_MOVER = "Players list mover";
const char* const MODAL = "Players modal dialog";
const char* const EDIT_HOLDER = "Player name edit holder";
const char* const EDIT = "Player name edit";
const char* const NAME_MOVER = "Player name mover";
const char* const SELF = "Players dispatcher";
}  // namespace

PlayersDispatcherControl::PlayersDispatcherControl(const ObjectWeakPointer<Control>& parent,
                                                   const ObjectWeakPointer<XmlElement>& xml)
    : MouseTransparentControl(parent, xml),
      MessageReceiver(xml),
      _currentTank(new PermanentVariableOrDef<Local, std::string>(Values::CURRENT_TANK)) {
    // MoveReporting names SELF as the receiver of arrival reports, so this receiver's name must
    // match it.
    Assert(GetReceiverName() == SELF);
}

PlayersDispatcherControl::~PlayersDispatcherControl() = default;

void PlayersDispatcherControl::Move(const std::string& mover, const std::string& where) {
    SendMessage(mover, "report arrival to null");
    SendMessage(mover, "set arrival message null");
    SendMessage(mover, "move to " + where);
}

void PlayersDispatcherControl::MoveReporting(const std::string& mover, const std::string& arrivalMessage) {
    // The mover reports its arrival back here, and OnMessage carries the flow on from that
    // message.
    SendMessage(mover, std::string("report arrival to ") + SELF);
    SendMessage(mover, "set arrival message " + arrivalMessage);
    SendMessage(mover, "move to out");
}

void PlayersDispatcherControl::NamePanelOut() {
    MoveReporting(NAME_MOVER, "Player name out");
    // The glass instance created here is removed by "erase top child" once "Player name out"
    // arrives.
    SendMessage("Screen", "template ZGlassTemplate");
    SendMessage("Screen", "create top instance");
}

void PlayersDispatcherControl::FillPlayersList() {
    SendMessage(LISTBOX, "clear");
    // The map is rebuilt together with the list, so deleted or renamed players leave no stale
    // rows.
    _storedNames.clear();
    const std::set<std::string> allPlayerNames = PermanentStorage::GetPlayerNames();
    Assert(allPlayerNames.size() > 0);
    for (const std::string& name : allPlayerNames) {
        // Of names cut to the same shown one, the first stands for them.
        const std::string shown = ShownPlayerName(name);
        if (_storedNames.emplace(shown, name).second) SendMessage(LISTBOX, "add normal " + shown);
    }
    // The active player's shown form selects its row.
    SendMessage(LISTBOX, "set active " + ShownPlayerName(PermanentStorage::GetActivePlayerName()));
}

std::string PlayersDispatcherControl::ChosenName() {
    const std::string shown = SendMessageReply(LISTBOX, "get active");
    const auto stored = _storedNames.find(shown);
    // A row missing from the map, such as an empty reply, is taken as the stored name itself.
    return stored != _storedNames.end() ? stored->second : shown;
}

void PlayersDispatcherControl::MenuMusic(bool isIn) {
    // The track name comes from the current-tank setting and is read again on every call, so
    // fading in after a player switch uses the new player's value.
    const std::string track = "Menu" + _currentTank->GetValue();
    if (isIn) {
        Sound::soundSystem.FadeInTrack(track, 1.0f, true);
    } else {
        Sound::soundSystem.FadeOutTrack(track, 1.0f);
    }
}

void PlayersDispatcherControl::SaveStorage() {
    // A failed save is only reported, and the caller goes on.
    if (!PermanentStorage::Save()) ReportError("The players could not be saved");
}

void PlayersDispatcherControl::FinishDialog() {
    Assert(!_reportFinishTo.empty());
    Assert(!_finishMessage.empty());
    // The finish message is sent once and then cleared, so the next showing needs a new "report
    // finish to".
    if (!_reportFinishTo.empty()) SendMessage(_reportFinishTo, _finishMessage);
    _reportFinishTo.clear();
    _finishMessage.clear();
}

void PlayersDispatcherControl::Select() {
    const std::string name = ChosenName();
    // The check runs before the music or the active player is touched, so a stale row changes
    // nothing.
    if (!PermanentStorage::DoesPlayerExist(name)) {
        ReportError("The players list names no stored player: \"" + name + "\"");
        return;
    }
    MenuMusic(false);
    PermanentStorage::SetActivePlayer(name);
    MenuMusic(true);
    Move(LIST_MOVER, "out");
    FinishDialog();
}

bool PlayersDispatcherControl::IsTypeableName(const std::string& name) const {
    std::string disallowed;
    // Without the edit control, only control characters are refused.
    if (IsReceiver(EDIT)) {
        const auto* edit = dynamic_cast<const EditControl*>(MessageServer::GetReceiver(EDIT).Get());
        if (edit != nullptr) disallowed = edit->GetDisallowedSymbols();
    }
    for (const char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Bytes below 0x20 and 0x7F are control characters; bytes of 0x80 and up pass unless the
        // edit control disallows them.
        if (u < 0x20 || u == 0x7F || disallowed.find(c) != std::string::npos) {
            ReportError("A player name with a character the name box does not take: \"" + name + "\"");
            return false;
        }
    }
    return true;
}

void PlayersDispatcherControl::AskForName() {
    SendMessage(MODAL, "instantiate PlayerNameNeededTemplate");
    SendMessage(EDIT, "disable cursor");
}

void PlayersDispatcherControl::EnterName() {
    const std::string name = PlayerNameAsMade(SendMessageReply(EDIT, "get value"));
    // A rename that keeps the shown name skips the typing check, since the player already has that
    // name, and then just closes the panel.
    if (name.empty() || (name != _nameToEdit && !IsTypeableName(name))) {
        AskForName();
        return;
    }
    if (name == _nameToEdit) {
        NamePanelOut();
        return;
    }
    // The first start's profile holds a stand-in, the active player: a new player of its name
    // takes it over.
    const bool takesOverStandIn =
        _nameToEdit.empty() && Values::FIRST_START.GetOrDef() && name == PermanentStorage::GetActivePlayerName();
    // A name that would show as another player's is refused as his own is.
    std::set<std::string> others = PermanentStorage::GetPlayerNames();
    // The player being renamed is left out, so renaming him to a form of his own name is not
    // refused.
    others.erase(_renamed);
    if (!LookAlikePlayer(name, others).empty() && !takesOverStandIn) {
        SendMessage(MODAL, "instantiate PlayerAlreadyExistsTemplate");
        SendMessage(EDIT, "disable cursor");
        return;
    }
    if (_nameToEdit.empty()) {
        if (!takesOverStandIn) {
            MenuMusic(false);
            PermanentStorage::CreatePlayer(name);
            MenuMusic(true);
        }
        SendMessage("post:lua:GameFunc", "Start intro");
        return;
    }
    // The rename works on the stored name, while _nameToEdit holds only the shown form.
    PermanentStorage::RenamePlayer(_renamed, name);
    // The renamed player plays from now on, as when he is chosen.
    if (PermanentStorage::GetActivePlayerName() != name) {
        MenuMusic(false);
        PermanentStorage::SetActivePlayer(name);
        MenuMusic(true);
    }
    // Saving comes before the refill, so the list is rebuilt from the stored players.
    SaveStorage();
    FillPlayersList();
    NamePanelOut();
}

void PlayersDispatcherControl::OnMessage(std::string message) {
    if (String::IsHeadCut(message, "report finish to ")) {
        Assert(_reportFinishTo.empty());
        _reportFinishTo = message;
        Assert(!_reportFinishTo.empty());
    } else if (String::IsHeadCut(message, "set finish message ")) {
        Assert(_finishMessage.empty());
        _finishMessage = message;
        Assert(!_finishMessage.empty());
    } else if (message == "Show dialog") {
        Assert(!_reportFinishTo.empty());
        Assert(!_finishMessage.empty());
        FillPlayersList();
        Move(LIST_MOVER, "in");
    } else if (message == "Players dialog select pressed" || message == "Players listbox double click") {
        Select();
    } else if (message == "Players dialog cancel pressed") {
        Move(LIST_MOVER, "out");
        FinishDialog();
    } else if (message == "Players dialog delete pressed") {
        const std::string name = ChosenName();
        // The active player gets a notice instead of the delete dialog.
        if (name == PermanentStorage::GetActivePlayerName()) {
            SendMessage(MODAL, "instantiate CannotDeleteActivePlayerTemplate");
        } else {
            SendMessage(MODAL, "instantiate DeletePlayerDialogTemplate");
        }
    } else if (message == "Cannot delete active player ok" || message == "Delete player cancel") {
        SendMessage(MODAL, "hide");
    } else if (message == "Delete player ok") {
        const std::string activeValue = ChosenName();
        Assert(activeValue != PermanentStorage::GetActivePlayerName());
        if (activeValue == PermanentStorage::GetActivePlayerName()) {
            // The active player is never deleted: the notice instead.
            SendMessage(MODAL, "hide");
            SendMessage(MODAL, "instantiate CannotDeleteActivePlayerTemplate");
            return;
        }
        // The row is removed even when storage has no such player, so the list stays in step with
        // storage.
        if (PermanentStorage::DoesPlayerExist(activeValue)) {
            PermanentStorage::DeletePlayer(activeValue);
            SaveStorage();
        }
        SendMessage(LISTBOX, "remove active");
        SendMessage(MODAL, "hide");
    } else if (message == "Delete all players") {
        // Only the development setting lets this message delete anything.
        if (Values::DEV.GetOrDef()) {
            PermanentStorage::DeleteInactivePlayers();
            SaveStorage();
            FillPlayersList();
        }
    } else if (message == "Players dialog new pressed") {
        MoveReporting(LIST_MOVER, "Players list out");
        _nameToEdit.clear();
        _renamed.clear();
    } else if (message == "Players dialog rename pressed") {
        MoveReporting(LIST_MOVER, "Players list out");
        // The shown form goes into the edit box, and the stored form is kept for RenamePlayer.
        _nameToEdit = SendMessageReply(LISTBOX, "get active");
        _renamed = ChosenName();
        Assert(!_nameToEdit.empty());
    } else if (message == "Players list out") {
        SendMessage(EDIT_HOLDER, "template PlayerNameEditTemplate");
        SendMessage(EDIT_HOLDER, "create top instance");
        // For a new player _nameToEdit was cleared, so the box starts empty.
        SendMessage(EDIT, "set value " + _nameToEdit);
        Move(NAME_MOVER, "in");
    } else if (message == "Enter your name cancel pressed") {
        // The first start has no player yet: the name is asked again.
        if (Values::FIRST_START.GetOrDef()) {
            AskForName();
        } else {
            NamePanelOut();
        }
    } else if (message == "Player name out") {
        SendMessage(std::string("post:") + EDIT_HOLDER, "clear children list");
        Move(LIST_MOVER, "in");
        SendMessage("post:Screen", "erase top child");
    } else if (message == "Enter your name ok pressed") {
        EnterName();
    } else if (message == "Player already exists ok pressed" || message == "Player name needed ok pressed") {
        SendMessage(MODAL, "hide");
        // The cursor disabled when a notice was raised is turned back on, so typing can go on.
        SendMessage(EDIT, "enable cursor");
    } else {
        MessageReceiver::OnMessage(message);
    }
}
