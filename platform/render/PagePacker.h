#pragma once
// Places rectangles in a page of a fixed width whose height grows: the free space is kept as the
// largest free rectangles (which may overlap), a rectangle goes where its top is lowest, and a
// rectangle given back is free again. Pictures of any mix of sizes fill the page closely, so that
// the page stays as low as what it holds allows.

#include <cstddef>
#include <vector>

namespace render_layer {

struct PageRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class PagePacker {
public:
    PagePacker(int width, int height);

    int Width() const { return _width; }
    int Height() const { return _height; }
    // The lowest place for a rectangle of the size; false when none is free.
    bool Place(int width, int height, PageRect* placed);
    // The lowest row from which the page is free across its whole width up to its top.
    int FreeFrom() const;
    // A placed rectangle given back.
    void Vacate(const PageRect& rect);
    // The page grows to the height: the free rectangles that reach its top reach the new top.
    void Grow(int height);
    // The height a page must have so that a rectangle of the size fits above or beside what it
    // holds: the lowest top of the free rectangles of that width that reach the page's top.
    int HeightFor(int width, int height) const;

private:
    const PageRect* Lowest(int width, int height) const;
    void Split(const PageRect& used);
    void Prune(std::size_t from);

    int _width = 0;
    int _height = 0;
    int _placed = 0;
    std::vector<PageRect> _free;
};

}  // namespace render_layer
