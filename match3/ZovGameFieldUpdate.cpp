// The field's frame: start delays, appearance, pieces, swap resolution, falls, landings, the
// level timer with hurry-up and time-out, the texts, the idle wave and the level's end.
#include <algorithm>
#include <cmath>

#include "content/ControllerManager.h"
#include "core/Assert.h"
#include "core/HtmlLog.h"
#include "core/Math.h"
#include "core/MessageServer.h"
#include "core/PermanentStorage.h"
#include "core/Random.h"
#include "match3/StoredValues.h"
#include "match3/ZovGameFieldControl.h"
#include "core/XmlDocument.h"
#include "core/XmlElement.h"
#include "match3/board/BoardFiles.h"
#include "match3/board/LevelResults.h"
#include "shell/SoundSystem.h"
#include "shell/StoredValues.h"

// Each frame runs in a fixed order. A broken level stops everything. The after-win timer takes the
// raw step. The step is then clamped to MAX_DT and scaled by slow motion. The hint and idle timers
// still advance while paused. Pause or editing ends the frame there. The start countdown, the
// field's appearance and the shine wave each end the frame early while they run. Only after them
// come pieces, arrivals, landings, the win checks, the level timer, the texts, the idle wave and
// the combo window.
void ZovGameFieldControl::Update(float dt) {
    if (_levelBroken) return;
    // This runs before the MAX_DT clamp and the slow-motion scaling, so the after-win delay
    // follows real time and keeps running while the game is paused.
    if (_afterWinTimer.Get() != nullptr) {
        _afterWinTimer->Update(dt);
        _afterWinElapsed += dt;
    }
    dt = std::min(dt, MAX_DT);
    _timeScale = 1.0f;
    if (_slowMotion.Get() != nullptr) {
        _slowMotion->Update(dt);
        // Negative curve values are clamped to zero, so slow motion can freeze the frame but never
        // run time backwards.
        _timeScale = std::max(_slowMotionCurve.getValueAt(_slowMotion->GetProgress()), 0.0f);
        dt *= _timeScale;
        if (_slowMotion->_done) {
            _slowMotion = ObjectSmartPointer<FlarePosition>();
            HtmlLog::WriteLine("Slow motion ends");
        }
    }
    // This map is rebuilt every frame: UpdatePieces fills it with who is moving before their
    // update, and PlayLandings reads it afterwards.
    for (auto& column : _movingMap) column.fill(false);
    // While paused, the hint flare only plays on until it reaches half its progress, then waits.
    if (_hintFlare.Get() != nullptr && (!_paused || _hintFlare->GetProgress() < 0.5f)) {
        _hintFlare->Update(dt);
        if (_hintFlare->_done) _hintFlare = ObjectSmartPointer<FlarePosition>();
    }
    if (_shine->_done && (!_paused || IsHintOpen())) {
        // ResolveArrivals sets _idleTime to -0.2 when a move hint was shown; the step that carries
        // it back past zero clears _moveHintShown, so the hint can be shown again.
        if (_idleTime < 0.0f && _idleTime + dt >= 0.0f) _moveHintShown = false;
        if (!_hintBoxShown) {
            _idleTime += dt;
            _hintAnimTime += dt;
        }
    }
    // Everything below this point stands still while paused or while the field is being edited.
    if (_paused || IsEditing()) return;

    _hintWait -= dt;
    _delayedMessages.Update(dt);
    if (_readyGoLeft > 0.0f) {
        _readyGoLeft -= dt;
        // The countdown ends on the frame it reaches zero or below: the start effect goes to the
        // point (400, 300), and the timer bar begins to rise.
        if (_readyGoLeft <= 0.0f) {
            EffectHandle start = _particles.StartEffect("MarivelStartLevel");
            if (start) {
                start->x = 400.0f;
                start->y = 300.0f;
                start->Reset();
            }
            _timerRising = TIMER_RISE_TIME;
            Sound::soundSystem.PlaySample("level_start");
            Sound::soundSystem.PlaySample("timer_rising");
            Sound::soundSystem.SetLowVolumeTime(4.0f, 0.4f);
        }
    }
    if (_timerRising > 0.0f && _timer.Get() != nullptr && _levelTime > 0) {
        // While the player has not clicked yet, the bar fills in over TIMER_RISE_TIME. For
        // example, halfway through the rise with the full time left, the bar shows 0.5. A first
        // click cuts the rise short and shows the true share at once.
        if (_waitFirstClick) {
            _timerRising = std::max(_timerRising - dt, 0.0f);
            _timer->SetProgress((1.0f - _timerRising / TIMER_RISE_TIME) * std::min(_timeLeft / _levelTime, 1.0f));
        } else {
            _timerRising = 0.0f;
            _timer->SetProgress(std::min(_timeLeft / _levelTime, 1.0f));
        }
    }
    // During the start delay nothing else updates. The appear sound plays on the frame the delay
    // runs out, and that frame still returns here.
    if (_fieldStartLeft > 0.0f) {
        _fieldStartLeft -= dt;
        if (_fieldStartLeft <= 0.0f) Sound::soundSystem.PlaySample("field_appear");
        return;
    }
    _effects.Update(dt);
    _shine->Update(dt);
    // The frame stops only while the wave runs; before it starts the pieces already move.
    if (_shine->IsFlaring()) {
        AdvanceShine(dt);
        return;
    }
    // _levelTime is zeroed by CompleteWin and TimeOut, so after the level ends the field no longer
    // counts as shown.
    if (_shine->_done) _fieldShown = _levelTime != 0;
    // The board-shown message is sent at most once per level, on the first frame the field counts
    // as shown.
    if (_fieldShown && !_isBoardShownTold) {
        _isBoardShownTold = true;
        if (_boardShown.Get() != nullptr) _boardShown->Send();
    }

    bool arrived = false;
    bool busy = false;
    UpdatePieces(dt, arrived, busy);
    if (busy) {
        _stillTime = 0.0f;
    } else {
        _stillTime += dt;
        // The first hint waits for a frame in which no piece moves.
        if (_firstHintDue && HintMayShow()) {
            _firstHintDue = false;
            ShowFirstHint();
        }
        ShowClearHint();
    }
    // Without a timer, the progress counts as full. Explosions only advance while some time is
    // left on the bar.
    const float progress = _timer.Get() != nullptr ? _timer->GetProgress() : 1.0f;
    const bool exploded = progress > 0.0f && _board.UpdateExplosions(dt);
    // _restoredUnsettled forces one resolution pass even when no piece arrived. It is cleared
    // right after, so that pass happens only once.
    if (arrived || _restoredUnsettled) ResolveArrivals(busy, exploded);
    _restoredUnsettled = false;
    PlayLandings();

    // StartWin sets the paint count to -1. CompleteWin then waits until the board has been still
    // for more than 0.1 s, and it can only run once, because it zeroes _levelTime. Since this
    // check comes before the StartWin check, the two never run in the same frame.
    if (_board.GetAllPaints() < 0 && _stillTime > 0.1f && _levelTime > 0) CompleteWin();
    if (_board.GetAllPaints() == 0) StartWin();

    // The few-paints flare is created once, when the count drops to TOO_LITTLE_PIECES or below,
    // but not on level 1. It only animates while the field is shown.
    if (_fieldShown && _fewPaintsFlare.Get() != nullptr) {
        _fewPaintsFlare->Update(dt);
    } else if (_board.GetAllPaints() <= _tuning.TOO_LITTLE_PIECES && _fewPaintsFlare.Get() == nullptr &&
               Values::LEVEL_NUMBER.GetOrDef() != 1) {
        _fewPaintsFlare = ObjectSmartPointer<FlarePosition>(new FlarePosition(2.0f, false, 4.0f, 4.0f, 2.0f));
    }
    if (_board.GetAllPaints() > 0) {
        // While paints remain, a stopped timer, a level without time or a wait for the first click
        // all end the frame here. In those cases the piece clock, the texts, the idle wave and the
        // combo window stay frozen.
        if (_board.IsTimerStopped() || _levelTime <= 0 || _waitFirstClick) return;
        UpdateLevelTimer(dt);
    }
    _pieceClock += dt;
    _pieceFlare->Update(dt);
    UpdateTexts(dt);
    UpdateIdleWave(dt);
    // A combo lasts as long as matches keep coming within TIME_FOR_NEXT. When that window runs
    // out, the count resets and the window starts over.
    if (_comboTime > 0.0f) {
        _comboTime -= dt;
    } else {
        _comboTime = _tuning.TIME_FOR_NEXT;
        _combo = 0;
    }
}

// Cells holding NO_CELL are skipped. Each piece's speed is copied into its cell for PlayLandings.
// arrived is set when any piece's Update returns false, and busy when any piece is still moving
// after its update.
void ZovGameFieldControl::UpdatePieces(float dt, bool& arrived, bool& busy) {
    for (int x = 0; x < _board.GetSizeX(); ++x) {
        for (int y = 0; y < _board.GetSizeY(); ++y) {
            FieldCell& cell = _board.Cell(x, y);
            if (cell._color == NO_CELL) continue;
            ZovPiece& piece = _pieces.At(x, y);
            cell._speed = piece.GetSpeed();
            _movingMap[x][y] = piece.IsMoving();
            if (!piece.Update(dt)) arrived = true;
            if (piece.IsMoving()) busy = true;
            cell._idleTimer -= dt;
        }
    }
}

void ZovGameFieldControl::ResolveArrivals(bool busy, bool exploded) {
    bool bombed = false;
    bool resolved = false;
    bool matched = false;
    bool swappedBack = false;
    std::vector<BoardPoint>& selection = _board.Selection();
    // A swap is only judged once both selected pieces have stopped moving.
    if (selection.size() == 2 && !_pieces.At(selection[0].x, selection[0].y).IsMoving() &&
        !_pieces.At(selection[1].x, selection[1].y).IsMoving()) {
        const BoardPoint p0 = selection[0];
        const BoardPoint p1 = selection[1];
        bombed = _board.DetonateSwap(p0, p1);
        resolved = true;
        matched = _board.FindAndClearMatches();
        // IsSwapMatched marks matches that the swap itself made. Only those count toward the combo
        // and the sound. A swap with neither a match nor a bomb is swapped back.
        if (matched && _board.IsSwapMatched()) {
            ++_combo;
            _comboTime = _tuning.TIME_FOR_NEXT;
            // The -0.2 lets Update clear _moveHintShown once the idle time climbs back past zero.
            _idleTime = _moveHintShown ? -0.2f : 0.0f;
            Sound::soundSystem.PlaySample("item_success");
            _board.StartFalls();
            _board.SetSwapMatched(false);
        } else if (!bombed) {
            _board.SwapBack(p0.x, p0.y, p1.x, p1.y);
            swappedBack = true;
        }
        _board.Selection().clear();
    } else if (!busy && _board.IsLightningDue() && _board.GetAllPaints() > 0) {
        _board.PlaceLightning();
    }
    if (_board.HasFillableEmpty()) _board.StartFalls();
    // When a swap was judged, its match search already ran, so it is not repeated.
    if (!resolved) matched = _board.FindAndClearMatches();
    if (matched || exploded || bombed) _board.StartFalls();
    // A move is only searched on a board at rest with no known move and no reshuffle pending. A
    // reshuffle also needs no swap-back or bomb in this pass, paints left, no fillable gap and
    // time on the bar.
    if (!busy && !_board.HasMove() && !_board.IsReshufflePending()) {
        _board.SetHasMove(_board.FindAvailableMove());
        const float progress = _timer.Get() != nullptr ? _timer->GetProgress() : 1.0f;
        if (!_board.HasMove() && !swappedBack && !bombed && _board.GetAllPaints() > 0 && !_board.HasFillableEmpty() &&
            progress > 0.0f) {
            _board.NoMovesReshuffle(true, false);
        }
    }
    _idleTime = _moveHintShown ? -0.2f : 0.0f;
}

// A landing is a piece that was moving faster than PIECE_SPEED at the start of the frame and has
// stopped now. Below it must be either the field's edge or a stopped piece; an EMPTY_CELL below
// means it is still falling.
void ZovGameFieldControl::PlayLandings() {
    for (int x = 0; x < _board.GetSizeX(); ++x) {
        for (int y = 0; y < _board.GetSizeY(); ++y) {
            const FieldCell& cell = _board.Cell(x, y);
            if (cell._speed <= PIECE_SPEED || !_movingMap[x][y] || _pieces.At(x, y).IsMoving()) continue;
            if (!_board.InField(x, y + 1) ||
                (_board.Cell(x, y + 1)._color != EMPTY_CELL && !_pieces.At(x, y + 1).IsMoving())) {
                _board.CellAction(x, y, CELL_LANDING);
                Sound::soundSystem.PlaySample("item_fall");
            }
        }
    }
}

void ZovGameFieldControl::UpdateLevelTimer(float dt) {
    const float f = LevelTimeFactor();
    // The time factor stretches the level. With a factor of 2, one real second costs half a
    // second. A factor of zero or less uses the plain step.
    _timeLeft = std::max(_timeLeft - (f > 0.0f ? dt / f : dt), 0.0f);
    // The share is capped at 1, so 90 s left of a 60 s level still shows a full bar.
    const float share = std::min(_timeLeft / static_cast<float>(_levelTime), 1.0f);
    if (_timer.Get() != nullptr) {
        _timer->SetProgress(share);
        _timer->Update(dt);
    }
    // _hurryShown makes the sound and the sign appear once per level. The bar keeps shining until
    // StopTimerShine.
    if (share < HURRY_SHARE) {
        if (_timer.Get() != nullptr) _timer->shining = true;
        if (!_hurryShown) {
            Sound::soundSystem.PlaySample("time_is_out");
            SendMessage("FieldHurryUpScreen", "template HurryUpTemplate");
            SendMessage("FieldHurryUpScreen", "create top instance");
            _hurryShown = true;
        }
    }
    // _timeLeft is clamped at zero, so the exact comparison is reached. TimeOut zeroes _levelTime,
    // and from then on Update never calls this again.
    if (share == 0.0f && _levelTime > 0) TimeOut();
}

// Each panel string is rewritten only when its counter reports a change. Money counts up three
// times as fast as the score.
void ZovGameFieldControl::UpdateTexts(float dt) {
    if (_board.LevelScore().Update(dt) && !_scoreId.empty()) {
        PermanentStorage::SetLocalString(_scoreId, std::to_string(_board.LevelScore().GetScore()));
    }
    if (_board.LevelMoney().Update(3.0f * dt) && !_moneyId.empty()) {
        PermanentStorage::SetLocalString(_moneyId,
                                         _moneyPrefix + std::to_string(_board.LevelMoney().GetScore()) + _moneySuffix);
    }
}

// The idle wave sweeps the board diagonal by diagonal: index d touches the cells with x + y = d.
// It advances 20/3 diagonals per second, so a 9×9 board (18 diagonals) takes 2.7 s. Past sizeX +
// sizeY it goes back to -1, and on that frame the loop below does nothing.
void ZovGameFieldControl::UpdateIdleWave(float dt) {
    const int sizeX = _board.GetSizeX();
    const int sizeY = _board.GetSizeY();
    if (_idleWaveIndex < 0) {
        if (_idleWaveCountdown < 0.0f) {
            _idleWaveIndex = 0;
            _idleWaveTime = 0.0f;
            // This is 45 minus up to 15 seconds. With a draw between 0 and 1, the next wave comes
            // 30 to 45 seconds later. The countdown also keeps running during a wave.
            _idleWaveCountdown = 45.0f + _random.RandomFloat(1.0f) * (30.0f - 45.0f);
        }
    } else if (_idleWaveIndex < sizeX + sizeY) {
        _idleWaveTime += dt;
        _idleWaveIndex = static_cast<int>(_idleWaveTime * 20.0f / 3.0f);
    } else {
        _idleWaveIndex = -1;
    }
    const int d = _idleWaveIndex;
    for (int i = d; i >= 0; --i) {
        const int x = d - i;
        const int y = i;
        if (!_board.InField(x, y)) continue;
        const FieldCell& cell = _board.Cell(x, y);
        // Only plain coloured cells without a bonus and without a busy piece take the idle
        // animation.
        if (cell._color >= 0 && cell._bonus == NO_BONUS && !_pieces.At(x, y).IsBusy()) _board.CellAction(x, y, CELL_IDLE);
    }
    _idleWaveCountdown -= dt;
}

void ZovGameFieldControl::ShowClearHint() {
    // The clear hint is only for level 1, only once, only on a board still for more than 0.1 s,
    // and only when fewer paints remain than the silver count.
    if (_stillTime <= 0.1f || _board.GetAllPaints() <= 0) return;
    if (Values::LEVEL_NUMBER.GetOrDef() != 1) return;
    if (Values::HINT.For("clear").GetOrDef()) return;
    if (_board.GetAllPaints() >= Values::SILVER_COUNT_INT.GetOrDef()) return;
    std::vector<BoardPoint> painted;
    for (int x = 0; x < _board.GetSizeX(); ++x) {
        for (int y = 0; y < _board.GetSizeY(); ++y) {
            if (_board.Cell(x, y)._color != NO_CELL && _board.Cell(x, y)._painted > 0) painted.push_back({x, y});
        }
    }
    if (painted.empty()) return;
    const BoardPoint c = painted[static_cast<std::size_t>(_random.Modulo(static_cast<int>(painted.size())))];
    const Point centre = CellCentre(c.x, c.y);
    // The box goes 350 px left of the cell, or 60 px right of it when that would leave the screen.
    // For example, a centre at x 200 puts it at 260, and one at 500 puts it at 150.
    const int boxX = centre.x - 350 < 0 ? centre.x + 60 : centre.x - 350;
    // The random cell is drawn before this check, so a refused hint still uses up a draw.
    if (!HintMayShow()) return;
    _hintBoxShown = ShowHint(boxX, 300, "clear", centre.x, centre.y, 0.0f);
    if (_hintBoxShown) {
        _hintFlare = ObjectSmartPointer<FlarePosition>(new FlarePosition(0.5f, true, 0.0f, 0.0f, 0.0f));
        _hintWait = _board.Tuning().HINT_PAUSE;
    }
}

// Level results.

void ZovGameFieldControl::StartWin() {
    // The hurry sign is cleared, the statistics open and the lap bonus is added. The paint count
    // then goes to -1, so this cannot run again, and CompleteWin is armed for the next still
    // board.
    SendMessage("FieldHurryUpScreen", "clear children list");
    SendMessage("Statistics modal dialog", "instantiate ZovFieldStatisticTemplate");
    const int lap = Values::LAP_NUMBER.GetOrDef();
    _board.LevelMoney().Add(LapMoneyBonus(lap, _board.Cost("krugMoneyAddon")));
    _board.SetAllPaints(-1);
}

// Every part of the win is stored in Values for the statistics screen: counts, multipliers, score,
// time share and cup bonus. The money is then paid, the level number advances and the field starts
// leaving. Without a timer, the progress counts as zero here, unlike in Update.
void ZovGameFieldControl::CompleteWin() {
    Values::SHOW_NEXT_SHOP_TIP.Set(true);
    const int lap = Values::LAP_NUMBER.GetOrDef();
    const int silverCountInt = Values::SILVER_COUNT_INT.GetOrDef();
    const int goldenCountInt = Values::GOLDEN_COUNT_INT.GetOrDef();
    const WinMoney money = ComputeWinMoney(silverCountInt, goldenCountInt, _board.Cost("silver"), _board.Cost("golden"),
                                           lap, _board.Cost("krugMoneyAddon"));
    Values::SILVER_COUNT_MUL.Set(money.silverCountMul);
    Values::GOLDEN_COUNT_MUL.Set(money.goldenCountMul);
    const float progress = _timer.Get() != nullptr ? _timer->GetProgress() : 0.0f;
    const int score = _board.LevelScore().GetRealScore();
    const int timeCount = TimeCountPercent(progress);
    const int cupBonus = FieldCupBonus();
    Values::LEVEL_SCORE_BONUS_INT.Set(score);
    Values::TIME_COUNT_INT.Set(timeCount);
    Values::LEVEL_SCORE_BONUS_MUL.Set(_board.Cost("levelScoreBonusMul"));
    Values::TIME_COUNT_MUL.Set(_board.Cost("timeBonus"));
    Values::CUP_BONUS_INT.Set(cupBonus);
    Values::CUP_BONUS_MUL.Set(1.0f);
    Values::LEVEL_TIME.Set(_levelTime);
    const int levelMoney = LevelMoneyTotal(score, _board.Cost("levelScoreBonusMul"), _board.LevelMoney().GetRealScore(),
                                           timeCount, _board.Cost("timeBonus"), cupBonus, 1.0f);
    Values::LEVEL_MONEY.Set(levelMoney);
    Values::MONEY.Set(AddMoney(Values::MONEY.GetOrDef(), levelMoney));
    WriteLevelLog();
    Values::LEVELS_LOST.Set(0);
    Sound::soundSystem.PlaySample("field_hide");
    _levelTime = 0;
    StartLeaving();
    TimeMultiplierAdjust();
    StopTimerShine();
    Values::LEVEL_NUMBER.Set(Math::AddClamped(Values::LEVEL_NUMBER.GetOrDef(), 1, "The level number"));
    // The statistics screen may be absent from the running screen.
    if (IsReceiver("ZovFieldStatistic")) SendMessage("ZovFieldStatistic", "continue");
    // This two-second timer is advanced at the top of Update, ahead of the pause check.
    _afterWinTimer = ObjectSmartPointer<FlarePosition>(new FlarePosition(2.0f, true, 0.0f, 0.0f, 0.0f));
    _afterWinElapsed = 0.0f;
}

// The at-rest money and score are zeroed and the out-of-time dialog opens. Zeroing _levelTime
// stops the timer, and CompleteWin can no longer fire, since its check needs a positive level
// time.
void ZovGameFieldControl::TimeOut() {
    Sound::soundSystem.PlaySample("time_out");
    Values::LEVEL_MONEY_AT_REST.Set(0);
    Values::LEVEL_SCORE_AT_REST.Set(0);
    // Nothing is paid: the panel's money goes, and so does the hurry-up sign behind the dialog.
    if (!_moneyId.empty()) PermanentStorage::SetLocalString(_moneyId, _moneyPrefix + "0" + _moneySuffix);
    SendMessage("FieldHurryUpScreen", "clear children list");
    SendMessage("Game field modal dialog", "instantiate OutOfTimeDialogTemplate");
    Values::LEVELS_LOST.Set(Math::AddClamped(Values::LEVELS_LOST.GetOrDef(), 1));
    _timedOut = true;
    _levelTime = 0;
    StartLeaving();
    StopTimerShine();
}

void ZovGameFieldControl::TimeMultiplierAdjust() {
    // Without a timer, the multiplier is adjusted as if no time was left.
    const float progress = _timer.Get() != nullptr ? _timer->GetProgress() : 0.0f;
    const float v = Values::TIME_MULTIPLIER.GetOrDef();
    Values::TIME_MULTIPLIER.Set(::TimeMultiplierAdjust(v, progress, Values::LEVEL_NUMBER.GetOrDef()));
}

// GameplayCost.xml is loaded on every call. A missing file, root or CupBonus element gives an
// empty table to CupBonus. Cups are looked up by the keys "1" to "3".
int ZovGameFieldControl::FieldCupBonus() {
    std::map<std::string, int> table;
    ObjectSmartPointer<XmlDocument> doc = LoadXmlDocument("GameplayCost.xml");
    if (doc.Get() != nullptr && doc->GetRoot().Get() != nullptr) {
        doc->GetRoot()->MarkVisitedTree();
        ObjectWeakPointer<XmlElement> cups = doc->GetRoot()->GetFirstChildElement("CupBonus");
        if (cups.Get() != nullptr) table = ReadCupBonusTable(cups);
    }
    int levels[3] = {0, 0, 0};
    for (int c = 0; c < 3; ++c) {
        levels[c] = CupLevel(Values::CUP.For(std::to_string(c + 1)).GetOrDef());
    }
    return CupBonus(table, levels);
}
