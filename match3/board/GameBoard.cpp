/*
 * Carries out the board's basic operations: bounded cell access, the event helpers, cell geometry,
 * feed analysis, swapping, and the two ways of filling the board. Each event helper fills one
 * BoardEvent and hands it to the injected sink through Emit. Piece moves and pictures go to the
 * injected PieceMotion instead. Geometry turns grid positions into pixels with the rows flipped,
 * so y 0 gets the largest CellY. LoadLevelShape checks the whole shape before it changes any
 * state, then fills rows in increasing y so that each CanBeFed call only reads rows already
 * written, and ends by announcing the paint counts and searching for a move.
 */
#include "match3/board/GameBoard.h"

#include <cmath>

#include "core/Assert.h"
#include "match3/StoredValues.h"

GameBoard::GameBoard(BoardRandom& random, PieceMotion& motion, BoardEventSink& sink)
    : _random(random), _motion(motion), _sink(sink) {}

// The reference is bound to the board's own generator member, so that generator lives exactly as
// long as the board.
GameBoard::GameBoard(PieceMotion& motion, BoardEventSink& sink)
    : _random(_gameRandom), _motion(motion), _sink(sink) {}

const FieldCell& GameBoard::Cell(int x, int y) const {
    // The bounds are the array limits, not the loaded size, so cells beyond GetSizeX() or
    // GetSizeY() but inside the array are still returned.
    const bool inside = x >= 0 && x < MAX_FIELD_X && y >= 0 && y < MAX_FIELD_Y;
    Assert(inside);
    if (!inside) return _outside;
    return _index[x][y];
}

FieldCell& GameBoard::Cell(int x, int y) {
    const bool inside = x >= 0 && x < MAX_FIELD_X && y >= 0 && y < MAX_FIELD_Y;
    Assert(inside);
    // The spare cell is reset on every bad access, so whatever a caller wrote through an earlier
    // out-of-range reference does not reach the next one.
    if (!inside) {
        _outside = FieldCell();
        return _outside;
    }
    return _index[x][y];
}

// A key that was never set costs 0, so a missing score or money entry gives nothing rather than
// failing.
float GameBoard::Cost(const std::string& key) const {
    const auto it = _costs.find(key);
    return it == _costs.end() ? 0.0f : it->second;
}

// Events.

void GameBoard::Emit(const BoardEvent& event) { _sink.OnBoardEvent(event); }

void GameBoard::Sound(const std::string& name, int pan) {
    BoardEvent e;
    e.type = BoardEventType::Sound;
    e.name = name;
    e.pan = pan;
    Emit(e);
}

// The event carries the defaultPan flag instead of a pan value, leaving the pan to whoever handles
// the sound.
void GameBoard::SoundDefaultPan(const std::string& name) {
    BoardEvent e;
    e.type = BoardEventType::Sound;
    e.name = name;
    e.defaultPan = true;
    Emit(e);
}

void GameBoard::Particle(const std::string& name, int owner, BoardPoint pos) {
    BoardEvent e;
    e.type = BoardEventType::Particle;
    e.name = name;
    e.owner = owner;
    e.pos = {static_cast<float>(pos.x), static_cast<float>(pos.y)};
    Emit(e);
}

// The receiver travels in the event's name field and the text in its text field, the same layout
// Message uses.
void GameBoard::DelayedMessage(const std::string& receiver, const std::string& text, float delay) {
    BoardEvent e;
    e.type = BoardEventType::DelayedMessage;
    e.name = receiver;
    e.text = text;
    e.delay = delay;
    Emit(e);
}

void GameBoard::Message(const std::string& receiver, const std::string& text) {
    BoardEvent e;
    e.type = BoardEventType::Message;
    e.name = receiver;
    e.text = text;
    Emit(e);
}

void GameBoard::PlayerInt(const std::string& name, int value) {
    BoardEvent e;
    e.type = BoardEventType::PlayerInt;
    e.name = name;
    e.value = value;
    Emit(e);
}

void GameBoard::PlayerBool(const std::string& name, bool value) {
    BoardEvent e;
    e.type = BoardEventType::PlayerBool;
    e.name = name;
    // The sink only has an int value field, so the bool goes out as 1 or 0.
    e.value = value ? 1 : 0;
    Emit(e);
}

void GameBoard::PlayerString(const std::string& name, const std::string& value) {
    BoardEvent e;
    e.type = BoardEventType::PlayerString;
    e.name = name;
    e.text = value;
    Emit(e);
}

// Every floating text is the same named effect on layer 1 at size factor 1; only position, text,
// rise, duration, font and peak alpha vary.
void GameBoard::FloatingText(float x, float y, const std::string& text, float rise, float duration,
                             const std::string& font, float alphaPeak) {
    BoardEvent e;
    e.type = BoardEventType::Effect;
    e.name = "FloatingTextEffect";
    e.layer = 1;
    e.pos = {x, y};
    e.text = text;
    e.rise = rise;
    e.duration = duration;
    e.sizeFactor = 1.0f;
    e.resource = font;
    e.alphaPeak = alphaPeak;
    Emit(e);
}

// Both cells are converted with CellX and CellY, without the absolute position, so the move is in
// board pixels; it is keyed by the destination cell. ClearCell passes the same cell twice with
// scale 0 to 0.
void GameBoard::StartMoveBetween(int x, int y, int fromX, int fromY, float scaleFrom, float scaleTo,
                                 float duration, int mode, float ySpeed) {
    PieceMove move;
    move.x0 = CellX(fromX);
    move.y0 = CellY(fromY);
    move.x1 = CellX(x);
    move.y1 = CellY(y);
    move.scaleFrom = scaleFrom;
    move.scaleTo = scaleTo;
    move.duration = duration;
    move.mode = mode;
    move.ySpeed = ySpeed;
    _motion.StartMove(x, y, move);
}

// Shared operations.

bool GameBoard::InField(int x, int y) const {
    // A cell belongs to the field when it lies inside the loaded size and is not a hole; empty
    // cells count.
    return InBoard(x, y) && _index[x][y]._color != NO_CELL;
}

float GameBoard::CellX(int x) const {
    // The offset is (_cellSize - 42) / 2 in integer arithmetic: with the default 44 it is 1, so
    // column 3 gives 44 * 3 + 1 = 133.
    return static_cast<float>(_cellSize * x + (_cellSize - 42) / 2);
}

float GameBoard::CellY(int y) const {
    // Rows are counted from the far end: with _sizeY 9 and cell size 44, y 0 gives 8 * 44 + 1 =
    // 353 and y 8 gives 1.
    return static_cast<float>((_sizeY - y - 1) * _cellSize + (_cellSize - 42) / 2);
}

BoardPoint GameBoard::CellCentre(int x, int y) const {
    // The float CellX and CellY are truncated to int before the absolute position and half a cell
    // are added.
    return {_absolutePos.x + static_cast<int>(CellX(x)) + _cellSize / 2,
            _absolutePos.y + static_cast<int>(CellY(y)) + _cellSize / 2};
}

// CellX(x) - CellX(0) is x * _cellSize. For example, absolute x 100, cell 44, column 5 gives (22 +
// 100 + 220) * 0.25 - 100 = -14.5, which truncates to -14.
int GameBoard::ColumnPan(int x) const {
    return static_cast<int>(
        (static_cast<float>(_cellSize / 2 + _absolutePos.x) + CellX(x) - CellX(0)) * 0.25f - 100.0f);
}

bool GameBoard::IsMovingPiece(int x, int y) const { return _motion.IsMoving(x, y); }

// The checks run in priority order: holes and locked cells are blocked, and any moving piece is
// blocked. A resting piece is resting. An empty cell at rest is a birth cell when born is set,
// otherwise empty.
int GameBoard::GetEmptyKind(int x, int y) const {
    if (!InField(x, y)) return KIND_BLOCKED;
    const FieldCell& cell = _index[x][y];
    if (cell._locks > 0) return KIND_BLOCKED;
    const bool moving = IsMovingPiece(x, y);
    if (cell._color != EMPTY_CELL && !moving) return KIND_RESTING;
    if (cell._color == EMPTY_CELL && cell._born && !moving) return KIND_BIRTH;
    if (cell._color == EMPTY_CELL && !moving) return KIND_EMPTY;
    return KIND_BLOCKED;
}

// CanBeFed of every cell at once, row by row: a cell can be fed when it is a birth cell, or when
// one of its three upper neighbours is a free cell of the board that can be fed.
void GameBoard::ComputeCanBeFed(FedGrid& fed) const {
    // The outer loop must run over y, because row y reads fed values of row y - 1 written in the
    // previous pass. InField is tested first, so px of -1 or MAX_FIELD_X never indexes fed.
    for (int y = 0; y < MAX_FIELD_Y; ++y) {
        for (int x = 0; x < MAX_FIELD_X; ++x) {
            bool result = _index[x][y]._born;
            if (!result && y > 0) {
                for (int px = x - 1; px <= x + 1 && !result; ++px) {
                    if (InField(px, y - 1) && _index[px][y - 1]._locks == 0 && fed[px][y - 1]) {
                        result = true;
                    }
                }
            }
            fed[x][y] = result;
        }
    }
}

// The whole grid is recomputed on every call. LoadLevelShape calls this once per cell, rebuilding
// the grid each time.
bool GameBoard::CanBeFed(int x, int y) const {
    if (x < 0 || x >= MAX_FIELD_X || y < 0 || y >= MAX_FIELD_Y) return false;
    FedGrid fed{};
    ComputeCanBeFed(fed);
    return fed[x][y];
}

// Only the loaded area is scanned, and moving pieces are not considered: an empty cell that some
// row above can feed is enough.
bool GameBoard::HasFillableEmpty() const {
    FedGrid fed{};
    ComputeCanBeFed(fed);
    for (int x = 0; x < _sizeX; ++x) {
        for (int y = 0; y < _sizeY; ++y) {
            if (_index[x][y]._color == EMPTY_CELL && fed[x][y]) return true;
        }
    }
    return false;
}

// The motion side is swapped first. Only colour, bonus, hide time and idle timer change places;
// birth flag, paint, locks and speed stay with the position.
void GameBoard::SwapCells(int x0, int y0, int x1, int y1) {
    if (!InBoard(x0, y0) || !InBoard(x1, y1)) return;
    FieldCell& a = _index[x0][y0];
    FieldCell& b = _index[x1][y1];
    _motion.SwapPieces(x0, y0, x1, y1);
    std::swap(a._color, b._color);
    std::swap(a._bonus, b._bonus);
    std::swap(a._hideTime, b._hideTime);
    std::swap(a._idleTimer, b._idleTimer);
    const int i1 = x1, j1 = y1, i0 = x0, j0 = y0;
    // After the swap, both cells must hold a piece or be empty, never a hole, and neither may be
    // locked; callers must only swap such cells.
    Assert(_index[i1][j1]._color >= EMPTY_CELL && _index[i1][j1]._locks == 0);
    Assert(_index[i0][j0]._color >= EMPTY_CELL && _index[i0][j0]._locks == 0);
}

// Level set-up.

bool GameBoard::ResizeBoard(int sizeX, int sizeY) {
    // A size of zero is accepted. The whole array is cleared, not just the new area, and only the
    // paint counters are reset; chips, scores and selection keep their values.
    if (sizeX < 0 || sizeY < 0 || sizeX > MAX_FIELD_X || sizeY > MAX_FIELD_Y) {
        ReportError("Field size " + std::to_string(sizeX) + "x" + std::to_string(sizeY) +
                    " is outside 15x13");
        return false;
    }
    _sizeX = sizeX;
    _sizeY = sizeY;
    for (auto& column : _index) {
        for (FieldCell& cell : column) cell = FieldCell();
    }
    _allPaints = 0;
    _silverCount = 0;
    _goldenCount = 0;
    return true;
}

void GameBoard::LoadCell(int x, int y, int color, bool born, int painted, int locks, int bonus) {
    if (!InBoard(x, y)) return;
    FieldCell& cell = _index[x][y];
    _motion.ResetPiece(x, y);
    // Accepted colours are hole, empty, a chip below CHIP_COLOR_COUNT, or BONUS_COLOR_BASE + 1 up
    // to BONUS_COLOR_BASE + LIGHTNING; anything else is reported and loaded as empty.
    const bool isChip = color >= 0 && color < CHIP_COLOR_COUNT;
    const bool isBonus = color > BONUS_COLOR_BASE && color <= BONUS_COLOR_BASE + LIGHTNING;
    if (color != NO_CELL && color != EMPTY_CELL && !isChip && !isBonus) {
        ReportError("Cell " + std::to_string(x) + "," + std::to_string(y) + ": colour " +
                    std::to_string(color) + " has no piece");
        color = EMPTY_CELL;
    }
    cell._color = color;
    cell._born = born;
    // Defaults are set first, so a hole ends with no paint, no locks and no bonus whatever the
    // arguments say.
    cell._painted = 0;
    cell._locks = 0;
    cell._bonus = NO_BONUS;
    if (color != NO_CELL) {
        // Out-of-range paint is clamped after the report: -1 becomes 0 and 5 becomes 2.
        if (painted < 0 || painted > 2) {
            ReportError("Cell " + std::to_string(x) + "," + std::to_string(y) + ": paint " +
                        std::to_string(painted));
            painted = painted < 0 ? 0 : 2;
        }
        cell._painted = painted;
        // Every painted cell counts toward silver, and golden ones also toward golden. Three
        // silver cells and two golden cells give _allPaints 5, _silverCount 5 and _goldenCount 2.
        if (painted > 0) {
            ++_allPaints;
            ++_silverCount;
            if (painted == 2) ++_goldenCount;
        }
        if (color >= 0) {
            if (locks < 0 || locks > 2) {
                ReportError("Cell " + std::to_string(x) + "," + std::to_string(y) + ": locks " +
                            std::to_string(locks));
                locks = locks < 0 ? 0 : 2;
            }
            cell._locks = locks;
            // The bonus comes from the colour alone; the bonus argument is only compared and
            // reported. For example, colour BONUS_COLOR_BASE + LIGHTNING always stores LIGHTNING.
            const int expected = isBonus ? color - BONUS_COLOR_BASE : NO_BONUS;
            if (bonus != expected) {
                ReportError("Cell " + std::to_string(x) + "," + std::to_string(y) + ": bonus " +
                            std::to_string(bonus) + " with colour " + std::to_string(color));
            }
            cell._bonus = expected;
        }
    }
    if (cell._bonus != NO_BONUS) {
        _motion.SetBonusPicture(x, y, cell._bonus);
        if (cell._bonus == LIGHTNING) _motion.PlayAnimation(x, y, 0, 31, 4, 0.0f, 40.0f);
    } else if (cell._color >= 0) {
        _motion.SetChipPicture(x, y, cell._color);
    }
    // Timing is reset for every restored cell, holes included.
    cell._hideTime = _tuning.HIDE_TIME;
    cell._idleTimer = 0.0f;
    cell._speed = _tuning.PIECE_SPEED;
}

bool GameBoard::LoadLevelShape(const LevelShape& shape, const std::vector<int>& chips) {
    if (chips.empty()) {
        ReportError("Level without piece colours");
        return false;
    }
    // All validation happens before any member changes, so a false return leaves the previous
    // board intact. The shape is indexed [y][x], while _index is [x][y].
    if (shape.sizeX < 1 || shape.sizeY < 1 || shape.sizeX > MAX_FIELD_X || shape.sizeY > MAX_FIELD_Y ||
        static_cast<int>(shape.cells.size()) != shape.sizeY) {
        ReportError("Level shape of " + std::to_string(shape.sizeX) + "x" +
                    std::to_string(shape.sizeY) + " cells refused");
        return false;
    }
    for (const auto& row : shape.cells) {
        if (static_cast<int>(row.size()) != shape.sizeX) {
            ReportError("Level shape with rows of unequal length refused");
            return false;
        }
    }
    _silverCount = 0;
    _goldenCount = 0;
    _levelScore.Reset();
    _levelMoney.Reset();
    _detonations = 0;
    _selection.clear();
    _hintMove = {};
    _chips = chips;
    _allPaints = 0;
    _highestLock = 0;
    _sizeX = shape.sizeX;
    _sizeY = shape.sizeY;
    for (int y = 0; y < _sizeY; ++y) {
        for (int x = 0; x < _sizeX; ++x) {
            const LevelShapeCell& shapeCell = shape.cells[y][x];
            FieldCell& cell = _index[x][y];
            // Birth flag and colour are written before CanBeFed, because that call reads this
            // cell's birth flag and the row above.
            cell._born = shapeCell.born;
            cell._color = shapeCell.hole ? NO_CELL : EMPTY_CELL;
            // Locked cells always get a piece, even when nothing can feed them; unlocked cells
            // that cannot be fed stay empty.
            const bool piece = !shapeCell.hole && (CanBeFed(x, y) || shapeCell.locks > 0);
            if (shapeCell.painted > 0) {
                ++_allPaints;
                ++_silverCount;
                if (shapeCell.painted == 2) ++_goldenCount;
            }
            if (shapeCell.locks > _highestLock) _highestLock = shapeCell.locks;
            if (piece) {
                NewPiece(x, y, shapeCell.locks, shapeCell.painted, true, -1);
            } else {
                // Cells without a new piece take the shape's locks and paint directly, get the
                // tuning timings and have their motion reset.
                cell._locks = shapeCell.locks;
                cell._painted = shapeCell.painted;
                cell._hideTime = _tuning.HIDE_TIME;
                cell._idleTimer = 0.0f;
                cell._speed = _tuning.PIECE_SPEED;
                cell._bonus = NO_BONUS;
                _motion.ResetPiece(x, y);
            }
        }
    }
    PlayerInt(Values::SILVER_COUNT_INT.Name(), _silverCount);
    PlayerInt(Values::GOLDEN_COUNT_INT.Name(), _goldenCount);
    // The strings carry an "x" prefix, so four golden cells are announced as "x4".
    PlayerString(Values::GOLDEN_COUNT.Name(), "x" + std::to_string(_goldenCount));
    PlayerString(Values::SILVER_COUNT.Name(), "x" + std::to_string(_silverCount));
    _hasMove = false;
    _hasMove = FindAvailableMove();
    return true;
}
