// Clearing a cell (locks, paint, the piece), bomb detonations and running explosions.
#include <algorithm>
#include <cmath>

#include "core/Assert.h"
#include "core/Int.h"
#include "match3/StoredValues.h"
#include "match3/board/GameBoard.h"
#include "match3/board/LightningRun.h"

namespace {

// One row per bomb kind, read as BOMB_KINDS[kind - 1]. A cell is hit when dx² + dy² is at most
// squaredRadius: 1 hits the centre and four neighbours, and 5 hits 21 cells (the 5 by 5 square
// without its corners).
struct BombKind {
    const char* costKey;
    int squaredRadius;
    const char* particle;
    const char* secondParticle;
    // The owner passed with secondParticle; the first particle always goes out with owner 0.
    int secondOwner;
};

const BombKind BOMB_KINDS[] = {
    {"fireCrackerClear", 1, "FireCrackerEffect", "ChipRemoverBomb", 0},
    {"blackBombClear", 5, "BlackBombEffect", nullptr, 0},
    {"dynamitClear", 10, "DynamitEffect", "TerrificFallEffect", 1},
    {"nukeClear", 17, "NukeEffect", "SpectacularFallEffect", 1},
};

// The final radius of a bomb: the same float as the distance test of a cell on its rim.
float FinalRadius(int kind) {
    return std::sqrt(static_cast<float>(BOMB_KINDS[kind - 1].squaredRadius));
}

// The distance uses the same float sqrt as FinalRadius, so a cell exactly on the rim compares
// equal, not greater, and is hit.
float CellDistance(int dx, int dy) { return std::sqrt(static_cast<float>(dx * dx + dy * dy)); }

// A decimal in the one form Int::Parse accepts (a malformed text is reported by it).
bool ParseDecimal(const std::string& text, int& value) {
    value = Int::Parse(text);
    // The text must match what Int::ToString prints for the parsed value; any spelling that prints
    // differently is refused.
    return Int::ToString(value) == text;
}

}  // namespace

// One call peels one layer: a lock if there is one, otherwise a paint layer and the piece. A
// double-locked golden cell needs two clears for its locks, then one more per paint layer, each
// time on whatever piece then holds the cell.
void GameBoard::ClearCell(int x, int y, const std::string& costKey, bool noMove) {
    if (!InBoard(x, y)) return;
    FieldCell& cell = _index[x][y];
    if (cell._color == NO_CELL) return;
    // A bonus piece still moving is left alone; the call does nothing, not even to locks.
    if (cell._bonus != NO_BONUS && IsMovingPiece(x, y)) return;

    int score = 0;
    // When this cell is the only selected one and holds a piece, its selection action is stopped
    // and the selection emptied before the piece goes.
    if (_selection.size() == 1 && _selection[0] == BoardPoint{x, y} && cell._color != EMPTY_CELL) {
        CellAction(x, y, CELL_STOP);
        _selection.clear();
    }
    const BoardPoint centre = CellCentre(x, y);
    // Floating texts start at the cell's CellY position on screen, not at its centre.
    const float textY = static_cast<float>(_absolutePos.y) + CellY(y);
    bool lockFlag = false;
    bool paintFlag = false;
    // A lock absorbs the whole clear: paint and piece stay untouched. The cost is doubleLock or
    // lock, and the effect's value 1 marks a double lock.
    if (cell._locks >= 1) {
        Sound("lock_destroy", ColumnPan(x));
        if (cell._locks == 2) {
            score = static_cast<int>(Cost("doubleLock"));
        } else if (cell._locks == 1) {
            score = static_cast<int>(Cost("lock"));
        } else {
            Assert(false);
        }
        BoardEvent e;
        e.type = BoardEventType::Effect;
        e.name = "BreakingUpEffect";
        e.layer = 1;
        e.cell = {x, y};
        e.pos = {static_cast<float>(centre.x), static_cast<float>(centre.y)};
        e.resource = "lock_pieces";
        e.value = cell._locks == 2 ? 1 : 0;
        Emit(e);
        --cell._locks;
        lockFlag = true;
    } else {
        if (cell._painted >= 1) {
            Sound("clear_gold", ColumnPan(x));
            const bool golden = cell._painted == 2;
            BoardEvent e;
            e.type = BoardEventType::Effect;
            e.name = "ClearPieceEffect";
            e.layer = -1;
            e.cell = {x, y};
            e.pos = {static_cast<float>(centre.x), static_cast<float>(centre.y)};
            e.resource = golden ? "golden" : "silver";
            e.text = golden ? "golden_glow" : "silver_glow";
            e.duration = 0.4f;
            Emit(e);
            // A golden cell lowers the golden counter and drops to silver paint. Its next clear
            // lowers the silver counter, which is why golden cells also count as silver at load
            // time.
            int& count = golden ? _goldenCount : _silverCount;
            --count;
            PlayerString((golden ? Values::GOLDEN_COUNT : Values::SILVER_COUNT).Name(), "x" + std::to_string(count));
            if (count == 0) Sound(golden ? "last_gold2" : "last_gold1", PAN_OWN);
            // The money cost is rounded half away from zero, so a cost of 2.5 pays 3.
            const int money = static_cast<int>(std::round(Cost(golden ? "golden" : "silver")));
            FloatingText(static_cast<float>(centre.x), textY,
                         _moneyPrefix + std::to_string(money) + _moneySuffix, 20.0f, 1.1f, "money23",
                         1.5f);
            _levelMoney.Add(money);
            --cell._painted;
            // _allPaints counts painted cells, so it falls only when a cell loses its last layer.
            // From three left down, a delayed hint message is sent unless the player flag says it
            // has been shown.
            if (cell._painted == 0) {
                --_allPaints;
                if (_allPaints <= 3 && !_player.threeHint) DelayedMessage("GameField", "three_hint", 1.0f);
                Assert(_allPaints >= 0);
            }
            paintFlag = true;
        }
        // An empty cell only loses paint: money was paid above, but no score is given and nothing
        // hides.
        if (cell._color == EMPTY_CELL) return;
        score = static_cast<int>(Cost(costKey));
        // The lightning path passes noMove because the struck cells already got their shrink move
        // from Detonate.
        if (!noMove) {
            StartMoveBetween(x, y, x, y, 0.0f, 0.0f, cell._hideTime, 4, 0.0f);
        }
        // The colour is emptied before Detonate. Detonate also drops the bonus before clearing
        // this same cell, so that nested ClearCell stops at the empty-cell return instead of
        // detonating again.
        cell._color = EMPTY_CELL;
        BoardEvent hide;
        hide.type = BoardEventType::Effect;
        hide.name = "HidePieceEffect";
        hide.layer = -1;
        hide.cell = {x, y};
        hide.pos = {static_cast<float>(centre.x), static_cast<float>(centre.y)};
        hide.duration = cell._hideTime;
        Emit(hide);
        if (cell._bonus != NO_BONUS) {
            Detonate(x, y, cell._bonus, NO_CELL);
            cell._bonus = NO_BONUS;
        }
    }
    // When paint was cleared, the money text is shown instead of the "+score" text. Lock scores
    // and match scores go to separate totals.
    if (score >= 1) {
        if (!paintFlag) {
            FloatingText(static_cast<float>(centre.x), textY, "+" + std::to_string(score),
                         static_cast<float>(_cellSize) * 0.25f, 0.75f, "20_scores", 0.8f);
        }
        _levelScore.Add(score);
        if (lockFlag) {
            _lockScore += static_cast<float>(score);
        } else {
            _matchScore += static_cast<float>(score);
        }
    }
}

void GameBoard::Detonate(int x, int y, int kind, int color) {
    // Kinds outside FIRE_CRACKER..LIGHTNING and cells outside the board are ignored. The centre is
    // put in hit, so UpdateExplosions never clears it again.
    if (!InBoard(x, y) || kind < FIRE_CRACKER || kind > LIGHTNING) return;
    Explosion explosion;
    explosion.x = x;
    explosion.y = y;
    explosion.kind = kind;
    explosion.hit.push_back({x, y});
    std::string costKey = "nukeClear";
    const BoardPoint centre = CellCentre(x, y);
    if (kind == LIGHTNING) {
        Sound("lightning", ColumnPan(x));
    } else {
        _explosions.push_back(explosion);
        ++_activeExplosions;
        // Each bomb beyond the first one now active adds the multiple-explosion cost. With cost 50
        // and a third bomb, 50 is added and MULTIPLE_BOMB reports 100. The boom text appears only
        // at exactly two, clamped to x 150..600 and y at most 470.
        if (_activeExplosions > 1) {
            const int bonus = static_cast<int>(Cost("multiplelExploids"));
            _levelScore.Add(bonus);
            _matchScore += static_cast<float>(bonus);
            PlayerInt(Values::BOMB_COUNTER.Name(), _activeExplosions);
            PlayerInt(Values::MULTIPLE_BOMB.Name(), (_activeExplosions - 1) * bonus);
            if (_activeExplosions == 2) {
                const float bx = static_cast<float>(_absolutePos.x) + CellX(x) + static_cast<float>(_cellSize);
                const float by = static_cast<float>(_absolutePos.y) + CellY(y) + static_cast<float>(_cellSize);
                BoardEvent e;
                e.type = BoardEventType::Effect;
                e.name = "BoomTextEffect";
                e.layer = 2;
                e.pos = {std::min(std::max(bx, 150.0f), 600.0f), std::min(by, 470.0f)};
                e.text = "boom x";
                e.resource = "boom";
                e.rise = static_cast<float>(_cellSize) * 0.5f;
                e.duration = 1.0f;
                Emit(e);
            }
        }
        // span is _sizeX * _cellSize, so column 0 pans -80; with 8 columns the last one pans -80 +
        // 160 * 7 / 8 = 60. An empty board gives span 0 and pans -80.
        const float span = CellX(_sizeX) - CellX(0);
        const int pan = -80 + (span != 0.0f ? static_cast<int>(160.0f * (CellX(x) - CellX(0)) / span) : 0);
        Sound("bomb" + std::to_string(kind), pan);

        const BombKind& bomb = BOMB_KINDS[kind - 1];
        costKey = bomb.costKey;
        Particle(bomb.particle, 0, centre);
        if (bomb.secondParticle != nullptr) Particle(bomb.secondParticle, bomb.secondOwner, centre);
        ++_detonations;
        FieldCell& cell = _index[x][y];
        // Bigger kinds keep the centre piece visible longer: kind times ONE_EXPLOID_TIME plus
        // HIDE_TIME.
        cell._hideTime = static_cast<float>(kind) * _tuning.ONE_EXPLOID_TIME + _tuning.HIDE_TIME;
        cell._bonus = NO_BONUS;
        ClearCell(x, y, costKey, false);
    }
    // The strike needs a colour from 0 to 15. It lists its own cell first, then every field cell
    // of that colour column by column; bonus pieces of that colour are included.
    if (kind == LIGHTNING && color >= 0 && color < 16) {
        if (_player.firstLigthning == 0) {
            _player.firstLigthning = 1;
            PlayerInt(Values::FIRST_LIGHTNING.Name(), 1);
        }
        std::vector<BoardPoint> cells{{x, y}};
        _index[x][y]._bonus = NO_BONUS;
        for (int i = 0; i < _sizeX; ++i) {
            for (int j = 0; j < _sizeY; ++j) {
                if (InField(i, j) && _index[i][j]._color == color) cells.push_back({i, j});
            }
        }
        std::vector<BoardFPoint> points;
        for (const BoardPoint& c : cells) {
            const BoardPoint p = CellCentre(c.x, c.y);
            points.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
        }
        const bool descending = _random.Next() % 2 != 0;
        const LightningRun run = MakeLightningRun(0.4f, points, descending);
        BoardEvent splash;
        splash.type = BoardEventType::Effect;
        splash.name = "SplashEffect";
        splash.layer = 2;
        splash.cell = {x, y};
        splash.path = run.path;
        splash.times = run.times;
        splash.duration = run.totalTime;
        Emit(splash);
        // run.order indexes cells in strike order, and times[i] is the moment of the i-th strike.
        // Locked cells get no shrink or remover effect, but still get the message, which removes
        // one lock.
        for (std::size_t i = 0; i < run.order.size(); ++i) {
            const BoardPoint c = cells[static_cast<std::size_t>(run.order[i])];
            const float time = run.times[i];
            if (_index[c.x][c.y]._locks == 0) {
                StartMoveBetween(c.x, c.y, c.x, c.y, 0.0f, 0.0f,
                                 _tuning.HIDE_TIME * 0.5f + run.times.back(), 4, 0.0f);
                BoardEvent remover;
                remover.type = BoardEventType::Effect;
                remover.name = "SplashRemoverEffect";
                remover.layer = -1;
                remover.cell = c;
                remover.pos = {static_cast<float>(_absolutePos.x) + CellX(c.x) + 21.0f,
                               static_cast<float>(_absolutePos.y) + CellY(c.y) + 21.0f};
                remover.duration = time;
                Emit(remover);
            }
            DelayedMessage("GameField", "Clear cell " + std::to_string(c.x) + "," + std::to_string(c.y),
                           time);
        }
    }
    // Only bomb detonations raise the counter. Once it reaches TO_LIGHNING_ENOUGH and the player
    // flag is 1, a lightning becomes due and counting restarts from 0.
    if (_detonations >= _tuning.TO_LIGHNING_ENOUGH && _player.haveBlackBombLastLevelDone == 1) {
        _lightningDue = true;
        _detonations = 0;
    }
}

bool GameBoard::DetonateSwap(BoardPoint p0, BoardPoint p1) {
    if (!InBoard(p0.x, p0.y) || !InBoard(p1.x, p1.y)) return false;
    // The cells are exchanged so p0 holds a bonus when either does. If p0 is a bomb and p1 a
    // lightning, this call sets off only p0.
    if (_index[p0.x][p0.y]._bonus == NO_BONUS) std::swap(p0, p1);
    const int bonus = _index[p0.x][p0.y]._bonus;
    if (bonus == NO_BONUS) return false;
    int color = NO_CELL;
    if (bonus == LIGHTNING) {
        const FieldCell& partner = _index[p1.x][p1.y];
        if (partner._bonus == NO_BONUS) {
            color = partner._color;
        } else {
            Detonate(p1.x, p1.y, partner._bonus, NO_CELL);
        }
    }
    Detonate(p0.x, p0.y, bonus, color);
    return true;
}

// The radius grows by dt / ONE_EXPLOID_TIME cells per call: 0.05 over 0.1 adds 0.5. A non-positive
// time jumps straight to the final radius.
bool GameBoard::UpdateExplosions(float dt) {
    // The counter is reset only when the list is already empty, so it counts explosions since the
    // list was last empty.
    if (_explosions.empty()) _activeExplosions = 0;
    struct Queued {
        BoardPoint cell;
        const char* costKey;
    };
    std::vector<Queued> queue;
    for (std::size_t e = 0; e < _explosions.size();) {
        Explosion& explosion = _explosions[e];
        const float finalRadius = FinalRadius(explosion.kind);
        if (_tuning.ONE_EXPLOID_TIME > 0.0f) {
            explosion.radius += dt / _tuning.ONE_EXPLOID_TIME;
        } else {
            explosion.radius = finalRadius;
        }
        if (explosion.radius > finalRadius) explosion.radius = finalRadius;
        const int r = static_cast<int>(explosion.radius);
        // r is the truncated radius, and the box reaches one cell further so cells inside the
        // fractional part are still examined.
        for (int i = explosion.x - r - 1; i <= explosion.x + r + 1; ++i) {
            for (int j = explosion.y - r - 1; j <= explosion.y + r + 1; ++j) {
                if (!InField(i, j)) continue;
                if (CellDistance(i - explosion.x, j - explosion.y) > explosion.radius) continue;
                bool seen = false;
                for (const BoardPoint& h : explosion.hit) {
                    if (h.x == i && h.y == j) seen = true;
                }
                if (seen) continue;
                // Later rings hide sooner: for kind 2, radius 1 gives 3 times ONE_EXPLOID_TIME
                // plus HIDE_TIME, and radius 2.236 gives about 1.76 times plus HIDE_TIME.
                _index[i][j]._hideTime =
                    (static_cast<float>(explosion.kind) + 2.0f - explosion.radius) * _tuning.ONE_EXPLOID_TIME +
                    _tuning.HIDE_TIME;
                queue.push_back({{i, j}, BOMB_KINDS[explosion.kind - 1].costKey});
                explosion.hit.push_back({i, j});
                if (_index[i][j]._locks == 0) Particle("ChipRemoverBomb", 0, CellCentre(i, j));
            }
        }
        // The explosion is removed in the same call its last ring is queued.
        if (explosion.radius >= finalRadius) {
            _explosions.erase(_explosions.begin() + static_cast<long>(e));
        } else {
            ++e;
        }
    }
    // Cells are cleared only after the loop, because ClearCell can detonate a bonus. That pushes
    // into _explosions, which would invalidate the explosion reference used above.
    for (const Queued& q : queue) {
        ClearCell(q.cell.x, q.cell.y, q.costKey, false);
        Sound("item_exploid", PAN_OWN);
    }
    return !queue.empty();
}

void GameBoard::ClearCellCommand(const std::string& argument) {
    // The argument has the form "x,y", such as "3,5", as built by the lightning strike in
    // Detonate.
    const std::size_t comma = argument.find(',');
    int x = 0;
    int y = 0;
    Assert(comma != std::string::npos);
    if (comma == std::string::npos) return;
    const bool validX = ParseDecimal(argument.substr(0, comma), x);
    const bool validY = ParseDecimal(argument.substr(comma + 1), y);
    // A malformed number or a cell outside the board is dropped without a report here.
    if (!validX || !validY || !InBoard(x, y)) return;
    // The hide time is set back to the plain HIDE_TIME, replacing any longer time a bomb left on
    // the cell.
    _index[x][y]._hideTime = _tuning.HIDE_TIME;
    ClearCell(x, y, "lightningClear", true);
    SoundDefaultPan("item_lighting");
}
