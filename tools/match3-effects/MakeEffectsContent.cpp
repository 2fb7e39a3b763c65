// Writes the demo content of the match-three effects: piece pictures, painted cells and their
// glows, the lock atlas, the lightning strip and dot, the effects screen's background, the "boom"
// and "20_scores" bitmap fonts. The output is the same on every run.
// Usage: make-effects-content <repository root>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr double PI = 3.14159265358979323846;

// Rows are packed top row first with four bytes a pixel, the order in which WritePng hands rows to
// libpng.
struct Rgba {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> px;  // red, green, blue, alpha; top row first
    Rgba(int w, int h) : width(w), height(h), px(static_cast<std::size_t>(w) * h * 4, 0) {}
    // x must lie in [0, width) and y in [0, height).
    std::uint8_t* At(int x, int y) { return &px[(static_cast<std::size_t>(y) * width + x) * 4]; }
    void Set(int x, int y, double r, double g, double b, double a) {
        std::uint8_t* p = At(x, y);
        const double v[4] = {r, g, b, a};
        // Callers may pass values outside the byte range. Each channel is clamped to 0..255 and
        // then rounded, so 300 becomes 255, −4 becomes 0 and 127.5 becomes 128.
        for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(std::lround(std::clamp(v[i], 0.0, 255.0)));
    }
};

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "make-effects-content: %s\n", what.c_str());
    std::exit(1);
}

// Writes 8-bit RGBA, not interlaced, one row at a time from the buffer.
void WritePng(const std::string& path, const Rgba& image) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) Fail("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, so the setjmp must come before any libpng call
    // that can fail. The tool then exits through Fail.
    if (setjmp(png_jmpbuf(png))) Fail("png error " + path);
    png_init_io(png, f);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        png_write_row(png, const_cast<png_bytep>(&image.px[static_cast<std::size_t>(y) * image.width * 4]));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

// How much of the pixel lies inside a circle (a one-pixel soft edge).
double Cover(double distance, double radius) { return std::clamp(radius - distance + 0.5, 0.0, 1.0); }

// A round sea piece: a shaded ball with a highlight at its upper left.
Rgba Piece(double r, double g, double b) {
    Rgba image(42, 42);
    for (int y = 0; y < 42; ++y) {
        for (int x = 0; x < 42; ++x) {
            // Pixel centres are offset by 0.5, and the ball is centred at 21 in the 42-pixel image
            // with radius 19.
            const double dx = x + 0.5 - 21.0, dy = y + 0.5 - 21.0;
            const double d = std::hypot(dx, dy);
            const double cover = Cover(d, 19.0);
            if (cover <= 0.0) continue;
            // The shade darkens quadratically toward the edge, to 0.55 at d = 19, and further
            // toward the bottom, since dy grows downward. Values above 255 after the spot is added
            // are clamped by Set.
            const double shade = 1.0 - 0.45 * (d / 19.0) * (d / 19.0) - 0.15 * (dy / 19.0);
            // A Gaussian highlight centred 7 pixels left of and above the middle.
            const double spot = std::exp(-(std::pow(dx + 7.0, 2) + std::pow(dy + 7.0, 2)) / 18.0);
            // The outer two pixels of the ball are dimmed to 60% to form a rim.
            const double rim = d > 17.0 ? 0.6 : 1.0;
            image.Set(x, y, (r * shade + 255.0 * spot) * rim, (g * shade + 255.0 * spot) * rim,
                      (b * shade + 255.0 * spot) * rim, 255.0 * cover);
        }
    }
    return image;
}

// A painted cell: a rounded square with a diagonal sheen, light at the top.
Rgba Cell(double r0, double g0, double b0, double r1, double g1, double b1) {
    Rgba image(44, 44);
    for (int y = 0; y < 44; ++y) {
        for (int x = 0; x < 44; ++x) {
            // Clamping the pixel centre into the square [6, 38] finds the nearest point of that
            // inner square. Distance 0 inside it gives full cover, and a radius of 6 around it
            // rounds the corners. The result spans 0..44.
            const double cx = std::clamp(x + 0.5, 6.0, 38.0), cy = std::clamp(y + 0.5, 6.0, 38.0);
            const double cover = Cover(std::hypot(x + 0.5 - cx, y + 0.5 - cy), 6.0);
            // t runs from 0 in the top row to 1 in the bottom row, blending the first colour into
            // the second.
            const double t = y / 43.0;
            // The sheen peaks along the diagonal x = y and adds up to 25% white.
            const double sheen = 0.25 * std::exp(-std::pow((x - y) / 6.0, 2));
            const double edge = (x < 2 || y < 2 || x > 41 || y > 41) ? 0.7 : 1.0;
            image.Set(x, y, ((1 - t) * r0 + t * r1 + 255 * sheen) * edge, ((1 - t) * g0 + t * g1 + 255 * sheen) * edge,
                      ((1 - t) * b0 + t * b1 + 255 * sheen) * edge, 255.0 * cover);
        }
    }
    return image;
}

// A soft round glow, strongest in the middle.
Rgba Glow(int size, double r, double g, double b) {
    Rgba image(size, size);
    const double half = size / 2.0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x + 0.5 - half, y + 0.5 - half) / half;
            // d is 1 at the edge of the inscribed circle. Alpha falls as (1 − d)^1.6, so d = 0.5
            // gives about 0.33. The corners outside the circle are fully transparent.
            const double a = d < 1.0 ? std::pow(1.0 - d, 1.6) : 0.0;
            image.Set(x, y, r, g, b, 255.0 * a);
        }
    }
    return image;
}

// A padlock over 3 x 2 tiles of 32: the shackle in the top row, the body below.
Rgba Lock() {
    Rgba image(96, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 96; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            // Body with rounded corners.
            const double bx = std::clamp(px, 22.0, 74.0), by = std::clamp(py, 30.0, 56.0);
            const double body = Cover(std::hypot(px - bx, py - by), 6.0);
            // Shackle: a half ring above the body.
            const double ring = std::hypot(px - 48.0, py - 30.0);
            // The area between radii 14 and 22 around (48, 30), kept only above y 31, so that only
            // the upper half ring shows.
            const double shackle = py < 31.0 ? std::min(Cover(ring, 22.0), 1.0 - Cover(ring, 14.0)) : 0.0;
            // Keyhole.
            const double hole = std::max(Cover(std::hypot(px - 48.0, py - 41.0), 5.0),
                                         (std::fabs(px - 48.0) < 2.0 && py > 41.0 && py < 52.0) ? 1.0 : 0.0);
            // The body is tested first, so it covers the shackle's lower ends wherever the two
            // overlap.
            if (body > 0.0) {
                // t runs 0..1 from the body's top, about 24, to its bottom, about 62, darkening
                // the gold toward the bottom.
                const double t = (py - 24.0) / 38.0;
                const double rim = (px < 26 || px > 70 || py < 28 || py > 58) ? 0.75 : 1.0;
                // The keyhole darkens the body to 20%, and the rim band to 75%.
                const double k = rim * (1.0 - 0.8 * hole);
                image.Set(x, y, (210 - 70 * t) * k, (160 - 60 * t) * k, (70 - 30 * t) * k, 255.0 * body);
            } else if (shackle > 0.0) {
                const double shine = 0.8 + 0.2 * std::cos((px - 40.0) / 8.0);
                image.Set(x, y, 170 * shine, 175 * shine, 190 * shine, 255.0 * shackle);
            }
        }
    }
    return image;
}

// The lightning strip, repeating seamlessly along its width: a bright core with flickering bands.
Rgba Strip() {
    Rgba image(64, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 64; ++x) {
            // u runs over [0, 1). Every sine below completes a whole number of periods (2, 5 and
            // 3) across the width, so column 64 would repeat column 0 and the strip tiles without
            // a seam.
            const double u = x / 64.0;
            const double centre = 7.5 + 2.5 * std::sin(2 * PI * 2 * u) + 1.0 * std::sin(2 * PI * 5 * u);
            const double core = std::exp(-std::pow((y - centre) / 1.6, 2));
            const double halo = 0.45 * std::exp(-std::pow((y - 7.5) / 4.5, 2)) * (0.7 + 0.3 * std::sin(2 * PI * 3 * u));
            // Core and halo can add up to more than 1, so alpha is capped.
            const double a = std::min(1.0, core + halo);
            image.Set(x, y, 190 + 65 * core, 220 + 35 * core, 255, 255.0 * a);
        }
    }
    return image;
}

// The effects screen's background: deep water, darker at the bottom, with faint light rays.
Rgba Background() {
    Rgba image(128, 128);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const double t = y / 127.0;
            // Diagonal bands of light: the sine of a slanted coordinate, mapped to 0..1.
            const double ray = 0.5 + 0.5 * std::sin((x * 0.9 - y * 0.35) / 9.0);
            // The rays are strongest at the top and fade to nothing at the bottom row.
            const double light = (1.0 - t) * ray * 18.0;
            image.Set(x, y, 8 + 10 * (1 - t) + light * 0.4, 26 + 30 * (1 - t) + light, 52 + 50 * (1 - t) + light, 255);
        }
    }
    return image;
}

struct GlyphOut {
    // code, then A = bitmap left offset, B = ink width (at least 1), C = the rest of the advance,
    // so A + B + C equals the advance. x and y give the glyph's place on the page.
    int code, a, b, c, x, y;
};

// A bitmap font of DejaVu Sans Bold: glyphs filled with a vertical gradient from top to bottom
// colour, with a dark outline of outline pixels in the cell margins.
void MakeFont(const std::string& fontFile, int pixelSize, int outline, const double top[3], const double bottom[3],
              int pageW, int pageH, const std::string& outBase) {
    FT_Library lib;
    FT_Face face;
    if (FT_Init_FreeType(&lib) != 0) Fail("freetype init");
    if (FT_New_Face(lib, fontFile.c_str(), 0, &face) != 0) Fail("cannot open " + fontFile);
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
    const int descent = static_cast<int>(-(face->size->metrics.descender >> 6));
    // Each cell has margins of outline + 1 on every side, so the outline drawn around the ink
    // stays inside the cell.
    const int xOffset = outline + 1, yOffset = outline + 1;
    const int cell = ascent + descent + 2 * yOffset;
    Rgba page(pageW, pageH);

    std::vector<GlyphOut> glyphs;
    int penX = 0, rowTop = 0;
    // Codes 33..126 are used, so the space gets no cell. A glyph that fails to load is skipped
    // without a fault, and numChars counts only those written.
    for (int code = 33; code <= 126; ++code) {
        if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot g = face->glyph;
        const int bw = static_cast<int>(g->bitmap.width);
        // A glyph with no ink still gets a one-pixel-wide cell.
        const int b = bw > 0 ? bw : 1;
        const int a = g->bitmap_left;
        // For example, an advance of 18 with bitmap_left 1 and width 15 gives C = 2.
        const int c = static_cast<int>(g->advance.x >> 6) - a - b;
        const int cellW = b + 2 * xOffset;
        // Cells are packed left to right. When one would pass the page's right edge, a new row of
        // cells starts.
        if (penX + cellW > pageW) {
            penX = 0;
            rowTop += cell;
        }
        if (rowTop + cell > pageH) Fail("font page full");
        // The glyph's coverage in its cell, margins included.
        std::vector<double> cover(static_cast<std::size_t>(cellW) * cell, 0.0);
        for (int r = 0; r < static_cast<int>(g->bitmap.rows); ++r) {
            // The baseline sits at yOffset + ascent in the cell. Ink rows outside the
            // ascent-plus-descent band are dropped, so the margins stay clear for the outline.
            const int row = yOffset + ascent - g->bitmap_top + r;
            if (row < yOffset || row >= yOffset + ascent + descent) continue;
            for (int col = 0; col < bw; ++col) {
                cover[static_cast<std::size_t>(row) * cellW + xOffset + col] =
                    g->bitmap.buffer[r * g->bitmap.pitch + col] / 255.0;
            }
        }
        for (int row = 0; row < cell; ++row) {
            for (int col = 0; col < cellW; ++col) {
                double ring = 0.0;
                // The outline takes the strongest coverage among neighbours within radius
                // √(outline² + 1). With outline 2 that includes offset (2, 1) but not (2, 2).
                for (int dy = -outline; dy <= outline; ++dy) {
                    for (int dx = -outline; dx <= outline; ++dx) {
                        const int rr = row + dy, cc = col + dx;
                        if (rr < 0 || rr >= cell || cc < 0 || cc >= cellW) continue;
                        if (dx * dx + dy * dy > outline * outline + 1) continue;
                        ring = std::max(ring, cover[static_cast<std::size_t>(rr) * cellW + cc]);
                    }
                }
                const double fill = cover[static_cast<std::size_t>(row) * cellW + col];
                const double alpha = std::max(fill, ring);
                if (alpha <= 0.0) continue;
                // The gradient spans the ascent from the top margin and is clamped, so descenders
                // and margins take the end colours.
                const double t = std::clamp((row - yOffset) / double(ascent), 0.0, 1.0);
                double rgb[3];
                for (int i = 0; i < 3; ++i) {
                    const double body = (1 - t) * top[i] + t * bottom[i];
                    const double edge = body * 0.25;
                    // The colour mixes the body colour and the quarter-bright edge colour by their
                    // shares of alpha. For example, fill 0.5 with ring 1 gives half body and half
                    // edge. Alpha is always positive here because of the check above.
                    rgb[i] = alpha > 0.0 ? (fill * body + (alpha - fill) * edge) / alpha : 0.0;
                }
                page.Set(penX + col, rowTop + row, rgb[0], rgb[1], rgb[2], 255.0 * alpha);
            }
        }
        // y is one row above the baseline within the page.
        glyphs.push_back({code, a, b, c, penX, rowTop + ascent - 1});
        penX += cellW;
    }
    WritePng(outBase + ".png", page);
    std::FILE* f = std::fopen((outBase + ".txt").c_str(), "wb");
    if (!f) Fail("cannot write metrics");
    // height is the full cell, margins included, as used for row packing.
    std::fprintf(f, "ascent = %d\ndescent = %d\nheight = %d\nxOffset = %d\nyOffset = %d\nnumChars = %d\n", ascent,
                 descent, cell, xOffset, yOffset, static_cast<int>(glyphs.size()));
    for (const GlyphOut& g : glyphs) {
        std::fprintf(f, "char = %d; A = %d; B = %d; C = %d; x = %d; y = %d; \n", g.code, g.a, g.b, g.c, g.x, g.y);
    }
    std::fclose(f);
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
}

}  // namespace

// The target folders under the root are not created here. If one is missing, fopen fails and the
// tool stops through Fail.
int main(int argc, char** argv) {
    if (argc != 2) Fail("usage: make-effects-content <repository root>");
    const std::string root = argv[1];
    const std::string textures = root + "/data/textures/match3/";
    const std::string fonts = root + "/data/fonts/";

    WritePng(textures + "chip0.png", Piece(230, 80, 70));
    WritePng(textures + "chip1.png", Piece(60, 190, 120));
    WritePng(textures + "chip2.png", Piece(90, 110, 230));
    WritePng(textures + "golden.png", Cell(250, 210, 90, 200, 130, 30));
    WritePng(textures + "silver.png", Cell(235, 238, 245, 140, 150, 170));
    WritePng(textures + "golden_glow.png", Glow(64, 255, 215, 110));
    WritePng(textures + "silver_glow.png", Glow(64, 210, 230, 255));
    WritePng(textures + "lock_pieces.png", Lock());
    WritePng(textures + "splash_remover.png", Strip());
    WritePng(textures + "splash_dot.png", Glow(16, 240, 250, 255));
    WritePng(textures + "effects_background.png", Background());

    // The bold face is read from a fixed system path. Both fonts fail if it is not there.
    const std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    const double boomTop[3] = {255, 236, 110};
    const double boomBottom[3] = {255, 120, 30};
    // "boom" is 30 pixels high with a 2-pixel outline, on a 512 × 256 page.
    MakeFont(bold, 30, 2, boomTop, boomBottom, 512, 256, fonts + "boom");
    const double white[3] = {255, 255, 255};
    const double pale[3] = {210, 235, 255};
    // "20_scores" is 20 pixels high with a 1-pixel outline, shading from white at the top to a
    // pale blue at the bottom.
    MakeFont(bold, 20, 1, white, pale, 256, 256, fonts + "20_scores");
    return 0;
}
