// The level editor inside the field (a developer tool): entering and leaving it, presses on the
// panel, painting and erasing cells with its tools, growing and trimming the board, the editor's
// keys, commands and dialogs, and saving the edited level into "PlLevels.xml".
#include <cctype>

#include "controls/MouseEvents.h"
#include "core/Assert.h"
#include "core/Bool.h"
#include "core/Int.h"
#include "core/MessageServer.h"
#include "core/PermanentStorage.h"
#include "core/XmlDocument.h"
#include "core/XmlElement.h"
#include "core/XmlRead.h"
#include "match3/StoredValues.h"
#include "match3/ZovGameFieldControl.h"
#include "match3/board/BoardEditing.h"
#include "shell/RenderDevice.h"
#include "shell/StoredValues.h"
#include "shell/WindowInput.h"

namespace {

// Names of the message receivers this file addresses through SendMessage.
const char* const DIALOG = "Game field modal dialog";
const char* const OVERWRITE_DIALOG = "Overwrite confirmation modal dialog";
const char* const PANEL_MOVER = "Game field panel mover";
// Holds the level list and its arrows, off the screen unless editing.
const char* const LIST_MOVER = "Editor list mover";
// Chip colours are the single digits 0 to 8, kept as characters in the editor's chips string.
constexpr int CHIP_COLOURS = 9;

// Nulls the mover's arrival target and arrival message before sending the move.
void Move(const char* mover, const std::string& position) {
    SendMessage(mover, "report arrival to null");
    SendMessage(mover, "set arrival message null");
    SendMessage(mover, "move to " + position);
}

// A level time typed by the developer: a positive decimal without sign or leading zero.
bool IsLevelTime(const std::string& text) {
    // "120" passes. "", "0", "012", "12a" and any text of ten or more characters fail; nine digits
    // at most fit a 32-bit int.
    if (text.empty() || text.size() > 9 || text[0] == '0') return false;
    for (const char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

}  // namespace

// Without an editor object the field is never in editing mode.
bool ZovGameFieldControl::IsEditing() const { return _editor != NULL && _editor->_editing; }

// Centres the board on _homePos. With _homePos (512,384) and an 8 by 9 board of 60-unit cells, the
// field's corner is (272,114). The board gets the same position, so its cell coordinates match the
// drawing.
void ZovGameFieldControl::CentreField() {
    const int size = _board.GetCellSize();
    SetAbsolutePos(Point(_homePos.x - _board.GetSizeX() * size / 2, _homePos.y - _board.GetSizeY() * size / 2));
    _board.SetAbsolutePos({GetAbsolutePos().x, GetAbsolutePos().y});
}

// The control and the board are moved together so their positions never differ.
void ZovGameFieldControl::MoveField(int dx, int dy) {
    const Point a = GetAbsolutePos();
    SetAbsolutePos(Point(a.x + dx, a.y + dy));
    _board.SetAbsolutePos({a.x + dx, a.y + dy});
}

// Entering and leaving.

void ZovGameFieldControl::EnterEditor() {
    // The panel moves out and the level list moves in; LeaveEditor reverses both.
    Move(PANEL_MOVER, "out");
    Move(LIST_MOVER, "in");
    _editor->_editing = true;
    Restart();
    _fieldShown = true;
    // Steps _shine forward by 999 in a single update.
    _shine->Update(999.0f);
}

// Saves with no confirmation, so a level with the same id is replaced without asking, and this
// happens before editing is turned off.
void ZovGameFieldControl::LeaveEditor() {
    Move(PANEL_MOVER, "in");
    Move(LIST_MOVER, "out");
    SaveLevel(false);
    _editor->_editing = false;
    Restart();
}

// Input while editing.

void ZovGameFieldControl::EditorPress(ObjectWeakPointer<MouseDownEvent> event) {
    _editor->_pressed = true;
    // Capturing the mouse keeps the press's later events with this control.
    event->CaptureMouse();
    _editor->OnPress();
    _isInDragging = true;
}

void ZovGameFieldControl::EditorRelease() {
    _editor->_pressed = false;
    // Recentres after any presses that grew the board and moved the field.
    CentreField();
}

// Reads the target cell's values, or empty ones outside the field, and passes them to the tool
// through Apply. It grows the board so the target exists, then writes the results into the cell.
void ZovGameFieldControl::EditorPaint(int lx, int ly, int cx, int cy) {
    const bool inField = _board.InField(cx, cy);
    bool born = false;
    int color = NO_CELL;
    int painted = 0;
    int locks = 0;
    if (inField) {
        const FieldCell& cell = _board.Cell(cx, cy);
        born = cell._born;
        color = cell._color;
        painted = cell._painted;
        locks = cell._locks;
    }
    // When the tool leaves the values unchanged, the board is not touched.
    if (!_editor->Apply(born, color, painted, locks, false)) return;
    // A press outside the field, or a colour change, counts as a change of shape.
    bool changed = !inField || _board.Cell(cx, cy)._color != color;
    const int sizeX = _board.GetSizeX();
    const int sizeY = _board.GetSizeY();
    const int size = _board.GetCellSize();
    // A negative local coordinate moves the target one index lower, so it can become -1 and grow
    // the board.
    if (ly < 0) --cy;
    // Growing at the top or the left moves the old cells down or right in the grid; the field
    // moves left for new columns, so the old cells keep their place on the screen.
    if (cy < 0 && sizeY - cy < MAX_FIELD_Y) {
        ReshapeBoard(_board, sizeX, sizeY - cy, 0, -cy);
        cy = 0;
        changed = true;
    }
    if (lx < 0) --cx;
    if (cx < 0 && _board.GetSizeX() - cx < MAX_FIELD_X) {
        ReshapeBoard(_board, _board.GetSizeX() - cx, _board.GetSizeY(), -cx, 0);
        // Adding one column with 60-unit cells moves the field 60 left.
        MoveField(size * cx, 0);
        cx = 0;
        changed = true;
    }
    // Targets at or beyond the grid's maximum are ignored; growth above stops there.
    if (cx >= 0 && cx < MAX_FIELD_X && cy >= 0 && cy < MAX_FIELD_Y) {
        if (_board.GetSizeX() <= cx) {
            ReshapeBoard(_board, cx + 1, _board.GetSizeY(), 0, 0);
            changed = true;
        }
        if (_board.GetSizeY() <= cy) {
            // With sizeY 8 and cy 9, two rows are added and the field moves up by two cells. Rows
            // are drawn flipped, so the old rows keep their place on the screen.
            MoveField(0, -(cy - _board.GetSizeY() + 1) * size);
            ReshapeBoard(_board, _board.GetSizeX(), cy + 1, 0, 0);
            changed = true;
        }
        FieldCell& cell = _board.Cell(cx, cy);
        cell._born = born;
        cell._color = color;
        cell._painted = painted;
        cell._locks = locks;
    }
    // Born points are recomputed only when the shape or a colour changed.
    if (changed) _board.ResetBornPoints();
}

void ZovGameFieldControl::EditorErase(int cx, int cy) {
    if (!_board.InField(cx, cy)) return;
    FieldCell& cell = _board.Cell(cx, cy);
    bool born = cell._born;
    int color = cell._color;
    int painted = cell._painted;
    int locks = cell._locks;
    // The erase tool always writes its values back, even when Apply reports no change.
    _editor->Apply(born, color, painted, locks, true);
    const bool changed = cell._color != color;
    cell._born = born;
    cell._color = color;
    cell._painted = painted;
    cell._locks = locks;
    // Trimming may change the board's size, so the field is recentred afterwards.
    TrimBoard(_board);
    if (changed) _board.ResetBornPoints();
    CentreField();
}

void ZovGameFieldControl::EditorInput(ObjectWeakPointer<MouseMoveEvent> event, int cx, int cy) {
    // A right press erases; F5, F2 and F3 leave the editor, open the save dialog and list the
    // levels. Keys already handled elsewhere are skipped.
    if (event.InstanceOf<RightButtonDownEvent>()) {
        EditorErase(cx, cy);
        return;
    }
    if (!event.InstanceOf<KeyDownEvent>()) return;
    const ObjectWeakPointer<KeyDownEvent> key = event.Cast<KeyDownEvent>();
    if (key->IsKeyHandled()) return;
    if (key->GetKey() == VK_F5) {
        LeaveEditor();
        key->SetKeyHandled();
    } else if (key->GetKey() == VK_F2) {
        OnMessage("Editor save level");
        key->SetKeyHandled();
    } else if (key->GetKey() == VK_F3) {
        ShowLevelList(_levelName);
        key->SetKeyHandled();
    }
}

void ZovGameFieldControl::ShowLevelList(const std::string& active) {
    SendMessage("File listbox", "clear");
    // The listbox is cleared and refilled from LevelIds, so it always matches the stored levels.
    for (const std::string& id : LevelIds()) SendMessage("File listbox", "add normal " + id);
    if (!active.empty()) SendMessage("File listbox", "set active " + active);
}

void ZovGameFieldControl::DrawEditorMarks() {
    if (_editor->_bornPicture == NULL) return;
    const Point a = GetAbsolutePos();
    const int size = _board.GetCellSize();
    for (int x = 0; x < _board.GetSizeX(); ++x) {
        for (int y = 0; y < _board.GetSizeY(); ++y) {
            const FieldCell& cell = _board.Cell(x, y);
            if (cell._color == NO_CELL || !cell._born) continue;
            // Born marks use the same flipped rows as the cells.
            _editor->_bornPicture->Draw(Point(a.x + x * size, a.y + (_board.GetSizeY() - y - 1) * size));
        }
    }
}

// Saving.

void ZovGameFieldControl::SaveLevel(bool confirm) {
    // A board with no rows is never written.
    if (_editor == NULL || _board.GetSizeY() == 0) return;
    const std::string name = _editor->_levelName;
    // An empty id would stand for the file's first level when loading.
    if (name.empty()) {
        ReportError("Level not saved: it has no name");
        return;
    }
    // The field takes the editor's name even if the file later cannot be read.
    _levelName = name;
    ObjectSmartPointer<XmlDocument> doc(new XmlDocumentRead(LEVELS_FILE, XmlDocumentRead::Telling::CALLER));
    const ObjectWeakPointer<XmlElement> root = doc->GetRoot();
    // A file that cannot be read is kept as it is rather than replaced by this one level.
    if (root == NULL) {
        ReportError(std::string("Level '") + name + "' not saved: " + LEVELS_FILE + " cannot be read");
        return;
    }
    root->MarkVisitedTree();
    ObjectWeakPointer<XmlElement> old;
    // The first Level element whose id matches is the one that is replaced.
    for (ObjectWeakPointer<XmlElement> level = root->GetFirstChildElement("Level"); level != NULL;
         level = level->GetNextElement("Level")) {
        if (level->GetStringAttributeOrDef("id", "") == name) {
            old = level;
            break;
        }
    }
    // With confirmation, an existing id opens the overwrite dialog and stops. Its "yes" deletes
    // the level and calls SaveLevel(true) again, which then finds no match and writes.
    if (old != NULL && confirm) {
        SendMessage(OVERWRITE_DIALOG, "instantiate OverwriteLevelDialogTemplate");
        return;
    }
    // Replacing without asking: the old level goes in the same write.
    if (old != NULL) old->Remove();
    // A confirmed save of a new id closes the name dialog.
    if (old == NULL && confirm) SendMessage(DIALOG, "hide");
    AppendLevel(root, name, _editor->_levelTime, _editor->_chips, BoardLevelLines(_board));
    // Levels are sorted by id and the whole file is written at once.
    SortLevelsById(root);
    doc->Save(LEVELS_FILE);
}

// Commands of the editor's buttons and dialogs; false for any other text.

bool ZovGameFieldControl::EditorCommand(const std::string& message) {
    if (message == "File listbox double click") {
        std::string name = SendMessageReply("File listbox", "get active");
        // Level number shifts by the change in file order: number 12, old order 5, new order 7
        // gives 14.
        const int old = Values::LEVEL_FILE_ORDER.GetOrDef();
        if (!LoadLevel(name)) {
            // A level that fails to load still counts as a handled command.
            Assert(false);
            return true;
        }
        const int number = Values::LEVEL_NUMBER.GetOrDef();
        Values::LEVEL_NUMBER.Set(number - old + Values::LEVEL_FILE_ORDER.Get());
        SendMessage("File listbox", "clear");
        _levelName = name;
        if (_editor != NULL) _editor->_levelName = name;
        if (_timer != NULL) _timer->SetProgress(0.0f);
        _timerRising = TIMER_RISE_TIME;
    } else if (message == "Overwrite level yes pressed") {
        SendMessage(OVERWRITE_DIALOG, "hide");
        if (_editor == NULL) return true;
        DeleteLevel(_editor->_levelName);
        SaveLevel(true);
    } else if (message == "Overwrite level no pressed") {
        SendMessage(OVERWRITE_DIALOG, "hide");
    } else if (message == "Enter level name ok pressed") {
        if (_editor == NULL) return true;
        _editor->_levelName = SendMessageReply("Level name edit", "get value");
        SaveLevel(true);
    } else if (message == "Enter level name cancel pressed") {
        SendMessage(DIALOG, "hide");
    } else if (message == "Editor new level") {
        if (_editor == NULL) return true;
        _editor->_levelName = "noname";
        // A 0 by 0 board cannot be saved until it gets cells, since SaveLevel refuses a board with
        // no rows.
        _board.ResizeBoard(0, 0);
        SetAbsolutePos(_homePos);
        _board.SetAbsolutePos({_homePos.x, _homePos.y});
    } else if (message == "Editor open level") {
        const std::vector<std::string> ids = LevelIds();
        // The first id becomes active; with no levels, nothing is marked.
        ShowLevelList(ids.empty() ? std::string() : ids.front());
    } else if (message == "Editor save level") {
        if (_editor == NULL) return true;
        SendMessage(DIALOG, "instantiate LevelNameEditTemplate");
        SendMessage("Level name edit", "set value " + _editor->_levelName);
    } else if (message == "Editor delete level") {
        if (Bool::Parse(SendMessageReply("File listbox", "is empty"))) return true;
        // The dialog is built in steps so "[filename]" can be replaced by the active level's name
        // before the instance is created.
        SendMessage(DIALOG, "template DeleteLevelDialogTemplate");
        SendMessage(DIALOG, "defineText [filename] " + SendMessageReply("File listbox", "get active"));
        SendMessage(DIALOG, "create instance");
    } else if (message == "Delete level yes pressed") {
        SendMessage(DIALOG, "hide");
        DeleteLevel(SendMessageReply("File listbox", "get active"));
        SendMessage("File listbox", "remove active");
    } else if (message == "Delete level no pressed") {
        SendMessage(DIALOG, "hide");
    } else if (message == "Editor set time") {
        if (_editor == NULL) return true;
        SendMessage(DIALOG, "instantiate SetLevelTimeTemplate");
        SendMessage("Level time edit", "set value " + std::to_string(_editor->_levelTime));
    } else if (message == "Set level time ok pressed") {
        if (_editor == NULL) return true;
        const std::string text = SendMessageReply("Level time edit", "get value");
        // A mistyped time keeps the old one: a level of no time cannot be played.
        if (IsLevelTime(text)) {
            _editor->_levelTime = Int::Parse(text);
        } else {
            ReportError("Level time '" + text + "' is not a positive number of seconds");
        }
        SendMessage(DIALOG, "hide");
    } else if (message == "Set level time cancel pressed") {
        SendMessage(DIALOG, "hide");
    } else if (message == "Editor reset born point") {
        _board.ResetBornPoints();
    } else if (message == "Editor select level chips") {
        if (_editor == NULL) return true;
        SendMessage(DIALOG, "instantiate ChipsDialogSelectTemplate");
        // All nine flags are cleared, then each digit in the chips string sets its own; "037" sets
        // flags 0, 3 and 7.
        for (int i = 0; i < CHIP_COLOURS; ++i) Values::EDITOR_CHIP.For(std::to_string(i)).Set(false);
        for (const char c : _editor->_chips) Values::EDITOR_CHIP.For(std::string(1, c)).Set(true);
    } else if (message == "Select level chips ok") {
        if (_editor == NULL) return true;
        std::string chips;
        // The string is rebuilt in ascending order, so flags set in any order give "037".
        for (int i = 0; i < CHIP_COLOURS; ++i) {
            if (Values::EDITOR_CHIP.For(std::to_string(i)).GetOrDef()) chips += std::to_string(i);
        }
        _editor->_chips = chips;
        SendMessage(DIALOG, "hide");
    } else {
        // Unknown text is left for the caller to handle.
        return false;
    }
    return true;
}
