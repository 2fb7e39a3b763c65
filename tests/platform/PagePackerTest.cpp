#include <gtest/gtest.h>

#include <vector>

#include "platform/render/PagePacker.h"

using render_layer::PagePacker;
using render_layer::PageRect;

namespace {

bool Overlap(const PageRect& a, const PageRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Places every size; fails the test on an overlap or a rectangle outside the page.
std::vector<PageRect> PlaceAll(PagePacker& packer, const std::vector<std::pair<int, int>>& sizes) {
    std::vector<PageRect> placed;
    for (const auto& size : sizes) {
        PageRect rect;
        if (!packer.Place(size.first, size.second, &rect)) continue;
        EXPECT_EQ(size.first, rect.width);
        EXPECT_EQ(size.second, rect.height);
        EXPECT_TRUE(rect.x >= 0 && rect.y >= 0 && rect.x + rect.width <= packer.Width() &&
                    rect.y + rect.height <= packer.Height());
        for (const PageRect& other : placed) EXPECT_FALSE(Overlap(rect, other));
        placed.push_back(rect);
    }
    return placed;
}

}  // namespace

// A tall thin picture among wide ones takes a column, not a whole band of the page's width: the
// mix a level loads fits a page little larger than its pictures.
TEST(PagePacker, MixedSizesFillThePageClosely) {
    std::vector<std::pair<int, int>> sizes = {{44, 540}, {24, 207}, {40, 231}, {512, 256}, {400, 120}};
    for (int i = 0; i < 9; ++i) sizes.emplace_back(336, 378);
    for (int i = 0; i < 5; ++i) sizes.emplace_back(336, 168);
    for (int i = 0; i < 40; ++i) sizes.emplace_back(20 + i % 5 * 8, 20 + i % 3 * 12);
    long long area = 0;
    for (const auto& size : sizes) area += static_cast<long long>(size.first) * size.second;
    PagePacker packer(2048, 2048);
    const std::vector<PageRect> placed = PlaceAll(packer, sizes);
    ASSERT_EQ(sizes.size(), placed.size());
    int top = 0;
    for (const PageRect& rect : placed) top = std::max(top, rect.y + rect.height);
    EXPECT_LT(static_cast<long long>(top) * 2048, area * 5 / 4);
}

TEST(PagePacker, AFullPageRefusesAndGrowsToWhatIsAsked) {
    PagePacker packer(64, 32);
    PageRect rect;
    ASSERT_TRUE(packer.Place(40, 32, &rect));
    // Beside it there is a column of 24 texels; above it nothing.
    EXPECT_FALSE(packer.Place(30, 8, &rect));
    EXPECT_EQ(40, packer.HeightFor(30, 8));  // a band of 8 rows on top
    EXPECT_EQ(32, packer.HeightFor(24, 30)); // beside it, without growing
    EXPECT_EQ(32, packer.FreeFrom());
    packer.Grow(40);
    EXPECT_EQ(40, packer.Height());
    ASSERT_TRUE(packer.Place(30, 8, &rect));
    EXPECT_EQ(32, rect.y);
    // The column beside the first one reaches the new top.
    ASSERT_TRUE(packer.Place(24, 40, &rect));
    EXPECT_EQ(40, rect.x);
    EXPECT_EQ(0, rect.y);
}

// A rectangle given back takes the next one of its size in its place, again and again, so that a
// screen shown over and over does not grow the page.
TEST(PagePacker, VacatedPlacesAreTakenAgain) {
    PagePacker packer(256, 256);
    const std::vector<std::pair<int, int>> screen = {{100, 60}, {60, 100}, {30, 30}, {120, 40}, {16, 16}};
    std::vector<PageRect> first = PlaceAll(packer, screen);
    ASSERT_EQ(screen.size(), first.size());
    const int freeFrom = packer.FreeFrom();
    for (int round = 0; round < 20; ++round) {
        for (const PageRect& rect : first) packer.Vacate(rect);
        first = PlaceAll(packer, screen);
        ASSERT_EQ(screen.size(), first.size());
    }
    EXPECT_EQ(freeFrom, packer.FreeFrom());
    // Everything given back, the whole page takes one rectangle again.
    for (const PageRect& rect : first) packer.Vacate(rect);
    PageRect all;
    EXPECT_TRUE(packer.Place(256, 256, &all));
}
