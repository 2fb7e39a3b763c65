// The campaign's difficulty as a newcomer meets it: a player model plays the levels of
// data/PlLevels.xml on the game's own field (its rules, timings, level clock and content files),
// from a fresh profile, level after level, and plays a lost level again, as the game makes a
// player do. The model sees only the board: once the pieces rest it looks for 2 to 3 seconds, then
// takes the first good move its eye meets (a line over paint or a lock, a bonus piece with paint in
// its reach; failing that any line), starting from a random place on the board; now and then it
// misreads the board and makes a swap that makes no line. Hint boxes are off (they stop the clock
// while open, so they cost no level time).
// One line a level, from the first attempts: "level=N win_rate=X median_time_left=Y" (percent of
// the attempts won; percent of the time bar left at the end, 0 for a lost level), then the
// trials that reached the level, the median money a first attempt brought (0 when lost) and
// "stuck_unreachable": the percent of attempts lost with paint that no swap had reached for the
// last STUCK_ON_PAINT seconds (no line over it, no bonus piece within reach of it).
// Then the money against the tanks (PrintTankCurve): each tank's cups at their cheapest, the money
// curve level by level, and the levels at which the second and the third tank open.
// Settings (environment): TRIALS (300) newcomers, SEED (1), LEVELS (all) the levels played,
// JOBS (1) processes sharing the trials, MISREAD (0.15) the share of swaps that make no line,
// ATTEMPTS (8) tries at one level before a newcomer gives up the campaign, VERBOSE (0) 1 to tell
// every attempt on the standard error stream, UNTIMED (0) 1 to play without a time limit and print
// instead the seconds of the level's clock that newcomers needed: "level=N needed_p50=... p80,
// p90, p95" (the time a level must give for half of them, 80 %, ... to win).
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "content/ParticleLibrary.h"
#include "content/ResourceManager.h"
#include "controls/MouseEvents.h"
#include "controls/ReminderControl.h"
#include "core/DataFolder.h"
#include "core/HtmlLog.h"
#include "core/MessageReceiver.h"
#include "core/MessageServer.h"
#include "core/PermanentStorage.h"
#include "core/Random.h"
#include "core/XmlDocument.h"
#include "core/XmlElement.h"
#include "core/XmlRead.h"
#include "match3/StoredValues.h"
#include "match3/board/BoardFiles.h"
#include "match3/board/LevelResults.h"
#include "match3/ZovGameFieldControl.h"
#include "platform/audio/FakeAudioBackend.h"
#include "platform/render/RecordingBackend.h"
#include "shell/LuaSupport.h"
#include "shell/RenderDevice.h"
#include "shell/ScriptMap.h"
#include "shell/SoundSystem.h"
#include "shell/StoredValues.h"
#include "widgets/StoredValues.h"

namespace {

namespace fs = std::filesystem;

// Frame steps: while anything moves, and while the board rests (nothing but the clock runs).
constexpr float MOVING_STEP = 0.02f;
constexpr float RESTING_STEP = 0.1f;
constexpr float THINK_MIN = 2.0f;
constexpr float THINK_MAX = 3.0f;
// From the press to the drag that swaps.
constexpr float DRAG_TIME = 0.1f;
// A level that neither ends nor gives the player a move in this long is reported, counted lost,
// and ends that newcomer's campaign.
constexpr float STUCK_SECONDS = 60.0f;
// A lost level whose paint no swap reached for this long before the end ended stuck on it: the
// newcomer looked at least twice and found nothing to do about the paint.
constexpr float STUCK_ON_PAINT = 5.0f;
const char* const PLAYER = "Newcomer";

double EnvNumber(const char* name, double fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::atof(text) : fallback;
}

struct Settings {
    int trials = static_cast<int>(EnvNumber("TRIALS", 300));
    unsigned seed = static_cast<unsigned>(EnvNumber("SEED", 1));
    int levels = static_cast<int>(EnvNumber("LEVELS", 0));
    int jobs = std::max(1, static_cast<int>(EnvNumber("JOBS", 1)));
    double misread = EnvNumber("MISREAD", 0.15);
    int attempts = std::max(1, static_cast<int>(EnvNumber("ATTEMPTS", 8)));
    bool verbose = EnvNumber("VERBOSE", 0) != 0;
    bool untimed = EnvNumber("UNTIMED", 0) != 0;
};

// The first attempt at one level: won or not, the share of the bar left, the money it brought.
struct Attempt {
    int level = 0;
    bool won = false;
    float timeLeft = 0.0f;
    int money = 0;
    int swaps = 0;
    // Seconds of the level's clock the win took.
    float used = 0.0f;
    bool stuck = false;
    // Lost with paint out of every swap's reach at the end.
    bool stuckOnPaint = false;
};

// Receivers the field sends to that the measurement does not need.
class QuietReceiver : public MessageReceiver {
public:
    explicit QuietReceiver(const std::string& name) : MessageReceiver(name) {}
    void OnMessage(std::string) override {}
    std::string OnMessageReply(std::string) override { return ""; }
};

// The game's content in a scratch folder (links into data/), the game's level functions, silent
// sound and the pieces' pictures on the recording device (nothing is drawn).
class Game {
public:
    explicit Game(bool untimed) {
        char folder[] = "/tmp/bench_campaignXXXXXX";
        if (mkdtemp(folder) == nullptr) return;
        _folder = std::string(folder) + "/";
        const fs::path data = MARIVEL_SOURCE_DIR "/data";
        for (const fs::directory_entry& entry : fs::directory_iterator(data)) {
            const std::string name = entry.path().filename().string();
            if (name != "Storage.xml") fs::create_symlink(entry.path(), _folder + name);
        }
        fs::create_directory(_folder + "home");
        std::ofstream(_folder + "home/Storage.xml", std::ios::binary)
            << "<Storage><Globals/><Player name=\"Bench\"/><ActivePlayer name=\"Bench\"/></Storage>";
        if (chdir(_folder.c_str()) != 0) return;
        dataFolder = _folder + "home/";
        PermanentStorage::Load();
        // The recording device: pictures load as in the game, and nothing is drawn.
        auto* d3d = new render_layer::RecordingDirect3D();
        d3d->setup.modes.push_back(d3d->setup.desktop);
        Render::device.UseDirect3D(d3d);
        Render::device.CreateDevice(nullptr, false, 800, 600);
        _device = d3d->lastDevice;
        if (_device == nullptr) return;
        _audio = std::make_unique<ScopedAudioBackend>(_fakeAudio);
        static int window = 0;
        Sound::soundSystem.Init(&window);
        MessageServer::SetScriptCall([](const std::string&, const std::string&) {});
        ScriptMap::Open();
        if (luaL_dofile(ScriptMap::state, "game.lua") != 0) return;
        if (untimed) luaL_dostring(ScriptMap::state, "function LevelTime(t) return 3000 end");
        for (const char* list : {"menu_resources.xml", "screens/match3_pieces_resources.xml",
                                 "screens/game_resources.xml", "screens/game_results_resources.xml"}) {
            ResourceManager::LoadResourceFile(list);
        }
        for (const char* effects : {"particles/Match3Effects.xml", "particles/FieldEffects.xml"}) {
            GetParticleLibrary().LoadEffects(effects);
        }
        ObjectSmartPointer<XmlDocument> screen(new XmlDocumentRead("screens/game.xml"));
        _fieldXml = FindElement(screen->GetRoot(), "ZovGameFieldControl");
        _reminderXml = FindElement(screen->GetRoot(), "ReminderControl");
        // Only two of the screen's controls are made.
        if (screen->GetRoot() != NULL) screen->GetRoot()->MarkVisitedTree();
        if (_fieldXml.Get() == nullptr || _reminderXml.Get() == nullptr) return;
        for (const char* name : {"GameFieldScreen", "FieldHurryUpScreen", "Game field modal dialog",
                                 "Statistics modal dialog", "GameFieldHint", "Game panel"}) {
            _quiet.push_back(std::make_unique<QuietReceiver>(name));
        }
        ready = true;
    }
    ~Game() {
        _quiet.clear();
        for (ObjectSmartPointer<XmlElement>* xml : {&_fieldXml, &_reminderXml}) {
            if (xml->Get() != nullptr) (*xml)->MarkVisitedTree();
        }
        GetParticleLibrary().Clear();
        ResourceManager::ReleaseAll();
        Render::device.Release();
        Sound::soundSystem.Shutdown();
        _audio.reset();
        PermanentStorage::Discard();
        if (!_folder.empty() && chdir("/tmp") == 0) fs::remove_all(_folder);
    }

    // A new player in place of the last one, as the game makes one.
    void NewPlayer(int trial) {
        const std::string old = PermanentStorage::GetActivePlayerName();
        PermanentStorage::CreatePlayer(PLAYER + std::to_string(trial));
        if (PermanentStorage::DoesPlayerExist(old)) PermanentStorage::DeletePlayer(old);
        Values::LEVEL_NUMBER.Set(1);
        Values::LAP_NUMBER.Set(0);
        Values::MONEY.Set(0);
        Values::SHOW_GAME_FIELD_HINTS.Set(false);
    }

    // The game screen's field with the player's level loaded, and the screen's reminder.
    ObjectSmartPointer<ZovGameFieldControl> MakeField() {
        _reminder = ObjectSmartPointer<ReminderControl>();
        _reminder = ObjectSmartPointer<ReminderControl>(new ReminderControl(ObjectWeakPointer<Control>(), _reminderXml));
        return ObjectSmartPointer<ZovGameFieldControl>(new ZovGameFieldControl(ObjectWeakPointer<Control>(), _fieldXml));
    }

    // One frame as the screen runs it.
    void Frame(ZovGameFieldControl& field, float dt) {
        _reminder->Update(dt);
        field.Update(dt);
        ProcessPostedMessages();
        _fakeAudio.ClearCalls();
        _device->calls.clear();
    }

    bool ready = false;

private:
    static ObjectSmartPointer<XmlElement> FindElement(const ObjectWeakPointer<XmlElement>& root, const std::string& name) {
        if (root.Get() == nullptr) return ObjectSmartPointer<XmlElement>();
        if (root->GetName() == name) return ObjectSmartPointer<XmlElement>(new XmlElement(root));
        for (ObjectWeakPointer<XmlElement> e = root->GetFirstChildElement(); e != NULL; e = e->GetNextElement()) {
            ObjectSmartPointer<XmlElement> found = FindElement(e, name);
            if (found.Get() != nullptr) return found;
        }
        return ObjectSmartPointer<XmlElement>();
    }

    std::string _folder;
    render_layer::RecordingDevice* _device = nullptr;
    FakeAudioBackend _fakeAudio;
    std::unique_ptr<ScopedAudioBackend> _audio;
    ObjectSmartPointer<XmlElement> _fieldXml;
    ObjectSmartPointer<XmlElement> _reminderXml;
    ObjectSmartPointer<ReminderControl> _reminder;
    std::vector<std::unique_ptr<QuietReceiver>> _quiet;
};

struct Swap {
    BoardPoint from;
    BoardPoint to;
};

// What a newcomer makes of a resting board.
class Newcomer {
public:
    Newcomer(unsigned seed, double misread) : _random(seed), _misread(misread) {}

    float ThinkTime() { return std::uniform_real_distribution<float>(THINK_MIN, THINK_MAX)(_random); }

    // The first good swap met in a scan from a random cell in reading order, else the first that
    // makes a line; now and then (misread) a swap of that piece that makes none. False without any.
    bool Choose(const GameBoard& board, Swap& swap) {
        const int sizeX = board.GetSizeX();
        const int sizeY = board.GetSizeY();
        const int cells = sizeX * sizeY;
        if (cells == 0) return false;
        const int start = std::uniform_int_distribution<int>(0, cells - 1)(_random);
        bool found = false;
        for (int i = 0; i < cells; ++i) {
            const int index = (start + i) % cells;
            const BoardPoint a{index % sizeX, index / sizeX};
            for (const BoardPoint step : {BoardPoint{1, 0}, BoardPoint{0, 1}, BoardPoint{-1, 0}, BoardPoint{0, -1}}) {
                const BoardPoint b{a.x + step.x, a.y + step.y};
                const int value = Value(board, a, b);
                if (value == 0) continue;
                if (!found) {
                    swap = {a, b};
                    found = true;
                }
                if (value > 1) {
                    swap = {a, b};
                    Misread(board, swap);
                    return true;
                }
            }
        }
        if (found) Misread(board, swap);
        return found;
    }

    // Some swap lines up a painted cell, or sets off a bonus piece with paint in its reach.
    static bool PaintInReach(const GameBoard& board) {
        for (int x = 0; x < board.GetSizeX(); ++x) {
            for (int y = 0; y < board.GetSizeY(); ++y) {
                const BoardPoint a{x, y};
                for (const BoardPoint b : {BoardPoint{x + 1, y}, BoardPoint{x, y + 1}}) {
                    if (Value(board, a, b, Painted) == 2 || Value(board, b, a, Painted) == 2) return true;
                }
            }
        }
        return false;
    }

private:
    static bool Movable(const GameBoard& board, BoardPoint p) {
        return board.InField(p.x, p.y) && board.Cell(p.x, p.y)._color >= 0 && board.Cell(p.x, p.y)._locks == 0;
    }
    static bool Matching(const GameBoard& board, BoardPoint p, int color) {
        return board.InField(p.x, p.y) && board.Cell(p.x, p.y)._color == color;
    }
    // Paint or a lock: what the player is there to clear.
    static bool Wanted(const GameBoard& board, BoardPoint p) {
        const FieldCell& cell = board.Cell(p.x, p.y);
        return cell._painted > 0 || cell._locks > 0;
    }
    static bool Painted(const GameBoard& board, BoardPoint p) { return board.Cell(p.x, p.y)._painted > 0; }

    // The line the piece of colour c makes at p (coming from q), appended to cells.
    static void LineAt(const GameBoard& board, BoardPoint p, BoardPoint q, int color, std::vector<BoardPoint>& cells) {
        for (const BoardPoint axis : {BoardPoint{1, 0}, BoardPoint{0, 1}}) {
            std::vector<BoardPoint> run{p};
            for (const int sign : {-1, 1}) {
                BoardPoint c{p.x + sign * axis.x, p.y + sign * axis.y};
                while (c != q && Matching(board, c, color)) {
                    run.push_back(c);
                    c = {c.x + sign * axis.x, c.y + sign * axis.y};
                }
            }
            if (run.size() >= 3) cells.insert(cells.end(), run.begin(), run.end());
        }
    }

    using Goal = bool (*)(const GameBoard&, BoardPoint);

    // 0: the swap does nothing the player knows of; 1: it makes a line; 2: one over a goal cell.
    static int Value(const GameBoard& board, BoardPoint a, BoardPoint b, Goal goal = Wanted) {
        if (!Movable(board, a) || !Movable(board, b)) return 0;
        const FieldCell& ca = board.Cell(a.x, a.y);
        const FieldCell& cb = board.Cell(b.x, b.y);
        if (ca._bonus != NO_BONUS) return BonusValue(board, a, cb._bonus == NO_BONUS ? cb._color : -1, goal);
        if (cb._bonus != NO_BONUS || ca._color == cb._color) return 0;
        std::vector<BoardPoint> cells;
        LineAt(board, b, a, ca._color, cells);
        LineAt(board, a, b, cb._color, cells);
        if (cells.empty()) return 0;
        for (const BoardPoint c : cells) {
            if (goal(board, c)) return 2;
        }
        return 1;
    }

    // A bonus piece set off: good when a goal cell lies in its reach.
    static int BonusValue(const GameBoard& board, BoardPoint p, int partnerColor, Goal goal) {
        const FieldCell& cell = board.Cell(p.x, p.y);
        static const float REACH[] = {0.0f, 1.0f, 2.237f, 3.163f, 4.124f};
        for (int x = 0; x < board.GetSizeX(); ++x) {
            for (int y = 0; y < board.GetSizeY(); ++y) {
                if (!board.InField(x, y) || !goal(board, {x, y})) continue;
                if (cell._bonus == LIGHTNING) {
                    if (board.Cell(x, y)._color == partnerColor) return 2;
                } else if (std::hypot(static_cast<float>(x - p.x), static_cast<float>(y - p.y)) <= REACH[cell._bonus]) {
                    return 2;
                }
            }
        }
        return 1;
    }

    void Misread(const GameBoard& board, Swap& swap) {
        if (std::uniform_real_distribution<double>(0.0, 1.0)(_random) >= _misread) return;
        std::vector<BoardPoint> wrong;
        for (const BoardPoint step : {BoardPoint{1, 0}, BoardPoint{0, 1}, BoardPoint{-1, 0}, BoardPoint{0, -1}}) {
            const BoardPoint b{swap.from.x + step.x, swap.from.y + step.y};
            if (Movable(board, b) && Value(board, swap.from, b) == 0 && board.Cell(b.x, b.y)._bonus == NO_BONUS &&
                board.Cell(swap.from.x, swap.from.y)._bonus == NO_BONUS) {
                wrong.push_back(b);
            }
        }
        if (wrong.empty()) return;
        swap.to = wrong[std::uniform_int_distribution<std::size_t>(0, wrong.size() - 1)(_random)];
    }

    std::mt19937 _random;
    double _misread;
};

// Nothing on the board moves and the player may act.
bool AtRest(ZovGameFieldControl& field) {
    GameBoard& board = field.Board();
    if (!board.GetExplosions().empty() || board.IsTimerStopped() || board.IsReshufflePending() ||
        !board.Selection().empty()) {
        return false;
    }
    for (int x = 0; x < board.GetSizeX(); ++x) {
        for (int y = 0; y < board.GetSizeY(); ++y) {
            if (field.Pieces().At(x, y).IsMoving()) return false;
        }
    }
    return true;
}

void Press(ZovGameFieldControl& field, BoardPoint p, bool& captured) {
    field.OnMouseMove(ObjectSmartPointer<MouseMoveEvent>(new MouseMoveEvent(p.x, p.y, false)));
    ObjectSmartPointer<MouseDownEvent> down(new MouseDownEvent(false));
    field.OnMouseDown(down);
    captured = down->IsMouseCaptured();
}

void DragAndRelease(ZovGameFieldControl& field, BoardPoint p, bool captured) {
    field.OnMouseMove(ObjectSmartPointer<MouseMoveEvent>(new MouseMoveEvent(p.x, p.y, captured)));
    field.OnMouseUp(ObjectSmartPointer<MouseUpEvent>(new MouseUpEvent(captured)));
}

// One attempt at the level the player stands at, until it is won or lost.
Attempt PlayLevel(Game& game, Newcomer& player) {
    Attempt attempt;
    attempt.level = Values::LEVEL_NUMBER.GetOrDef();
    const int moneyBefore = Values::MONEY.GetOrDef();
    ObjectSmartPointer<ZovGameFieldControl> field = game.MakeField();
    field->FinishAppearance();
    GameBoard& board = field->Board();
    float thinking = player.ThinkTime();
    float sinceMove = 0.0f;
    // Seconds since a resting board last offered a swap that reaches the paint.
    float sincePaintInReach = 0.0f;
    bool captured = false;
    const float levelTime = static_cast<float>(field->GetLevelTime());
    while (field->GetLevelTime() > 0 && !field->IsLevelBroken()) {
        if (board.GetAllPaints() > 0) attempt.used = levelTime - field->GetTimeLeft();
        if (board.GetAllPaints() > 0 && AtRest(*field)) {
            if (thinking > 0.0f) {
                const float dt = std::min(RESTING_STEP, thinking);
                thinking -= dt;
                sinceMove += dt;
                sincePaintInReach += dt;
                game.Frame(*field, dt);
                continue;
            }
            if (Newcomer::PaintInReach(board)) sincePaintInReach = 0.0f;
            Swap swap;
            if (player.Choose(board, swap)) {
                Press(*field, board.CellCentre(swap.from.x, swap.from.y), captured);
                for (float t = 0.0f; t < DRAG_TIME; t += MOVING_STEP) game.Frame(*field, MOVING_STEP);
                DragAndRelease(*field, board.CellCentre(swap.to.x, swap.to.y), captured);
                ++attempt.swaps;
                sinceMove = 0.0f;
            }
            thinking = player.ThinkTime();
        }
        game.Frame(*field, MOVING_STEP);
        sinceMove += MOVING_STEP;
        sincePaintInReach += MOVING_STEP;
        if (sinceMove > STUCK_SECONDS) {
            std::fprintf(stderr, "level %d: no move for %.0f s, counted lost\n", attempt.level, STUCK_SECONDS);
            attempt.stuck = true;
            break;
        }
    }
    attempt.won = board.GetAllPaints() <= 0 && !field->HasTimedOut();
    attempt.stuckOnPaint = !attempt.won && sincePaintInReach >= STUCK_ON_PAINT;
    if (attempt.won) {
        attempt.timeLeft = static_cast<float>(Values::TIME_COUNT_INT.GetOrDef());
        attempt.money = Values::MONEY.GetOrDef() - moneyBefore;
    }
    // Leaving the screen stores where the player goes on (the field does it as it goes).
    field = ObjectSmartPointer<ZovGameFieldControl>();
    ProcessPostedMessages();
    return attempt;
}

// One newcomer's campaign: every level until it is won (the first attempts are kept).
void PlayCampaign(Game& game, const Settings& settings, int trial, int levelCount, std::vector<Attempt>& firsts) {
    game.NewPlayer(trial);
    Random::Seed(settings.seed * 7919u + static_cast<unsigned>(trial));
    Newcomer player(settings.seed * 104729u + static_cast<unsigned>(trial), settings.misread);
    for (int level = 1; level <= levelCount; ++level) {
        for (int attempt = 1;; ++attempt) {
            const Attempt a = PlayLevel(game, player);
            if (settings.verbose) {
                std::fprintf(stderr, "trial %d level %d attempt %d: %s, %.0f %% left, %.0f s used, %d swaps, %d money\n",
                             trial, a.level, attempt, a.won ? "won" : "lost", static_cast<double>(a.timeLeft),
                             static_cast<double>(a.used), a.swaps, a.money);
            }
            if (attempt == 1) firsts.push_back(a);
            if (a.won) break;
            if (a.stuck || attempt == settings.attempts) return;
        }
    }
}

int CountLevels() {
    ObjectSmartPointer<XmlDocument> levels(new XmlDocumentRead("PlLevels.xml"));
    int count = 0;
    if (levels->GetRoot() == NULL) return 0;
    levels->GetRoot()->MarkVisitedTree();
    for (ObjectWeakPointer<XmlElement> e = levels->GetRoot()->GetFirstChildElement(); e != NULL; e = e->GetNextElement()) {
        ++count;
    }
    return count;
}

// The value below which that share of the values lies (nearest rank).
float Quantile(std::vector<float> values, float share) {
    if (values.empty()) return 0.0f;
    std::sort(values.begin(), values.end());
    const std::size_t rank = static_cast<std::size_t>(std::ceil(share * static_cast<float>(values.size())));
    return values[std::min(values.size(), std::max<std::size_t>(rank, 1)) - 1];
}

float Median(std::vector<float> values) {
    if (values.empty()) return 0.0f;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0f;
}

// Percent of the attempts that ended stuck on paint out of every swap's reach.
double StuckOnPaintShare(const std::vector<Attempt>& attempts) {
    if (attempts.empty()) return 0.0;
    const auto stuck = std::count_if(attempts.begin(), attempts.end(), [](const Attempt& a) { return a.stuckOnPaint; });
    return 100.0 * static_cast<double>(stuck) / static_cast<double>(attempts.size());
}

// The trials of one process: job j of n plays trials j, j + n, ...; its attempts go to out.
void RunJob(Game& game, const Settings& settings, int levelCount, int job, FILE* out) {
    for (int trial = job; trial < settings.trials; trial += settings.jobs) {
        std::vector<Attempt> firsts;
        PlayCampaign(game, settings, trial, levelCount, firsts);
        for (const Attempt& a : firsts) {
            std::fprintf(out, "%d %d %.3f %d %.3f %d\n", a.level, a.won ? 1 : 0, a.timeLeft, a.money, a.used,
                         a.stuckOnPaint ? 1 : 0);
        }
        std::fflush(out);
    }
}

// The money a newcomer earns against what the tanks' cups cost: each tank's catalogue (tanks.xml
// lists the tanks and names their catalogues) gives its goods and cup thresholds,
// GameplayCost.xml the cup bonus a won level pays. A good adds its price to its meter, a further
// one of a kind less (the shop's sameness table, up to three of a kind); a piece of equipment is
// bought, then upgraded.
const char* const CUP_NAMES[] = {"None", "Bronze", "Silver", "Gold"};

// The catalogue of each tank, in the tanks' order.
std::vector<std::string> Catalogues() {
    std::vector<std::string> catalogues;
    ObjectSmartPointer<XmlDocument> document(new XmlDocumentRead("tanks.xml"));
    if (document->GetRoot() == NULL) return catalogues;
    document->GetRoot()->MarkVisitedTree();
    for (ObjectWeakPointer<XmlElement> tank = document->GetRoot()->GetFirstChildElement(); tank != NULL;
         tank = tank->GetNextElement()) {
        catalogues.push_back(tank->GetStringAttribute("catalogue"));
    }
    return catalogues;
}

// One way to spend on a meter: its price and what it adds.
struct Purchase {
    int cost = 0;
    int utility = 0;
};
// The choices of one good: none, or one of these (more of a kind, or buy and upgrade).
using Good = std::vector<Purchase>;

struct TankShop {
    // Per meter (fish, beauty, comfort): the goods, and the bronze, silver, gold thresholds.
    std::vector<Good> goods[3];
    int thresholds[3][3] = {};
};

// The least money that brings a meter to the threshold or above; -1 when the goods cannot.
int CheapestReach(const std::vector<Good>& goods, int threshold) {
    const int unreachable = 1 << 29;
    std::vector<int> best(static_cast<std::size_t>(threshold) + 1, unreachable);
    best[0] = 0;
    for (const Good& good : goods) {
        std::vector<int> next = best;
        for (int u = 0; u <= threshold; ++u) {
            if (best[static_cast<std::size_t>(u)] == unreachable) continue;
            for (const Purchase& p : good) {
                const int reached = std::min(threshold, u + p.utility);
                int& cell = next[static_cast<std::size_t>(reached)];
                cell = std::min(cell, best[static_cast<std::size_t>(u)] + p.cost);
            }
        }
        best = next;
    }
    return best[static_cast<std::size_t>(threshold)] == unreachable ? -1 : best[static_cast<std::size_t>(threshold)];
}

TankShop ReadTankShop(const std::string& file) {
    TankShop shop;
    // What a further fish or plant of a kind brings, in percent of its price: the second, the third.
    const int further[] = {80, 80};
    ObjectSmartPointer<XmlDocument> document(new XmlDocumentRead(file));
    if (document->GetRoot() == NULL) return shop;
    document->GetRoot()->MarkVisitedTree();
    ObjectWeakPointer<XmlElement> children = document->GetRoot()->GetFirstChildElement("children");
    ObjectWeakPointer<XmlElement> content = children != NULL ? children->GetFirstChildElement("ShopContentDefinition")
                                                              : ObjectWeakPointer<XmlElement>();
    if (content == NULL) return shop;
    const char* const sections[3] = {"Fish", "Beauty", "Comfort"};
    const char* const items[3] = {"fish", "item", "comfort"};
    for (int m = 0; m < 3; ++m) {
        ObjectWeakPointer<XmlElement> section = content->GetFirstChildElement(sections[m]);
        if (section == NULL) continue;
        ObjectWeakPointer<XmlElement> cups = section->GetFirstChildElement("cupUtility");
        const char* const cupAttributes[3] = {"bronze", "silver", "gold"};
        for (int c = 0; c < 3 && cups != NULL; ++c) shop.thresholds[m][c] = cups->GetIntAttribute(cupAttributes[c]);
        for (ObjectWeakPointer<XmlElement> e = section->GetFirstChildElement(items[m]); e != NULL;
             e = e->GetNextElement(items[m])) {
            Good good;
            if (m == 2) {
                const int buy = e->GetIntAttribute("buyCost");
                const int upgrade = e->GetIntAttribute("upgradeCost");
                good = {{buy, buy}, {buy + upgrade, buy + upgrade}};
            } else {
                const int price = e->GetIntAttribute("cost");
                Purchase p{price, price};
                good.push_back(p);
                for (const int percent : further) {
                    p.cost += price;
                    p.utility += price * percent / 100;
                    good.push_back(p);
                }
            }
            shop.goods[m].push_back(good);
        }
    }
    return shop;
}

// What a won level pays for each cup the player holds (GameplayCost.xml), as the field adds it:
// the cups of the first three tanks.
int LevelCupBonus(const std::vector<int>& tankCups) {
    int cups[3] = {};
    for (std::size_t t = 0; t < 3 && t < tankCups.size(); ++t) cups[t] = tankCups[t];
    static std::map<std::string, int> table;
    if (table.empty()) {
        ObjectSmartPointer<XmlDocument> document(new XmlDocumentRead("GameplayCost.xml"));
        if (document->GetRoot() == NULL) return 0;
        document->GetRoot()->MarkVisitedTree();
        table = ReadCupBonusTable(document->GetRoot()->GetFirstChildElement("CupBonus"));
    }
    return CupBonus(table, cups);
}

// The money curve of a newcomer who wins every level (a level brings the median money of its won
// first attempts, and the bonus of the cups held) and spends it all on the cheapest next cup of an
// open tank (a tank opens once the one before holds silver), against what each cup costs at the
// cheapest. One line a level, then the levels at which the second and the third tank open.
void PrintTankCurve(const std::vector<std::vector<Attempt>>& byLevel, int levelCount) {
    const std::vector<std::string> catalogues = Catalogues();
    const int tanks = static_cast<int>(catalogues.size());
    if (tanks == 0) {
        std::printf("tanks.xml lists no tank\n");
        return;
    }
    std::vector<std::array<int, 4>> cost(catalogues.size(), std::array<int, 4>{});
    for (int t = 0; t < tanks; ++t) {
        const TankShop shop = ReadTankShop(catalogues[static_cast<std::size_t>(t)]);
        for (int c = 1; c <= 3; ++c) {
            for (int m = 0; m < 3; ++m) {
                const int reach = CheapestReach(shop.goods[m], shop.thresholds[m][c - 1]);
                cost[t][c] = reach < 0 || cost[t][c] < 0 ? -1 : cost[t][c] + reach;
            }
        }
        std::printf("tank=%d cup_cost bronze=%d silver=%d gold=%d\n", t + 1, cost[t][1], cost[t][2], cost[t][3]);
    }
    std::vector<int> cups(catalogues.size(), 0);
    std::vector<int> opened(catalogues.size(), 0);
    opened[0] = 1;
    long spent = 0;
    long earned = 0;
    for (int level = 1; level <= levelCount; ++level) {
        std::vector<float> money;
        for (const Attempt& a : byLevel[static_cast<std::size_t>(level)]) {
            if (a.won) money.push_back(static_cast<float>(a.money));
        }
        const int levelMoney = static_cast<int>(Median(money));
        const int bonus = LevelCupBonus(cups);
        earned += levelMoney + bonus;
        // The cheapest cup within reach, again and again.
        for (;;) {
            int pick = -1;
            for (int t = 0; t < tanks; ++t) {
                const bool open = t == 0 || cups[t - 1] >= 2;
                if (!open || cups[t] == 3 || cost[t][cups[t] + 1] < 0) continue;
                const int step = cost[t][cups[t] + 1] - cost[t][cups[t]];
                if (pick < 0 || step < cost[pick][cups[pick] + 1] - cost[pick][cups[pick]]) pick = t;
            }
            if (pick < 0) break;
            const int step = cost[pick][cups[pick] + 1] - cost[pick][cups[pick]];
            if (earned - spent < step) break;
            spent += step;
            ++cups[pick];
            if (pick + 1 < tanks && cups[pick] == 2 && opened[pick + 1] == 0) opened[pick + 1] = level;
        }
        std::string held;
        for (const int cup : cups) held += (held.empty() ? "" : ",") + std::string(CUP_NAMES[cup]);
        std::printf("curve level=%d money=%d cup_bonus=%d earned=%ld spent=%ld cups=%s\n", level, levelMoney, bonus,
                    earned, spent, held.c_str());
    }
    for (int t = 1; t < tanks; ++t) {
        if (opened[t] > 0) {
            std::printf("tank=%d opens_at_level=%d of %d\n", t + 1, opened[t], levelCount);
        } else {
            std::printf("tank=%d opens_after_the_last_level=%d\n", t + 1, levelCount);
        }
    }
}

}  // namespace

int main() {
    const Settings settings;
    Game game(settings.untimed);
    if (!game.ready) {
        std::fprintf(stderr, "the game's content could not be set up\n");
        return 1;
    }
    const int fileLevels = CountLevels();
    const int levelCount = settings.levels > 0 ? std::min(settings.levels, fileLevels) : fileLevels;

    // The jobs write their attempts to files; the first job is this process.
    std::vector<std::string> files;
    std::vector<pid_t> children;
    for (int job = 0; job < settings.jobs; ++job) {
        files.push_back(fs::current_path().string() + "/attempts" + std::to_string(job) + ".txt");
        if (job == 0) continue;
        const pid_t pid = fork();
        if (pid == 0) {
            FILE* out = std::fopen(files.back().c_str(), "w");
            RunJob(game, settings, levelCount, job, out);
            std::fclose(out);
            std::string error;
            if (HtmlLog::FirstError(&error)) std::fprintf(stderr, "the game logged an error: %s\n", error.c_str());
            _exit(0);
        }
        children.push_back(pid);
    }
    FILE* out = std::fopen(files[0].c_str(), "w");
    RunJob(game, settings, levelCount, 0, out);
    std::fclose(out);
    for (const pid_t pid : children) waitpid(pid, nullptr, 0);
    std::string error;
    if (HtmlLog::FirstError(&error)) std::fprintf(stderr, "the game logged an error: %s\n", error.c_str());

    std::vector<std::vector<Attempt>> byLevel(static_cast<std::size_t>(levelCount) + 1);
    for (const std::string& file : files) {
        std::ifstream in(file);
        Attempt a;
        int won = 0;
        int stuckOnPaint = 0;
        while (in >> a.level >> won >> a.timeLeft >> a.money >> a.used >> stuckOnPaint) {
            a.won = won != 0;
            a.stuckOnPaint = stuckOnPaint != 0;
            if (a.level >= 1 && a.level <= levelCount) byLevel[static_cast<std::size_t>(a.level)].push_back(a);
        }
    }
    for (int level = 1; level <= levelCount; ++level) {
        const std::vector<Attempt>& attempts = byLevel[static_cast<std::size_t>(level)];
        std::vector<float> timeLeft;
        std::vector<float> money;
        std::vector<float> used;
        int wins = 0;
        for (const Attempt& a : attempts) {
            wins += a.won ? 1 : 0;
            timeLeft.push_back(a.timeLeft);
            money.push_back(static_cast<float>(a.money));
            used.push_back(a.won ? a.used : 1e9f);
        }
        if (settings.untimed) {
            std::printf("level=%d needed_p50=%.0f needed_p80=%.0f needed_p90=%.0f needed_p95=%.0f trials=%zu\n", level,
                        static_cast<double>(Quantile(used, 0.5f)), static_cast<double>(Quantile(used, 0.8f)),
                        static_cast<double>(Quantile(used, 0.9f)), static_cast<double>(Quantile(used, 0.95f)),
                        attempts.size());
            continue;
        }
        const double rate = attempts.empty() ? 0.0 : 100.0 * wins / static_cast<double>(attempts.size());
        std::printf("level=%d win_rate=%.1f median_time_left=%.1f trials=%zu median_money=%.0f stuck_unreachable=%.1f\n",
                    level, rate, static_cast<double>(Median(timeLeft)), attempts.size(),
                    static_cast<double>(Median(money)), StuckOnPaintShare(attempts));
    }
    if (!settings.untimed) PrintTankCurve(byLevel, levelCount);
    return 0;
}
