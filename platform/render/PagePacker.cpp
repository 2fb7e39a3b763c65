#include "platform/render/PagePacker.h"

#include <algorithm>

namespace render_layer {

namespace {

bool Intersects(const PageRect& a, const PageRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool Contains(const PageRect& outer, const PageRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

}  // namespace

PagePacker::PagePacker(int width, int height) : _width(width), _height(height) {
    _free.push_back({0, 0, width, height});
}

// The free rectangle whose bottom left corner is the lowest place for the size (the leftmost of the
// lowest), or null.
const PageRect* PagePacker::Lowest(int width, int height) const {
    const PageRect* best = nullptr;
    for (const PageRect& free : _free) {
        if (free.width < width || free.height < height) continue;
        if (best == nullptr || free.y < best->y || (free.y == best->y && free.x < best->x)) best = &free;
    }
    return best;
}

bool PagePacker::Place(int width, int height, PageRect* placed) {
    const PageRect* best = Lowest(width, height);
    if (best == nullptr) return false;
    *placed = {best->x, best->y, width, height};
    Split(*placed);
    ++_placed;
    return true;
}

void PagePacker::Vacate(const PageRect& rect) {
    // Given-back places are not joined to their neighbours, except when the page is empty again.
    if (--_placed == 0) {
        _free.assign(1, {0, 0, _width, _height});
        return;
    }
    _free.push_back(rect);
    Prune(_free.size() - 1);
}

void PagePacker::Grow(int height) {
    if (height <= _height) return;
    for (PageRect& free : _free) {
        if (free.y + free.height == _height) free.height = height - free.y;
    }
    _free.push_back({0, _height, _width, height - _height});
    _height = height;
    Prune(0);
}

int PagePacker::FreeFrom() const {
    int lowest = _height;
    for (const PageRect& free : _free) {
        if (free.x == 0 && free.width == _width && free.y + free.height == _height) lowest = std::min(lowest, free.y);
    }
    return lowest;
}

int PagePacker::HeightFor(int width, int height) const {
    int lowest = _height + height;
    for (const PageRect& free : _free) {
        if (free.width >= width && free.y + free.height == _height) lowest = std::min(lowest, free.y + height);
    }
    return std::max(lowest, _height);
}

// Every free rectangle the used one overlaps gives way to the (up to four) largest rectangles
// around the used one within it. Those it does not overlap stay first: none of them lies inside
// another, nor inside a new one (which lies inside a rectangle that was free beside them).
void PagePacker::Split(const PageRect& used) {
    std::vector<PageRect> split;
    std::size_t kept = 0;
    for (const PageRect& free : _free) {
        if (!Intersects(free, used)) {
            _free[kept++] = free;
            continue;
        }
        if (used.x > free.x) split.push_back({free.x, free.y, used.x - free.x, free.height});
        if (used.x + used.width < free.x + free.width) {
            split.push_back({used.x + used.width, free.y, free.x + free.width - used.x - used.width, free.height});
        }
        if (used.y > free.y) split.push_back({free.x, free.y, free.width, used.y - free.y});
        if (used.y + used.height < free.y + free.height) {
            split.push_back({free.x, used.y + used.height, free.width, free.y + free.height - used.y - used.height});
        }
    }
    _free.resize(kept);
    _free.insert(_free.end(), split.begin(), split.end());
    Prune(kept);
}

// A free rectangle inside another says nothing new: of those from `from` on (the ones before lie
// inside no other).
void PagePacker::Prune(std::size_t from) {
    for (size_t i = from; i < _free.size(); ++i) {
        for (size_t j = 0; j < _free.size(); ++j) {
            // Of two equal ones the first stays.
            if (i != j && Contains(_free[j], _free[i]) && !(i < j && Contains(_free[i], _free[j]))) {
                _free.erase(_free.begin() + static_cast<std::ptrdiff_t>(i));
                --i;
                break;
            }
        }
    }
}

}  // namespace render_layer
