// Field input: presses select pieces, drags and neighbour presses swap them, the first press
// starts the level timer, a double click sets a bomb off, the right button drops the selection,
// and the developer keys (only while Values::DEV is true). While the level editor is on,
// presses, drags, the right button and the keys go to the editor.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "controls/MouseEvents.h"
#include "core/Assert.h"
#include "core/MessageServer.h"
#include "core/PermanentStorage.h"
#include "match3/StoredValues.h"
#include "match3/ZovGameFieldControl.h"
#include "match3/effects/PieceEffects.h"
#include "match3/effects/SplashEffect.h"
#include "shell/SoundSystem.h"
#include "shell/StoredValues.h"
#include "shell/Window.h"
#include "shell/WindowInput.h"

namespace {

constexpr int KEY_C = 0x43;
constexpr int KEY_H = 0x48;
constexpr int KEY_Q = 0x51;
constexpr int KEY_R = 0x52;
constexpr int KEY_T = 0x54;

}  // namespace

// Turns a window point into field coordinates: x counts from the control's left edge, and y counts
// upward from the bottom edge of the board (board height minus the offset from the top). For
// example, with cell size 50, 8 rows, the control at (100,200) and the pointer at (175,230), the
// result is x = 75 and y = 400 - 30 = 370, which is cell (1,7), the topmost row.
Point ZovGameFieldControl::FieldPoint(const Point& mouse) {
    const Point a = GetAbsolutePos();
    // However far away the pointer is, the field's arithmetic stays within the int range: a point
    // this far off is outside the field either way.
    static constexpr long long FAR_AWAY = 1 << 20;
    // Clamps in long long before narrowing to int, so a pointer far off the window still gives a
    // value the later divisions and subtractions can handle.
    auto bounded = [](long long v) { return static_cast<int>(std::max(-FAR_AWAY, std::min(v, FAR_AWAY))); };
    return Point(bounded(static_cast<long long>(mouse.x) - a.x),
                 bounded(static_cast<long long>(_board.GetSizeY()) * _board.GetCellSize() -
                         (static_cast<long long>(mouse.y) - a.y)));
}

// Needs strictly positive coordinates because integer division truncates toward zero: x = -10 with
// size 50 gives column 0, which would otherwise count as inside. A level with no paints left
// counts as not over the field.
bool ZovGameFieldControl::IsMouseOverField() {
    const Point p = FieldPoint(GetMousePos());
    const int size = _board.GetCellSize();
    return p.x > 0 && p.y > 0 && _board.InField(p.x / size, p.y / size) && _board.GetAllPaints() > 0;
}

// Returns at once while the player has paused, the timer is stopped or the level is broken. The
// press point is kept so that OnMouseMove can measure how far a drag has gone.
void ZovGameFieldControl::OnMouseDown(ObjectWeakPointer<MouseDownEvent> event) {
    // A hint box alone does not stop presses: the press sends it away (below).
    if (_playerPaused || _board.IsTimerStopped() || _levelBroken) return;
    const Point p = FieldPoint(GetMousePos());
    _pressPoint = p;
    const int size = _board.GetCellSize();
    const int cx = p.x / size;
    const int cy = p.y / size;
    bool mayDoubleClick = true;
    if (!event->IsMouseCaptured()) {
        Assert(!_isInDragging);
        // The press that completes the appearance is not used up by it; it goes on to the editor
        // or field handling below.
        if (_levelTime > 0 && (!_shine->_done || !_fieldShown)) FinishAppearance();
        if (IsEditing()) {
            EditorPress(event);
            return;
        }
        if (IsMouseOverField()) {
            if (_board.GetAllPaints() <= 0) return;
            if (_paused) DismissHintForPress();
            Sound::soundSystem.PlaySampleEx("item_click", _board.ColumnPan(cx), false);
            // The first press on the field starts the level: it clears the waiting flag and sets
            // the timer bar to the share of time left, capped at 1. For example, 45 s left of a 60
            // s level gives 0.75.
            if (_waitFirstClick) {
                _firstHintDue = true;
                _waitFirstClick = false;
                _particles.FinishAll();
                _timerRising = 0.0f;
                // The bar may be absent, and the _levelTime check keeps the division away from
                // zero.
                if (_timer.Get() != nullptr && _levelTime > 0) {
                    _timer->SetProgress(std::min(_timeLeft / static_cast<float>(_levelTime), 1.0f));
                }
            }
            // Capturing the mouse and setting _isInDragging makes the following moves run
            // TryDragSwap, and the matching release in OnMouseUp undoes both.
            event->CaptureMouse();
            _isInDragging = true;
            if (p.x > 0 && p.y > 0) SelectCell(cx, cy);
        } else if (_waitFirstClick) {
            _particles.FinishAll();
        }
    }
    if (!mayDoubleClick) return;
    // This path also runs for captured presses. It sets off the bonus in the pressed cell unless
    // it is a lightning or the piece is still moving, then empties the whole selection, including
    // a cell chosen by the first click of the pair.
    if (event.InstanceOf<MouseDoubleClickEvent>() && _board.InField(cx, cy) && _board.GetAllPaints() > 0) {
        const FieldCell& cell = _board.Cell(cx, cy);
        if (cell._bonus != NO_BONUS && cell._bonus != LIGHTNING && !_pieces.At(cx, cy).IsMoving()) {
            _board.Detonate(cx, cy, cell._bonus, NO_CELL);
            _board.Selection().clear();
        }
    }
}

// Stillness for longer than 0.4 s alone is not enough; every pending effect must also be over. A
// selection of two entries means TryDragSwap has started a swap that is not finished.
bool ZovGameFieldControl::IsBoardAtRest() const {
    static constexpr float STILL_FOR = 0.4f;
    // Between the steps of a cascade the pieces may stand still a moment while a bomb's wave, the
    // cells a lightning strikes or a refill are still to come.
    return _stillTime > STILL_FOR && _board.GetExplosions().empty() && _board.Selection().size() < 2 &&
           !_board.HasFillableEmpty() && !_board.IsLightningDue() && !_board.IsReshufflePending() &&
           _slowMotion.Get() == nullptr && !_delayedMessages.IsWaiting("GameField", "Clear cell ");
}

// Only a board at rest with no drag, no hint wait, no hint to be shown again, no appearance
// running and no level card up may show a hint.
bool ZovGameFieldControl::HintMayShow() const {
    return !_finishingAppearance && !_reshowHint && _hintWait <= 0.0f && !_isInDragging && IsBoardAtRest() &&
           !IsLevelCardUp();
}

// Asks only if a receiver by that name exists; any reply other than exactly "true" counts as not
// shown.
bool ZovGameFieldControl::IsLevelCardUp() {
    static const char* const CARD = "Level card";
    return IsReceiver(CARD) && SendMessageReply(CARD, "is shown") == "true";
}

// Returns false, leaving target and angle as they were, when there is no move or the two hint
// cells are not orthogonal neighbours. Otherwise the target is the screen midpoint of the two cell
// centres. For example, cells at x 0 and 50 with size 50 and the control at x 100 give 100 + 25 +
// 25 = 150. The angle is -90 for a sideways move and 0 for an up or down one.
bool ZovGameFieldControl::MoveHintTarget(Point& target, float& angle) {
    if (!_board.HasMove()) return false;
    const BoardPoint p0 = _board.GetHintMove().first;
    const BoardPoint p1 = _board.GetHintMove().second;
    if (std::abs(p1.x - p0.x) + std::abs(p1.y - p0.y) != 1) return false;
    const Point a = GetAbsolutePos();
    const int half = _board.GetCellSize() / 2;
    target.x = a.x + static_cast<int>(_board.CellX(p1.x) + _board.CellX(p0.x)) / 2 + half;
    target.y = a.y + static_cast<int>(_board.CellY(p1.y) + _board.CellY(p0.y)) / 2 + half;
    angle = p0.x != p1.x ? -90.0f : 0.0f;
    return true;
}

void ZovGameFieldControl::DismissHintForPress() {
    // The box plays its closing motion; the field goes on at once.
    if (IsReceiver("GameFieldHint")) SendMessage("GameFieldHint", "hide");
    SetHintOpen(false);
    _hintBoxShown = false;
    // Keeps a player pause in force and lifts only the hint's pause.
    _paused = _playerPaused;
}

void ZovGameFieldControl::ShowFirstHint() {
    // Shown at most once per player, because the "first" flag is checked here.
    if (_board.GetAllPaints() <= 0 || Values::HINT.For("first").GetOrDef()) return;
    // Setting _idleTime to TIME_BEFORE_HELP below makes the next call return here, so the hint is
    // not shown again while that value stands; an idle time of zero also blocks it.
    if (_idleTime == _tuning.TIME_BEFORE_HELP || _idleTime == 0.0f) return;
    Point target;
    float angle = 0.0f;
    if (!MoveHintTarget(target, angle)) return;
    // The box goes 350 px left of the target, or 60 px right of it if that would leave the screen.
    // For example, a target x of 200 gives 200 - 350 < 0, so the box is at 260.
    const int boxX = target.x - 350 < 0 ? target.x + 60 : target.x - 350;
    ShowHint(boxX, 300, "first", target.x, target.y, angle);
    _hintWait = _board.Tuning().HINT_PAUSE;
    _hintBoxShown = false;
    _idleTime = _tuning.TIME_BEFORE_HELP;
}

// "near" is true when the press hits the selected cell or an orthogonal neighbour of it, or when
// two cells are already held. In that last case a swap is running and presses change nothing. A
// selectable cell (a colour, no locks, not moving) that is not near replaces a single selection.
// Pressing the single selected cell again drops it. The result is true only when a new cell was
// selected.
bool ZovGameFieldControl::SelectCell(int x, int y) {
    std::vector<BoardPoint>& selection = _board.Selection();
    const bool near = !selection.empty() &&
                      (selection.size() > 1 || std::abs(selection[0].x - x) + std::abs(selection[0].y - y) <= 1);
    if (!near && _board.InField(x, y)) {
        const FieldCell& cell = _board.Cell(x, y);
        if (cell._color >= 0 && cell._locks == 0 && !_pieces.At(x, y).IsMoving()) {
            if (selection.size() == 1) {
                _board.CellAction(selection[0].x, selection[0].y, CELL_STOP);
                selection.clear();
            }
            selection.push_back({x, y});
            // Bonus pieces are selected without the selected animation.
            if (cell._bonus == NO_BONUS) _board.CellAction(x, y, CELL_SELECTED);
            return true;
        }
    }
    if (selection.size() == 1 && selection[0] == BoardPoint{x, y}) {
        _board.CellAction(x, y, CELL_STOP);
        selection.clear();
    }
    return false;
}

// Swaps only from a single selection into a selectable orthogonal neighbour. Clearing
// _isInDragging makes one drag give at most one swap.
void ZovGameFieldControl::TryDragSwap(int x, int y) {
    std::vector<BoardPoint>& selection = _board.Selection();
    if (selection.size() != 1) return;
    const BoardPoint s = selection[0];
    if (std::abs(s.x - x) + std::abs(s.y - y) != 1 || !_board.InField(x, y)) return;
    const FieldCell& cell = _board.Cell(x, y);
    if (cell._color < 0 || cell._locks != 0 || _pieces.At(x, y).IsMoving()) return;
    Sound::soundSystem.PlaySample("item_move");
    _isInDragging = false;
    _board.CellAction(s.x, s.y, CELL_TURN);
    // The second entry keeps IsBoardAtRest false and makes SelectCell ignore presses until the
    // swap is resolved.
    selection.push_back({x, y});
    _board.SwapCells(s.x, s.y, x, y);
    const float time = _board.Tuning().EXCHANGE_TIME;
    // The two moves mirror each other: each piece gets the other cell's position and its own, over
    // EXCHANGE_TIME, so the pieces cross visibly after the board data has already been swapped.
    _pieces.At(s.x, s.y).StartMove(_board.CellX(x), _board.CellY(y), _board.CellX(s.x), _board.CellY(s.y), 1.0f, 1.0f,
                                   time, 5, 0.0f, 0.0f, 0.0f);
    _pieces.At(x, y).StartMove(_board.CellX(s.x), _board.CellY(s.y), _board.CellX(x), _board.CellY(y), 1.0f, 1.0f,
                               time, 5, 0.0f, 0.0f, 0.0f);
}

void ZovGameFieldControl::OnMouseUp(ObjectWeakPointer<MouseUpEvent> event) {
    // Releases the capture only when this control started the drag; the editor then gets its
    // release.
    if (event->IsMouseCaptured() && _isInDragging) {
        event->ReleaseCapture();
        _isInDragging = false;
        if (IsEditing()) EditorRelease();
    } else if (!event->IsMouseCaptured()) {
        Assert(!_isInDragging);
        _isInDragging = false;
    }
}

// Right-button and key events also arrive here as kinds of MouseMoveEvent, and they are told apart
// with InstanceOf further down.
void ZovGameFieldControl::OnMouseMove(ObjectWeakPointer<MouseMoveEvent> event) {
    SetMousePos(event->GetMousePos());
    if (_editor.Get() != nullptr) _editor->SetMousePos(event->GetMousePos());
    // While paused or stopped, any drag ends, so a resume cannot finish an old drag.
    if (_playerPaused || _board.IsTimerStopped() || _levelBroken) {
        _isInDragging = false;
        return;
    }
    Point l = FieldPoint(event->GetMousePos());
    // Both points are field points, so the sums below stay far inside the range of their types.
    const long long ddx = static_cast<long long>(l.x) - _pressPoint.x;
    const long long ddy = static_cast<long long>(l.y) - _pressPoint.y;
    const long long d = static_cast<long long>(std::sqrt(static_cast<double>(ddx * ddx + ddy * ddy)));
    const int size = _board.GetCellSize();
    // Once the drag reaches CHANGE_CELL_D, the point is moved to exactly one cell size from the
    // press along the drag, so a long fast drag lands in the neighbour cell. For example, size 50,
    // press (60,60) and pointer (200,60) give d = 140 and x = 110, which is cell 2. A diagonal
    // pointer at (160,160) gives d = 141 and x = y = 60 + 5000/141 = 95, which is the same cell,
    // so there is no swap.
    if (d > 0 && static_cast<float>(d) >= _tuning.CHANGE_CELL_D && _board.Selection().size() == 1 && _isInDragging) {
        l.x = static_cast<int>(_pressPoint.x + size * ddx / d);
        l.y = static_cast<int>(_pressPoint.y + size * ddy / d);
    }
    const int cx = l.x / size;
    const int cy = l.y / size;
    // In the editor every move counts as handled, so controls behind the field do not react.
    if (IsEditing() && !event->IsMouseHandled()) event->SetMouseHandled();
    if (event->IsMouseCaptured()) {
        if (_isInDragging) {
            event->ConfirmCapture();
            if (IsEditing()) {
                if (_editor->_pressed) EditorPaint(l.x, l.y, cx, cy);
            } else if (_board.Selection().size() == 1) {
                TryDragSwap(cx, cy);
            }
        } else if (!event->IsMouseHandled() && IsMouseOverField()) {
            event->SetMouseHandled();
        }
    } else {
        if (_isInDragging) {
            Assert(!_isInDragging);
            _isInDragging = false;
        }
        if (!event->IsMouseHandled() && IsMouseOverField()) {
            event->SetMouseHandled();
            // Hovering plays the idle action on plain coloured pieces only.
            if (l.x > 0 && l.y > 0 && _board.InField(cx, cy) && _board.Cell(cx, cy)._color >= 0 &&
                _board.Cell(cx, cy)._bonus == NO_BONUS) {
                _board.CellAction(cx, cy, CELL_IDLE);
            }
        }
    }
    // The right button drops a single selection; a two-entry selection, which is a swap under way,
    // is kept.
    if (event.InstanceOf<RightButtonDownEvent>() && _board.Selection().size() == 1) {
        _board.CellAction(_board.Selection()[0].x, _board.Selection()[0].y, CELL_STOP);
        _board.Selection().clear();
    }
    if (!Values::DEV.GetOrDef()) return;
    if (IsEditing()) {
        EditorInput(event, cx, cy);
    } else {
        DeveloperKey(event, cx, cy);
    }
}

// Acts only on key-down events not handled already. Only F1 to F5 mark the key handled; T, C, H,
// Q, R and F6 leave it unhandled.
void ZovGameFieldControl::DeveloperKey(ObjectWeakPointer<MouseMoveEvent> event, int cx, int cy) {
    if (!event.InstanceOf<KeyDownEvent>()) return;
    const ObjectWeakPointer<KeyDownEvent> key = event.Cast<KeyDownEvent>();
    if (key->IsKeyHandled()) return;
    const int code = key->GetKey();
    const bool inField = _board.InField(cx, cy);
    // Turns the cell under the pointer into a bonus of that kind: its colour becomes kind +
    // BONUS_COLOR_BASE, and the picture, creation effect and sound follow.
    auto makeBonus = [&](int kind, bool animate) {
        FieldCell& cell = _board.Cell(cx, cy);
        cell._bonus = kind;
        cell._color = kind + BONUS_COLOR_BASE;
        _pieces.SetBonusPicture(cx, cy, kind);
        if (animate) _pieces.PlayAnimation(cx, cy, 0, 31, 4, 0.0f, 40.0f);
        const Point c = CellCentre(cx, cy);
        _effects.Add(1, ObjectSmartPointer<EffectBase>(new CreateBombEffect(c.x, c.y)));
        Sound::soundSystem.PlaySample("create_bonus");
    };
    if (code == VK_F4) {
        ToggleFullScreen();
        key->SetKeyHandled();
    } else if (code == VK_F1) {
        if (inField) makeBonus(LIGHTNING, true);
        key->SetKeyHandled();
    } else if (code == VK_F2) {
        if (inField) makeBonus(BLACK_BOMB, false);
        key->SetKeyHandled();
    } else if (code == KEY_T) {
        // Marks every occupied cell unpainted and zeroes the paint count. It also writes score and
        // money to storage in the same form that TryLoadLevel uses.
        for (int x = 0; x < _board.GetSizeX(); ++x) {
            for (int y = 0; y < _board.GetSizeY(); ++y) {
                if (_board.Cell(x, y)._color != NO_CELL) _board.Cell(x, y)._painted = 0;
            }
        }
        _board.SetAllPaints(0);
        _board.LevelScore().SetAtRest(4999);
        _board.LevelMoney().SetAtRest(99);
        if (!_scoreId.empty()) PermanentStorage::SetLocalString(_scoreId, "4999");
        if (!_moneyId.empty()) PermanentStorage::SetLocalString(_moneyId, _moneyPrefix + "99" + _moneySuffix);
    } else if (code == KEY_C) {
        const std::vector<int>& chips = _board.GetChips();
        if (inField && !chips.empty()) {
            FieldCell& cell = _board.Cell(cx, cy);
            const int n = static_cast<int>(chips.size());
            // Takes chips[(colour + 1) mod n], kept non-negative by the second modulo. For
            // example, with n = 5, colour -1 gives index 0 and colour 7 gives index 3.
            const int c = chips[static_cast<std::size_t>(((cell._color + 1) % n + n) % n)];
            _pieces.SetChipPicture(cx, cy, c);
            cell._color = c;
        }
    } else if (code == KEY_H) {
        if (inField) {
            // The template message has to go before the instance is created.
            SendMessage("FieldHurryUpScreen", "template HurryUpTemplate");
            SendMessage("FieldHurryUpScreen", "create top instance");
        }
    } else if (code == KEY_Q) {
        const int n = _random.RandomIntRange(5, 15);
        std::vector<FPoint> points;
        for (int i = 0; i < n; ++i) {
            const int x = _random.RandomIntRange(0, _board.GetSizeX());
            const int y = _random.RandomIntRange(0, _board.GetSizeY());
            const Point c = CellCentre(x, y);
            points.push_back(FPoint(static_cast<float>(c.x), static_cast<float>(c.y)));
        }
        std::vector<float> times;
        // The splash gets an empty list of times.
        if (!points.empty()) _effects.Add(2, ObjectSmartPointer<EffectBase>(new SplashEffect(0.4f, points, times)));
    } else if (code == KEY_R) {
        _board.NoMovesReshuffle(true, false);
    } else if (code == VK_F3) {
        ShowLevelList(_levelName);
        key->SetKeyHandled();
    } else if (code == VK_F5 && _editor.Get() != nullptr) {
        EnterEditor();
        key->SetKeyHandled();
    } else if (code == VK_F6 && _editor.Get() != nullptr) {
        // Replays the appearance as if the level had 30 seconds.
        _levelTime = 30;
        _fieldShown = true;
        StartShine();
    }
}
