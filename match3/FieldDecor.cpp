/*
 * Chooses and places decoration pictures around the outline of a board's cell field, then thins
 * and draws them. DecorRules makes four passes over the field (the top edge, the two outer
 * columns, the tops of rows, then holes and corners), each placing a piece by the shape of the
 * cells around it. Mirroring and Variant draw from the shared BoardRandom as pieces are found, so
 * the order of the passes and of their tests decides which variants the same random state yields.
 * BuildFieldDecor then drops pieces near a fixed screen point and pieces too close to one kept
 * before them. DrawFieldDecor draws each piece centred on its x, with its top at y.
 */
#include "match3/FieldDecor.h"

#include "match3/board/GameBoard.h"
#include "match3/effects/EffectDrawing.h"
#include "shell/RenderDevice.h"

namespace {

// Pieces whose top lies this close to the point over the top middle of the screen are dropped.
constexpr int CLEAR_X = 400;
constexpr int CLEAR_Y = 733;
constexpr int CLEAR_RADIUS = 200;
// Distance of a piece from the border line it stands by.
constexpr int GAP = 8;

class DecorRules {
public:
    // _p is the origin less one on each axis and is added to every cell position. The cell size
    // and board size are read once.
    DecorRules(const GameBoard& board, const Point& origin, BoardRandom& random, const DecorPictures& pictures)
        : _board(board),
          _p(origin.x - 1, origin.y - 1),
          _random(random),
          _pictures(pictures),
          _c(board.GetCellSize()),
          _w(board.GetSizeX()),
          _h(board.GetSizeY()) {}

    // The pass order fixes the order of random draws. _decor is moved out, so Build is meant to
    // run once.
    std::vector<FieldDecor> Build() {
        TopEdge();
        Sides();
        RowTops();
        HolesAndCorners();
        return std::move(_decor);
    }

private:
    // The passes ask about neighbours off the board (column -1, row -1, _w, _h), so InField must
    // answer false for those.
    bool In(int x, int y) const { return _board.InField(x, y); }
    float CellX(int x) const { return _board.CellX(x); }
    float CellY(int y) const { return _board.CellY(y); }

    // The id itself on an odd draw, its second variant on an even one.
    std::string Variant(const std::string& id) { return _random.Modulo(2) == 1 ? id : id + "2"; }
    // One draw: 1 mirrors, 0 does not.
    bool Mirroring() { return _random.Modulo(2) == 1; }

    // place: the piece's x from its picture's width.
    void Add(const std::string& id, const std::function<int(int)>& place, int y, bool mirrored) {
        // With no picture the piece is skipped, though the random draws for it were already made.
        UsingPointer<Texture> picture = _pictures(id);
        if (picture == NULL) return;
        // The width goes to place, so a piece can be set against a wall by half its width.
        const int w = picture->GetRectangle().width;
        FieldDecor piece;
        piece.x = place(w);
        piece.y = y;
        piece.mirrored = mirrored;
        piece.picture = picture;
        piece.id = id;
        _decor.push_back(piece);
    }

    // Takes the first run of cells in row 0, from j up to k. A piece is placed only when the run
    // is over two cells long and centred, k + j == _w: with _w = 8, j = 2 and k = 6, it goes
    // midway between CellX(2) and CellX(6), one cell plus GAP past CellY(0). Every rejection
    // happens before any random draw.
    void TopEdge() {
        int j = 0;
        while (j < _w && !In(j, 0)) ++j;
        int k = j + 1;
        while (k < _w && In(k, 0)) ++k;
        if (j >= _w || k - j <= 2 || k + j != _w) return;
        const bool mirrored = Mirroring();
        const std::string id = Variant("scope_decor1");
        const int x = static_cast<int>((CellX(k) + CellX(j)) * 0.5f + static_cast<float>(_p.x));
        Add(id, [x](int) { return x; }, static_cast<int>(CellY(0) + static_cast<float>(_p.y + _c + GAP)), mirrored);
    }

    // The first run of cells down a column: rows m (first with a cell) to j (first without after it).
    void ColumnRun(int column, int& m, int& j) const {
        m = 0;
        while (m < _h && !In(column, m)) ++m;
        j = m + 1;
        while (j < _h && In(column, j)) ++j;
        // An empty column gives m = j = _h, a run of length 0.
        if (m >= _h) j = m;
    }

    // A column edge with a run longer than three cells gets scope_decor7, centred on the run. On
    // the left it is mirrored and placed GAP plus half its width outside column 0; on the right it
    // is placed past the last column. No random draw is made.
    void Sides() {
        int m = 0;
        int j = 0;
        ColumnRun(0, m, j);
        if (j - m > 3) {
            const int y = static_cast<int>(static_cast<float>(_p.y) + (CellY(j) + CellY(m)) * 0.5f);
            Add("scope_decor7",
                [this](int w) { return static_cast<int>(CellX(0) + static_cast<float>(_p.x - GAP - w / 2)); }, y, true);
        }
        ColumnRun(_w - 1, m, j);
        // Keeps a board with no columns from placing a right-side piece.
        if (_w > 0 && j - m > 3) {
            const int y = static_cast<int>(static_cast<float>(_p.y) + (CellY(j) + CellY(m)) * 0.5f);
            Add("scope_decor7",
                [this](int w) { return static_cast<int>(static_cast<float>(w / 2) + CellX(_w - 1) +
                                                        static_cast<float>(_c + _p.x + GAP)); },
                y, false);
        }
    }

    // For each row, the first run of cells gets scope_decor5 one cell plus GAP below the row's
    // top, when nothing lies above it.
    void RowTops() {
        for (int m = 0; m < _h; ++m) {
            int j = 0;
            while (j < _w && !In(j, m)) ++j;
            // An empty row gives j = _w - 1 and n = _w, a run of one cell, which the size test
            // below rejects.
            if (j >= _w) j = _w - 1;
            int n = j + 1;
            while (n < _w && In(n, m)) ++n;
            bool clearAbove = true;
            // Columns j - 1 through n + 1 of the row above must hold no cell.
            for (int x = j - 1; x <= n + 1; ++x) clearAbove = clearAbove && !In(x, m - 1);
            // A run of exactly two, or a longer one that is not centred. With _w = 8, a run j = 2,
            // n = 6 is centred and skipped, while j = 1, n = 4 is placed.
            if (!clearAbove || !(n - j == 2 || (n - j > 2 && j + n != _w))) continue;
            const bool mirrored = Mirroring();
            const std::string id = Variant("scope_decor5");
            const int x = static_cast<int>((CellX(n) + CellX(j)) * 0.5f + static_cast<float>(_p.x));
            Add(id, [x](int) { return x; }, static_cast<int>(static_cast<float>(_p.y) + CellY(m) + static_cast<float>(_c + GAP)),
                mirrored);
        }
    }

    // For each empty cell, only the first shape that matches places a piece. x0 is the cell's
    // centre and y0 its top plus GAP.
    void HolesAndCorners() {
        for (int l = 0; l < _w; ++l) {
            for (int m = 0; m < _h; ++m) {
                const int x0 = static_cast<int>(CellX(l) + static_cast<float>(_c / 2 + _p.x));
                const int y0 = static_cast<int>(CellY(m) + static_cast<float>(_p.y)) + GAP;
                // Against the wall on its right, or (mirrored) on its left.
                auto right = [this, x0](int w) { return x0 + _c / 2 - w / 2 - GAP; };
                auto left = [this, x0](int w) { return x0 + w / 2 - _c / 2 + GAP; };
                if (!In(l, m)) {
                    // A hole with cells on all four sides. Holes in the left half (l < _w / 2;
                    // with _w = 9, column 4 is not) are mirrored and set against the right wall.
                    if (In(l - 1, m) && In(l + 1, m) && In(l, m - 1) && In(l, m + 1)) {
                        const bool mirrored = l < _w / 2;
                        const std::string id = Variant("scope_decor6");
                        if (mirrored) {
                            Add(id, right, y0, true);
                        } else {
                            Add(id, left, y0, false);
                        }
                    } else if (!In(l, m - 1) && In(l, m + 1) && In(l + 1, m - 1) && In(l + 1, m)) {
                        // Empty above, a cell below, and cells to the right on this row and the
                        // row above: the piece goes against the right wall. The next case is its
                        // mirror.
                        Add(Variant("scope_decor2"), right, y0, false);
                    } else if (!In(l, m - 1) && In(l, m + 1) && In(l - 1, m - 1) && In(l - 1, m)) {
                        Add(Variant("scope_decor2"), left, y0, true);
                    } else if (In(l, m + 1) && !In(l, m - 1) && !In(l - 1, m) && In(l + 1, m)) {
                        // A cell below and to the right, none above or to the left. The next case
                        // is its mirror.
                        Add(Variant("scope_decor3"), right, y0, false);
                    } else if (In(l, m + 1) && !In(l, m - 1) && !In(l + 1, m) && In(l - 1, m)) {
                        Add(Variant("scope_decor3"), left, y0, true);
                    } else if (In(l, m + 1) && !In(l, m - 1) && !In(l - 1, m) && !In(l + 1, m) &&
                               !In(l - 1, m + 1) && !In(l + 1, m + 1)) {
                        // Cells only straight below, none beside it on this row or the row below:
                        // the piece is centred.
                        Add(Variant("scope_decor4"), [x0](int) { return x0; }, y0, false);
                    }
                }
                // A pillar that reaches the top row gets its piece over the field.
                if (m == 0 && In(l, 0) && !In(l - 1, 0) && !In(l + 1, 0)) {
                    // A one-cell-wide column in row 0 gets its piece one row up, at CellY(-1).
                    Add(Variant("scope_decor4"), [x0](int) { return x0; },
                        static_cast<int>(CellY(-1) + static_cast<float>(_p.y)) + GAP, false);
                }
            }
        }
    }

    const GameBoard& _board;
    // Origin less one on each axis.
    Point _p;
    // The caller's generator: each Mirroring and Variant call advances it.
    BoardRandom& _random;
    const DecorPictures& _pictures;
    int _c = 0;
    int _w = 0;
    int _h = 0;
    std::vector<FieldDecor> _decor;
};

}  // namespace

// Builds with the board's rules, then thins the result by the board's cell size.
std::vector<FieldDecor> BuildFieldDecor(const GameBoard& board, const Point& origin, BoardRandom& random,
                                        const DecorPictures& pictures) {
    std::vector<FieldDecor> decor = DecorRules(board, origin, random, pictures).Build();
    DropCrowdedDecor(decor, board.GetCellSize());
    return decor;
}

// The first pass drops pieces whose y plus picture height lies within CLEAR_RADIUS of (CLEAR_X,
// CLEAR_Y): a piece at (450, 600) with height 100 has dx 50 and dy -33, and 2500 + 1089 ≤ 40000
// drops it. The second pass keeps pieces greedily in list order, each only if it lies at least two
// cells from every piece already kept. With cell size 40, a piece 60 from a kept one is dropped,
// and one exactly 80 away is kept.
void DropCrowdedDecor(std::vector<FieldDecor>& decor, int cellSize) {
    std::vector<FieldDecor> kept;
    for (const FieldDecor& piece : decor) {
        // A piece with no picture counts with height 0.
        const int height = piece.picture != NULL ? piece.picture->GetRectangle().height : 0;
        const long dx = piece.x - CLEAR_X;
        const long dy = piece.y + height - CLEAR_Y;
        if (dx * dx + dy * dy <= static_cast<long>(CLEAR_RADIUS) * CLEAR_RADIUS) continue;
        kept.push_back(piece);
    }
    const long spacing = 2L * cellSize;
    decor.clear();
    for (const FieldDecor& piece : kept) {
        bool crowded = false;
        for (const FieldDecor& earlier : decor) {
            const long dx = piece.x - earlier.x;
            const long dy = piece.y - earlier.y;
            crowded = crowded || dx * dx + dy * dy < spacing * spacing;
        }
        if (!crowded) decor.push_back(piece);
    }
}

// Each piece is moved to (x, y). A mirrored one is turned 180° about the Y axis, so it flips
// around its x. It is drawn from minus half its width, making x its centre and y its top. Pieces
// without a picture are skipped.
void DrawFieldDecor(const std::vector<FieldDecor>& decor) {
    RenderDevice& device = Render::device;
    for (const FieldDecor& piece : decor) {
        if (piece.picture == NULL) continue;
        device.PushMatrix();
        device.MatrixTranslate(static_cast<float>(piece.x), static_cast<float>(piece.y), 0.0f);
        if (piece.mirrored) device.MatrixRotate(Render::Y_AXIS, 180.0f);
        piece.picture->Draw(Point(piece.picture->GetRectangle().width / -2, 0));
        device.PopMatrix();
    }
}
